#pragma once

#include "GameReset.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/battle/RecordingBattleHost.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace sw::test {

// A battle on a resource root of the test's own, in English: the catalogues a level start
// reads, a fresh progress store and a recording battle layer, the whole game reset around
// each test. Level and unit files are written by each test. Header-only, for the game's
// suites (the battle fake's library links no test framework).
class ScratchBattleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::instance().setResourceRoot(_root.path());
        FileUtils::instance().setWritablePath(_writable.path());
        setDeviceLanguageOverride("en");
        write("ini/my_myrealgold.xml", R"(<realgold><default value="0"/></realgold>)");
        write("ini/my_mylevels.xml", R"(<levels><level index="0" star1="1" star2="2" star3="3"/></levels>)");
        // Units take their equipment by name: the pack's gear catalogue leaves them as described.
        std::ifstream gears(std::string(SW_SOURCE_DIR) + "/content/ini/my_mygearparams.xml");
        write("ini/my_mygearparams.xml", std::string(std::istreambuf_iterator<char>(gears), {}));
    }
    void TearDown() override {
        _host.reset();
        setDeviceLanguageOverride("");
        EngineTest::TearDown();
    }
    void resetProcess() override { resetGame(); }

    void write(const std::string& relative, const std::string& contents) const {
        _root.write(relative, contents);
    }
    // The content-error lines of the log (those holding `text`, when given).
    std::vector<std::string> contentErrors(const std::string& text = "") const {
        std::vector<std::string> found;
        for (const std::string& line : _log.lines()) {
            if (line.find("E/content") != std::string::npos && line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    TempDir _root;
    TempDir _writable;
    LogCapture _log;
    std::unique_ptr<RecordingBattleHost> _host;
};

} // namespace sw::test
