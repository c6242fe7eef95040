/*
 * Makes a uniquely named directory for one object's lifetime; the constructor fixes the path that
 * write and the destructor both work from.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace sw::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sw-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    _path = std::string(made ? made : tmpl.c_str()) + "/";
}

TempDir::~TempDir() {
    // The error-code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

std::string TempDir::write(const std::string& relative, const std::string& contents) const {
    std::filesystem::path full = std::filesystem::path(_path) / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << contents;
    return full.string();
}

} // namespace sw::test
