#pragma once

#include "loadxml/CryptoData.h"

#include <functional>
#include <memory>
#include <span>
#include <string>

namespace pugi {
class xml_document;
}

namespace sw {

using ByteView = std::span<const CryptoData::TypeData>;

// Block: mode byte, payload length N (4 bytes, little-endian), N mapped payload bytes.
// encode always writes mode 1; every mapping is a permutation of all 256 byte values, so
// any data round-trips, UTF-8 text included.
CryptoData encode(ByteView data);
// Empty for a block shorter than its header or one whose N overruns it; a mode outside
// 1-4 leaves the payload as it is.
CryptoData decode(ByteView block);

// A chunk is a 4-byte little-endian length L followed by L bytes. Each call returns false
// and leaves the cursor where it was when the chunk does not fit between pos and end.
struct ChunkReadCursor {
    const CryptoData::TypeData* pos;
    const CryptoData::TypeData* end;
};
struct ChunkWriteCursor {
    CryptoData::TypeData* pos;
    CryptoData::TypeData* end;
};
bool readChunk(CryptoData& data, ChunkReadCursor& cursor);
bool skipChunk(ChunkReadCursor& cursor);
bool writeChunk(ByteView data, ChunkWriteCursor& cursor);

// Calls visit(name, body block) for each record of a container in file order until visit
// returns false. Returns false when a chunk runs past the end of the container.
using RecordVisitor = std::function<bool(const std::string& name, ByteView bodyBlock)>;
bool forEachRecord(ByteView container, const RecordVisitor& visit);

// The file's bytes through the file utilities' search paths, else the path opened as it
// stands; empty when neither can be read.
CryptoData readFileData(const std::string& path);
// The decoded body of the first record named `name`; empty when the file, the record or an
// intact chunk is missing.
CryptoData readFromFile(const std::string& containerPath, const std::string& name);
// The bytes of a container holding the single record (name, data).
CryptoData makeContainer(const std::string& name, ByteView data);
// Replaces the container with one holding the single record (name, data). The file is
// swapped in atomically; on failure the old file stays as it was and the reason is logged.
bool appendToFile(const std::string& containerPath, const std::string& name, ByteView data);

// "ini/X.xml" -> "dat/X.dat"; "" for any path outside "ini/".
std::string containerPathFor(const std::string& documentPath);

// The document from its container record when that parses, else the plain file at `path`,
// else an empty document. An empty container path means containerPathFor(path).
std::shared_ptr<pugi::xml_document> loadDoc(const std::string& containerPath, const std::string& path);
// Compact UTF-8 with standard escaping, written to the plain file at `path` when the
// container path is empty, else as the container's one record named `path`.
bool saveDoc(const std::string& containerPath, const std::string& path, const pugi::xml_document& document);

} // namespace sw
