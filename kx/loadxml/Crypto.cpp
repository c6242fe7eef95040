/*
 * Keeps named, enciphered records in container files and moves XML documents in and out of them.
 * Two layers nest: a chunk states the length of a block, and the block states its mode and the
 * length of its own data. A load runs from loadDoc through readFromFile and forEachRecord, which
 * takes chunks in pairs, name then body, to decode and the XML parser. A save serializes the
 * document and writes either plain text or a fresh container, in both cases by an atomic file
 * swap.
 */
#include "loadxml/Crypto.h"

#include "base/Log.h"
#include "loadxml/ByteMapping.h"
#include "system/AtomicFile.h"
#include "system/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <sstream>

namespace sw {

namespace {

using TypeData = CryptoData::TypeData;
using TypeSize = CryptoData::TypeSize;

constexpr size_t kHeaderSize = 5;
constexpr size_t kLengthSize = 4;
constexpr int kEncodeMode = 1;

// Each byte is widened before its shift, so the top byte cannot run into a sign bit. The bytes 2C
// 01 00 00 read as 300.
TypeSize readLength(const TypeData* p) {
    return TypeSize(p[0]) | TypeSize(p[1]) << 8 | TypeSize(p[2]) << 16 | TypeSize(p[3]) << 24;
}

void writeLength(TypeSize n, TypeData* p) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<TypeData>(n >> (8 * i));
}

size_t remaining(const ChunkReadCursor& cursor) {
    return static_cast<size_t>(cursor.end - cursor.pos);
}

// The payload of the chunk at the cursor; false when it runs past the end.
bool chunkAt(const ChunkReadCursor& cursor, ByteView& payload) {
    if (remaining(cursor) < kLengthSize)
        return false;
    size_t length = readLength(cursor.pos);
    // The check above guarantees at least four bytes, so this subtraction cannot wrap. Adding the
    // header size to an untested length instead could overflow where size_t has 32 bits.
    if (length > remaining(cursor) - kLengthSize)
        return false;
    payload = ByteView(cursor.pos + kLengthSize, length);
    return true;
}

// Empty for anything but a readable regular file: a stream over a directory throws on its
// first read.
CryptoData readWholeFile(const std::string& path) {
    std::error_code error;
    // The overload with an error code reports a missing path as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    // A file that cannot be opened yields no bytes, so it ends up as the same empty result.
    std::ifstream in(path, std::ios::binary);
    std::vector<TypeData> bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return {};
    }
    return in.bad() ? CryptoData() : CryptoData(std::move(bytes));
}

// Null stands for both empty and malformed text; loadDoc tells the two apart by looking at the
// text again before it logs.
std::shared_ptr<pugi::xml_document> parse(const std::string& text) {
    auto document = std::make_shared<pugi::xml_document>();
    if (text.empty() || !document->load_buffer(text.data(), text.size()))
        return nullptr;
    return document;
}

std::string serialize(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

} // namespace

CryptoData encode(ByteView data) {
    CryptoData block(kHeaderSize + data.size());
    block[0] = static_cast<TypeData>(kEncodeMode);
    writeLength(static_cast<TypeSize>(data.size()), block.data() + 1);
    // Mode 1 has a table, so the pointer is used without a null test. A kEncodeMode outside 1-4
    // would make it null.
    const uint8_t* table = bytemapping::forwardTable(kEncodeMode);
    TypeData* out = block.data() + kHeaderSize;
    for (TypeData byte : data)
        *out++ = table[byte];
    return block;
}

CryptoData decode(ByteView block) {
    if (block.size() < kHeaderSize)
        return {};
    // The mode byte is read as signed, so 0xFF becomes -1, which has no table, and the payload
    // passes through unchanged.
    int mode = static_cast<int8_t>(block[0]);
    size_t length = readLength(block.data() + 1);
    if (length > block.size() - kHeaderSize)
        return {};
    // Bytes after the stated length are ignored. The block 01 01 00 00 00 31 decodes to the single
    // byte 0.
    ByteView payload = block.subspan(kHeaderSize, length);
    CryptoData data(payload.data(), payload.data() + payload.size());
    if (const uint8_t* table = bytemapping::inverseTable(mode)) {
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = table[data[i]];
    }
    return data;
}

bool readChunk(CryptoData& data, ChunkReadCursor& cursor) {
    ByteView payload;
    if (!chunkAt(cursor, payload))
        return false;
    // The payload is copied, so data stays valid after the container's bytes are gone; on failure
    // neither data nor the cursor has changed.
    data = CryptoData(payload.data(), payload.data() + payload.size());
    cursor.pos = payload.data() + payload.size();
    return true;
}

bool skipChunk(ChunkReadCursor& cursor) {
    ByteView payload;
    if (!chunkAt(cursor, payload))
        return false;
    cursor.pos = payload.data() + payload.size();
    return true;
}

bool writeChunk(ByteView data, ChunkWriteCursor& cursor) {
    // Room is tested before anything is written, so a chunk is stored whole or not at all.
    size_t room = static_cast<size_t>(cursor.end - cursor.pos);
    if (room < kLengthSize || data.size() > room - kLengthSize)
        return false;
    writeLength(static_cast<TypeSize>(data.size()), cursor.pos);
    std::copy(data.begin(), data.end(), cursor.pos + kLengthSize);
    cursor.pos += kLengthSize + data.size();
    return true;
}

bool forEachRecord(ByteView container, const RecordVisitor& visit) {
    ChunkReadCursor cursor{container.data(), container.data() + container.size()};
    CryptoData nameBlock;
    while (cursor.pos < cursor.end) {
        // The body is a view into the container and is passed on still enciphered, so records that
        // the visitor passes over cost no decoding. A visitor that needs the body later must copy
        // it.
        ByteView body;
        // A name chunk without a body chunk after it counts as damage, and visit is not called for
        // it.
        if (!readChunk(nameBlock, cursor) || !chunkAt(cursor, body))
            return false;
        skipChunk(cursor);
        if (!visit(decode(nameBlock).toString(), body))
            return true;
    }
    return true;
}

CryptoData readFileData(const std::string& path) {
    if (path.empty())
        return {};
    CryptoData data(FileUtils::instance().getDataFromFile(path));
    // An empty answer from the file utilities counts as not found, so the path is then opened
    // directly. A file that really is empty gives the same empty result either way.
    return data.empty() ? readWholeFile(path) : data;
}

CryptoData readFromFile(const std::string& containerPath, const std::string& name) {
    CryptoData container = readFileData(containerPath);
    CryptoData result;
    // The search stops at the first match and then reports the container as intact, so damage
    // after that record goes unnoticed and is not logged. Damage before it ends the walk with an
    // empty result.
    bool intact = forEachRecord(container, [&](const std::string& recordName, ByteView body) {
        if (recordName != name)
            return true;
        result = decode(body);
        return false;
    });
    if (!intact)
        logTagged(LogLevel::Warning, "Crypto", "%s: a chunk runs past the end of the file",
                  containerPath.c_str());
    return result;
}

CryptoData makeContainer(const std::string& name, ByteView data) {
    CryptoData nameBlock = encode(CryptoData(name));
    CryptoData bodyBlock = encode(data);
    // The buffer has exactly the size of both chunks, so neither write below can fail. A one-byte
    // name with three bytes of data takes 8 + 6 + 8 = 22 bytes.
    CryptoData buffer(2 * kLengthSize + nameBlock.size() + bodyBlock.size());
    ChunkWriteCursor cursor{buffer.data(), buffer.data() + buffer.size()};
    writeChunk(nameBlock, cursor);
    writeChunk(bodyBlock, cursor);
    return buffer;
}

bool appendToFile(const std::string& containerPath, const std::string& name, ByteView data) {
    return writeFileAtomically(containerPath, makeContainer(name, data));
}

std::string containerPathFor(const std::string& documentPath) {
    // "ini/" is cut from the front and, whatever it is, the four-character extension from the back.
    constexpr size_t kCut = 4;
    // The length test keeps the subtraction below from wrapping. "ini/ui/menu.xml" has 15
    // characters, so 15 - 8 = 7 of them, "ui/menu", are kept and the result is "dat/ui/menu.dat".
    if (documentPath.size() < 2 * kCut || documentPath.compare(0, kCut, "ini/") != 0)
        return "";
    return "dat/" + documentPath.substr(kCut, documentPath.size() - 2 * kCut) + ".dat";
}

std::shared_ptr<pugi::xml_document> loadDoc(const std::string& containerPath, const std::string& path) {
    std::string container = containerPath.empty() ? containerPathFor(path) : containerPath;
    if (!container.empty()) {
        // toString stops at the first zero byte, so only the part of a record before it reaches
        // the parser. The plain file below is handed over with all its bytes.
        std::string text = readFromFile(container, path).toString();
        if (auto document = parse(text))
            return document;
        // A missing record is silent, since falling back to the plain file is a normal path; only
        // a record that has text but does not parse is reported.
        if (!text.empty())
            logTagged(LogLevel::Warning, "Crypto", "%s: record %s is not well-formed XML", container.c_str(),
                      path.c_str());
    }
    CryptoData bytes = readFileData(path);
    if (auto document = parse(std::string(bytes.begin(), bytes.end())))
        return document;
    if (!bytes.empty())
        logTagged(LogLevel::Warning, "Crypto", "%s is not well-formed XML; using an empty document",
                  path.c_str());
    // Callers get a document in every case, so a failed load looks like an empty one and shows
    // only in the log.
    return std::make_shared<pugi::xml_document>();
}

bool saveDoc(const std::string& containerPath, const std::string& path, const pugi::xml_document& document) {
    std::string text = serialize(document);
    // An empty container path means the plain file here, while loadDoc takes it as the derived
    // container and tries that first.
    if (containerPath.empty())
        return writeFileAtomically(path, CryptoData(text));
    return appendToFile(containerPath, path, CryptoData(text));
}

} // namespace sw
