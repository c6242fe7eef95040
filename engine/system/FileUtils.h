#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace sw {

// Files of the resource root, found through an ordered list of search paths, and the
// writable directory. Paths use '/'.
class FileUtils {
public:
    static FileUtils& instance();

    // The directory the relative search paths hang from. Ends with "/".
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return _root; }

    // "" stands for the resource root itself. Relative entries are taken under the root,
    // absolute ones as they are. Setting the list clears every cached resolution.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The first search path that holds `path`, as a full path; absolute paths that exist
    // pass through; "" when nothing holds it.
    std::string fullPathForFilename(const std::string& path) const;
    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;

    // Bytes of the file found through the search paths (or absolute); empty when missing.
    // A missing file is not logged here (callers often probe with fallbacks); a file that
    // exists but cannot be read is.
    std::vector<uint8_t> getDataFromFile(const std::string& path) const;
    std::string getStringFromFile(const std::string& path) const;

    // Ends with "/". Created on first use when missing. The default is
    // $XDG_DATA_HOME/stonewatch/, else ~/.local/share/stonewatch/; "" restores it.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    // Creates the directory and its parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;

    // Back to the state of a fresh process (tests).
    void reset();

private:
    FileUtils();

    std::string _root;
    std::vector<std::string> _searchPaths;
    std::string _writable;
    mutable std::unordered_map<std::string, std::string> _resolved;
    // The texture cache decodes on a worker thread, so resolution may run off the main thread.
    mutable std::mutex _mutex;
    mutable std::string _writableReady;
};

} // namespace sw
