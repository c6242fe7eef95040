#include "UserData.h"
#include "support/Achievements.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace sw::test {

namespace {

class AchievementsPackTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::instance().setResourceRoot(std::string(SW_BINARY_DIR) + "/content/");
        FileUtils::instance().setWritablePath(_writable.path());
        __userdata::reset();
        _store = std::make_unique<kxUserData>();
    }
    void TearDown() override {
        _store.reset();
        EngineTest::TearDown();
        __userdata::reset();
    }

    TempDir _writable;
    std::unique_ptr<kxUserData> _store;
    LogCapture _log;
};

TEST_F(AchievementsPackTest, TenAchievementsCoverEveryEventWithStoreSafeNames) {
    const Achievements& achievements = Achievements::shared();
    for (const std::string& line : _log.lines()) {
        EXPECT_NE(line.rfind("E/content: ", 0), 0u) << line;
    }
    EXPECT_EQ(achievements.achievements().size(), 10u);
    std::set<std::string> events;
    for (const auto& [name, info] : achievements.achievements()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name.rfind("ach_", 0), 0u);
        EXPECT_GT(info.value, 0);
        EXPECT_EQ(info.progress, 0);
        EXPECT_FALSE(info.description.empty());
        events.insert(info.event);
    }
    EXPECT_EQ(events, std::set<std::string>(std::begin(kAchievementEvents), std::end(kAchievementEvents)));
}

} // namespace

} // namespace sw::test
