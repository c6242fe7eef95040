#pragma once

#include "base/Color.h"
#include "support/LiveObjects.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace sw::test {

// A temporary resource root, the engine reset before and after each test, and a leak check:
// every Ref made during the test must be gone once the engine is reset.
class MediaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a solid w × h PNG (or JPEG) under the root and returns its relative path.
    std::string writePng(const std::string& relative, int w, int h, Color4B fill = {255, 0, 0, 255}) const;
    std::string writeJpeg(const std::string& relative, int w, int h) const;
    std::string write(const std::string& relative, const std::string& contents) const;
    const std::string& root() const { return _dir.path(); }

private:
    TempDir _dir;
    LiveObjects _live;
};

} // namespace sw::test
