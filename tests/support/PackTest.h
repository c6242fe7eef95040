#pragma once

#include "UserData.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

namespace sw::test {

// The resource root the build made (build/<preset>/content/).
std::string builtPack();

// A headless engine on the built pack, in English, with a writable directory and a fresh
// user store of its own; the log of the whole test is captured.
class PackTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir _writable;
    std::unique_ptr<kxUserData> _store;
    LogCapture _log;
};

} // namespace sw::test
