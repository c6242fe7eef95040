/*
 * Gives user data tests a store in a temporary directory of their own, with helpers that read and
 * write whole files as bytes. SetUp sets the paths before it creates the store, because creating
 * it opens the files. A restart discards the document in memory, so what was not saved is lost.
 */
#pragma once

#include "UserData.h"

#include "FrameworkReset.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace sw::test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A store in a fresh writable directory; restart() stands for a new process.
class StoreFixture : public testing::Test {
protected:
    void SetUp() override {
        resetFramework();
        FileUtils::instance().setResourceRoot(_dir.path() + "content");
        FileUtils::instance().setWritablePath(_dir.path() + "save");
        _data = std::make_unique<kxUserData>();
    }

    void TearDown() override {
        _data.reset();
        resetFramework();
    }

public:
    kxUserData& restart() {
        // The old instance is destroyed here, so references to it must not be used after a
        // restart.
        _data.reset();
        __userdata::reset();
        _data = std::make_unique<kxUserData>();
        return *_data;
    }

    std::string primary() const { return _dir.path() + "save/" + kUserDataFile; }
    std::string backup() const { return _dir.path() + "save/" + kUserDataBackupFile; }

protected:
    TempDir _dir;
    std::unique_ptr<kxUserData> _data;
};

} // namespace sw::test
