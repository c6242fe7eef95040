/*
 * Finds files by trying each search path in order under the resource root, reads them whole, and
 * provides the directory for writing. Resolved names are cached until the root or the search paths
 * change. One mutex guards the cache, the search and the writable path, and the public calls build
 * on fullPathForFilename(), which takes it itself. It is not recursive, so code already holding it
 * must not call back into a method that locks.
 */
#include "system/FileUtils.h"

#include "base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace sw {

namespace fs = std::filesystem;

namespace {

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// An empty string stays empty instead of becoming "/", which lets a "" search path stand for the
// root itself.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir.push_back('/');
    return dir;
}

bool isRegularFile(const std::string& path) {
    // The error_code overload reports trouble as false instead of throwing, so an unreadable path
    // counts as absent.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string currentDirectory() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? std::string("./") : withSlash(cwd.string());
}

std::string defaultWritablePath() {
    // Only an absolute value is accepted; a relative or empty one falls through to HOME, and then
    // to the temporary directory.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && isAbsolute(xdg))
        return withSlash(xdg) + "stonewatch/";
    const char* home = std::getenv("HOME");
    if (home && isAbsolute(home))
        return withSlash(home) + ".local/share/stonewatch/";
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return withSlash(ec ? std::string("/tmp") : tmp.string()) + "stonewatch/";
}

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() {
    reset();
}

void FileUtils::reset() {
    std::lock_guard lock(_mutex);
    _root = currentDirectory();
    _searchPaths = {""};
    _writable.clear();
    _writableReady.clear();
    _resolved.clear();
}

void FileUtils::setResourceRoot(const std::string& dir) {
    std::lock_guard lock(_mutex);
    _root = dir.empty() ? currentDirectory() : withSlash(dir);
    // Cached results are full paths built from the old root, so they must go with it.
    _resolved.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(_mutex);
    _searchPaths = paths;
    _resolved.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& path) const {
    if (path.empty())
        return "";
    // Absolute paths skip the search paths and the cache, and need no lock.
    if (isAbsolute(path))
        return isRegularFile(path) ? path : "";

    std::lock_guard lock(_mutex);
    // A hit is returned without checking the disk again.
    if (auto it = _resolved.find(path); it != _resolved.end())
        return it->second;
    for (const std::string& entry : _searchPaths) {
        // With root "/data/", entry "hd" and path "a.png" the candidate is "/data/hd/a.png"; entry
        // "" gives "/data/a.png".
        std::string dir = isAbsolute(entry) ? withSlash(entry) : _root + withSlash(entry);
        std::string candidate = dir + path;
        if (isRegularFile(candidate)) {
            // Only hits are cached: a missing file may still be written later.
            _resolved.emplace(path, candidate);
            return candidate;
        }
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& path) const {
    return !fullPathForFilename(path).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty())
        return false;
    if (isAbsolute(path))
        return isDirectory(path);
    std::lock_guard lock(_mutex);
    for (const std::string& entry : _searchPaths) {
        std::string dir = isAbsolute(entry) ? withSlash(entry) : _root + withSlash(entry);
        if (isDirectory(dir + path))
            return true;
    }
    return false;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& path) const {
    std::string full = fullPathForFilename(path);
    if (full.empty())
        return {};
    std::FILE* file = std::fopen(full.c_str(), "rb");
    if (!file) {
        log("FileUtils: cannot open %s: %s", full.c_str(), std::strerror(errno));
        return {};
    }
    std::vector<uint8_t> data;
    uint8_t buffer[16384];
    size_t n = 0;
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart afterwards.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    if (std::ferror(file)) {
        log("FileUtils: read error in %s", full.c_str());
        // Drops what was read so far, so that callers never take part of a file for the whole.
        data.clear();
    }
    std::fclose(file);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::vector<uint8_t> data = getDataFromFile(path);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard lock(_mutex);
    std::string path = _writable.empty() ? defaultWritablePath() : _writable;
    // The directory is created once per path and remembered. After a failure nothing is
    // remembered, so the path is still returned and the next call tries, and logs, again.
    if (_writableReady != path) {
        if (createDirectory(path))
            _writableReady = path;
        else
            log("FileUtils: cannot create the writable directory %s", path.c_str());
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard lock(_mutex);
    _writable = withSlash(dir);
    // Forgetting the prepared path makes the next getWritablePath() create the directory again,
    // even if the same one is set.
    _writableReady.clear();
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty())
        return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a directory that already existed, so the outcome is
    // judged by looking at the path. This method must stay free of the lock, because
    // getWritablePath() calls it while holding it.
    return isDirectory(path);
}

} // namespace sw
