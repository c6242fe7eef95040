#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sw {

// Writes `bytes` to path + ".tmp" in the same directory, fsyncs it, renames it over `path`
// and fsyncs the directory, so a crash at any moment leaves either the old file or the new
// one. On failure the old file is untouched, the temporary file is removed, the failing step
// is logged and the result is false.
bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

} // namespace sw
