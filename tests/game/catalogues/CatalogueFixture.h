#pragma once

#include "UserData.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

namespace sw::test {

// A catalogue test on a resource root and a writable directory of its own, with a fresh
// user store. The loader caches documents for the process and every test runs in its own
// process, so a test writes its content before it first asks a catalogue.
class CatalogueTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void write(const std::string& relative, const std::string& contents) const {
        _root.write(relative, contents);
    }
    kxUserData& store() { return *_store; }
    // Lines of the "content" tag logged so far.
    int contentErrors(const std::string& fragment = "") const;

    TempDir _root;
    TempDir _writable;
    std::unique_ptr<kxUserData> _store;
    LogCapture _log;
};

} // namespace sw::test
