#pragma once

#include <string>

namespace sw::test {

// A fresh directory under the system's temporary directory, removed with its contents
// when the object dies. path() ends with "/".
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    // Writes `contents` to path() + relative, creating parent directories.
    std::string write(const std::string& relative, const std::string& contents) const;

private:
    std::string _path;
};

} // namespace sw::test
