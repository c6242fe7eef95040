#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sw {

// Writes `bytes` to a temporary file of a unique name beside `path` ("<path>.XXXXXX"),
// fsyncs it, renames it over `path` and fsyncs the directory, so a crash at any moment leaves
// either the old file or the new one, and two processes writing the same path each swap in a
// whole file of their own. On failure the old file is untouched, the temporary file is
// removed, the failing step (open, write, fsync, rename) is logged with the path and the
// reason, and the result is false. A failed directory fsync is logged but the file is in place.
bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// Removes the temporary files that a write of `path` killed midway left beside it. A
// temporary file that a running write still holds is left alone. Returns how many went.
int removeStaleTemporaries(const std::string& path);

// The steps of an atomic write, as its log lines name them.
enum class AtomicWriteStep { Open, Write, Fsync, Rename, DirectoryFsync };
const char* atomicWriteStepName(AtomicWriteStep step);

// Makes `step` of every following atomic write fail with the errno value `error`, until it is
// called with an error of 0. Lets tests reach the failures that a healthy disk never gives.
void injectAtomicWriteFault(AtomicWriteStep step, int error);

} // namespace sw
