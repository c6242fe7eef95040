#include "FuzzSupport.h"
#include "loadxml/Crypto.h"

#include <cstring>

// Arbitrary bytes as a block, and as data to encipher: decoding never reads past the block,
// and the two directions stay inverse to each other.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sw::fuzz::scratchDirectory();
    sw::ByteView input(data, size);

    sw::CryptoData decoded = sw::decode(input);
    if (size >= 5 && data[0] == 1 && !decoded.empty()) {
        sw::CryptoData again = sw::encode(decoded);
        if (again.size() > size || std::memcmp(again.data(), data, again.size()) != 0)
            __builtin_trap();
    }

    if (sw::decode(sw::encode(input)) != sw::CryptoData(data, data + size))
        __builtin_trap();
    return 0;
}
