#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sw {

// The bytes of an enciphered block, a chunk or a whole container.
// Built empty, as `count` zero bytes, or from the bytes of a text (no terminator).
class CryptoData {
public:
    using TypeData = uint8_t;
    using TypeSize = uint32_t;

    CryptoData() = default;
    explicit CryptoData(size_t count) : _bytes(count, 0) {}
    explicit CryptoData(const std::string& text) : _bytes(text.begin(), text.end()) {}
    explicit CryptoData(std::vector<TypeData> bytes) : _bytes(std::move(bytes)) {}
    CryptoData(const TypeData* first, const TypeData* last) : _bytes(first, last) {}

    // The bytes up to the first zero byte, or all of them.
    std::string toString() const;

    const TypeData* data() const { return _bytes.data(); }
    TypeData* data() { return _bytes.data(); }
    size_t size() const { return _bytes.size(); }
    bool empty() const { return _bytes.empty(); }
    const TypeData* begin() const { return data(); }
    const TypeData* end() const { return data() + size(); }
    TypeData* begin() { return data(); }
    TypeData* end() { return data() + size(); }
    TypeData& operator[](size_t index) { return _bytes[index]; }
    TypeData operator[](size_t index) const { return _bytes[index]; }

    bool operator==(const CryptoData&) const = default;

private:
    std::vector<TypeData> _bytes;
};

} // namespace sw
