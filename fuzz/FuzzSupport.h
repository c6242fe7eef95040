#pragma once

#include "base/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace sw::fuzz {

// A scratch directory for the whole run, removed at exit, with logging silenced: damaged input is expected
// on every iteration and would drown the fuzzer's own output.
inline const std::string& scratchDirectory() {
    static const std::string dir = [] {
        setLogSink([](LogLevel, const std::string&) {});
        char pattern[] = "/tmp/sw-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        return std::string(made) + "/";
    }();
    static const bool cleanup = [] { return std::atexit([] { std::filesystem::remove_all(dir); }) == 0; }();
    (void)cleanup;
    return dir;
}

// A fresh file each time: ext4 flushes a truncated file's old blocks to disk on close, which
// would make each iteration wait for the disk.
inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::remove(path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}

} // namespace sw::fuzz
