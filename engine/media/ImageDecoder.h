#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sw {

struct Image;

// Decodes PNG, JPEG or SVG bytes into RGBA32 with straight alpha. Touches no renderer and
// no shared state, so the texture cache's worker thread may call it. On failure `out` is
// left empty and `error` (when given) says why; nothing is logged.
bool decodeImage(const std::vector<uint8_t>& bytes, Image& out, std::string* error);
// Frees what decoding left behind for the calling thread (SDL's per-thread error text); a
// thread other than the main one calls it before it ends.
void releaseDecoderThreadState();

// Reads `path` through the file utilities and decodes it. Logs one line naming the path
// and the reason when the file is missing or undecodable, and returns an empty image.
Image loadImageFile(const std::string& path);

} // namespace sw
