#pragma once

#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <map>
#include <string>

namespace sw::test {

// The game's progress services on a resource root and a writable directory of their own, the
// whole game reset around each test. The loader caches documents for the process and every
// test runs in its own process, so a test writes its content before a service first reads it.
class ProgressTest : public EngineTest {
protected:
    void SetUp() override;
    void resetProcess() override;

    void write(const std::string& relative, const std::string& contents) const {
        _root.write(relative, contents);
    }
    // A small pack: starting crystals 200; levels 2, 0 and 1 listed in that order (level 1
    // without "star1", level 2 without a level file; level 1's file has no "normal" element);
    // the towers "gun" (unlocked from the start) and "laser" (after two passed levels).
    void writeProgressContent() const;
    // Forgets every service and the store in memory, as a new process would; the files stay.
    void restart();
    // The entries of the saved primary file (the common scope), as text.
    std::map<std::string, std::string> saved() const;
    std::string primary() const;
    int errors(const std::string& fragment) const;

    TempDir _root;
    TempDir _writable;
    LogCapture _log;
};

} // namespace sw::test
