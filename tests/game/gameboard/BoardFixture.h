#pragma once

#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/battle/RecordingBattleHost.h"

#include <memory>
#include <string>
#include <vector>

namespace sw::test {

// A battle on a resource root of the test's own: the catalogues a level start reads, a fresh
// progress store and a recording battle layer, the whole game reset around each test. Level
// files and unit files are written by each test before it loads them.
class BoardTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void resetProcess() override;

    void write(const std::string& relative, const std::string& contents) const {
        _root.write(relative, contents);
    }
    // ini/maps/my_mymap<index>.xml.
    void writeLevel(int index, const std::string& contents) const;
    // ini/units/<name>.xml: a unit of that type whose "oncreate" sets its health to 42, with
    // the parameters given as "key:value" pairs.
    void writeUnit(const std::string& name, const std::string& type = "other",
                   const std::vector<std::string>& params = {}, const std::string& extra = "") const;
    // Loads the level through a new battle layer (the previous one goes first).
    GameBoard& load(int index, GameMode mode = GameMode::normal);
    GameBoard& board() { return _host->getGameBoard(); }
    // The content-error lines of the log.
    std::vector<std::string> contentErrors() const;

    TempDir _root;
    TempDir _writable;
    LogCapture _log;
    std::unique_ptr<RecordingBattleHost> _host;
};

} // namespace sw::test
