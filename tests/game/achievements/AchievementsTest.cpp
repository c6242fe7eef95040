/*
 * Checks how achievements are read from their XML file, counted up by events and kept in the user
 * store. A test writes the file and, where it needs one, a starting progress in the store, then
 * asks for the shared service, which reads both. process() adds to the entries that listen to an
 * event, and the tests compare the entries, the store, the notices given to the callback and the
 * captured log. Restarts and resets are played by reopening or emptying the store and then calling
 * clear(), which makes the service read again.
 */
#include "support/Achievements.h"
#include "UserData.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sw::test {

namespace {

// Achievements on a resource root and a writable directory of their own, with a fresh user
// store. Documents are cached for the process and ctest runs every test in its own, so each
// test writes its achievements file before it first asks for the service.
class AchievementsTest : public EngineTest {
protected:
    // The two paths are set before the store is made and before a test asks for the service, so
    // both work in this test's own directories.
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::instance().setResourceRoot(_root.path());
        FileUtils::instance().setWritablePath(_writable.path());
        __userdata::reset();
        _store = std::make_unique<kxUserData>();
    }
    // The store is destroyed while the engine is still up, and the process-wide user data is reset
    // last.
    void TearDown() override {
        _store.reset();
        EngineTest::TearDown();
        __userdata::reset();
    }

    void writeAchievements(const std::string& elements) const {
        _root.write(kAchievementsFile, "<achievements>" + elements + "</achievements>");
    }
    // As a restart would find it: the store saved, dropped and opened again.
    void restartStore() {
        // Saving has to come first: the store object is destroyed and the user data reset before
        // the new store is made.
        _store->save();
        _store.reset();
        __userdata::reset();
        _store = std::make_unique<kxUserData>();
    }
    // Counts the captured lines that begin with the content error prefix and contain the fragment.
    // rfind with position 0 can match at the start alone, which makes it a prefix test. An empty
    // fragment is found in any string, so the default counts all content errors.
    int contentErrors(const std::string& fragment = "") const {
        int count = 0;
        for (const std::string& line : _log.lines()) {
            count += line.rfind("E/content: ", 0) == 0 && line.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    TempDir _root;
    TempDir _writable;
    // Held by pointer because it can be made only after SetUp() has set the writable path, and
    // because restartStore() replaces it in the middle of a test.
    std::unique_ptr<kxUserData> _store;
    LogCapture _log;
};

// Two entries share the event kill_enemies with targets 10 and 3, so one call can move both, while
// the third listens to sell_tower. The first alone has an award, a description, an icon and a
// position; the others show the defaults.
const char kTwoKillers[] = R"(
  <achievement name="ach_kill_10" event="kill_enemies" value="10" award="5" desc="ach_kill_10_desc"
               icon="kill.png" pos="-100x40"/>
  <achievement name="ach_kill_3" event="kill_enemies" value="3"/>
  <achievement name="ach_sell_2" event="sell_tower" value="2"/>)";

TEST_F(AchievementsTest, EveryFieldIsReadWithItsProgressFromTheStore) {
    writeAchievements(kTwoKillers);
    // Written before the service is first asked for, since progress is taken from the store when
    // the file is read.
    _store->write("ach_kill_10", 4);
    const Achievements& achievements = Achievements::shared();
    ASSERT_EQ(achievements.achievements().size(), 3u);
    const Achievements::Info* killer = achievements.info("ach_kill_10");
    ASSERT_NE(killer, nullptr);
    EXPECT_EQ(killer->description, "ach_kill_10_desc");
    EXPECT_EQ(killer->event, "kill_enemies");
    EXPECT_EQ(killer->award, 5);
    EXPECT_EQ(killer->value, 10);
    EXPECT_EQ(killer->progress, 4);
    EXPECT_EQ(killer->position, Point(-100, 40));
    EXPECT_EQ(killer->icon, "images/achievements/kill.png");
    const Achievements::Info* plain = achievements.info("ach_kill_3");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->award, 0);
    EXPECT_EQ(plain->progress, 0);
    // The folder is put in front of the icon even when the entry names none, so a missing icon
    // gives the bare folder and not an empty string.
    EXPECT_EQ(plain->icon, "images/achievements/");
    EXPECT_EQ(achievements.info("ach_missing"), nullptr);
    EXPECT_EQ(contentErrors(), 0);
}

TEST_F(AchievementsTest, ObtainedOnceWithOneNoticeThenFrozen) {
    writeAchievements(kTwoKillers);
    // One short of the target of 10, so the first step below obtains it.
    _store->write("ach_kill_10", 9);
    Achievements& achievements = Achievements::shared();
    std::vector<std::string> notices;
    achievements.setCallbackOnAchievementObtained([&](const std::string& name) { notices.push_back(name); });

    // One call of process() and the state expected after it. The steps build on each other, and
    // notices holds all names reported so far, not those of this step alone.
    struct Step {
        const char* event;
        int n;
        int kill10;
        int kill3;
        int sell2;
        std::vector<std::string> notices;
    };
    // Progress may pass its target within one call: the third step takes ach_kill_3 from 2 to 7
    // against a target of 3. Once obtained it is frozen, so the next kill leaves it at 7, and the
    // last step leaves ach_sell_2 at 2 although 3 more are sold. No entry listens to
    // upgrade_tower, so that step changes nothing.
    const Step steps[] = {
        {"kill_enemies", 1, 10, 1, 0, {"ach_kill_10"}},
        {"kill_enemies", 1, 10, 2, 0, {"ach_kill_10"}},
        {"kill_enemies", 5, 10, 7, 0, {"ach_kill_10", "ach_kill_3"}},
        {"kill_enemies", 1, 10, 7, 0, {"ach_kill_10", "ach_kill_3"}},
        {"sell_tower", 1, 10, 7, 1, {"ach_kill_10", "ach_kill_3"}},
        {"upgrade_tower", 1, 10, 7, 1, {"ach_kill_10", "ach_kill_3"}},
        {"sell_tower", 1, 10, 7, 2, {"ach_kill_10", "ach_kill_3", "ach_sell_2"}},
        {"sell_tower", 3, 10, 7, 2, {"ach_kill_10", "ach_kill_3", "ach_sell_2"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.event) + " + " + std::to_string(step.n));
        achievements.process(step.event, step.n);
        EXPECT_EQ(achievements.info("ach_kill_10")->progress, step.kill10);
        EXPECT_EQ(achievements.info("ach_kill_3")->progress, step.kill3);
        EXPECT_EQ(achievements.info("ach_sell_2")->progress, step.sell2);
        // The store has to agree after each step, without a save in between: process() writes the
        // progress through at once.
        EXPECT_EQ(_store->get<int>("ach_kill_10", 0), step.kill10);
        EXPECT_EQ(_store->get<int>("ach_kill_3", 0), step.kill3);
        EXPECT_EQ(_store->get<int>("ach_sell_2", 0), step.sell2);
        EXPECT_EQ(notices, step.notices);
    }
    EXPECT_TRUE(achievements.info("ach_kill_3")->obtained());
}

TEST_F(AchievementsTest, ProgressOutlivesARestartAndAnObtainedOneStaysFrozen) {
    writeAchievements(kTwoKillers);
    Achievements& achievements = Achievements::shared();
    // Four kills obtain ach_kill_3, whose target is 3, and leave ach_kill_10 at 4 of 10.
    achievements.process("kill_enemies", 4);
    restartStore();
    // Without this the service would still hold the values it counted before the restart, and the
    // checks below would say nothing about the store.
    achievements.clear();
    EXPECT_EQ(achievements.info("ach_kill_10")->progress, 4);
    EXPECT_EQ(achievements.info("ach_kill_3")->progress, 4);
    int notices = 0;
    achievements.setCallbackOnAchievementObtained([&](const std::string&) { ++notices; });
    achievements.process("kill_enemies", 1);
    EXPECT_EQ(achievements.info("ach_kill_3")->progress, 4) << "obtained before the restart";
    EXPECT_EQ(achievements.info("ach_kill_10")->progress, 5);
    // ach_kill_3 was obtained before and is not reported again; ach_kill_10 stands at 5 of 10.
    EXPECT_EQ(notices, 0);
}

TEST_F(AchievementsTest, ClearReadsTheFileAgainAfterTheStoreWasEmptied) {
    writeAchievements(kTwoKillers);
    Achievements& achievements = Achievements::shared();
    achievements.process("kill_enemies", 20);
    ASSERT_TRUE(achievements.info("ach_kill_10")->obtained());
    // The store is emptied before clear(), so the progress read again is 0 and not the old 20.
    __userdata::clearDoc();
    achievements.clear();
    ASSERT_EQ(achievements.achievements().size(), 3u);
    EXPECT_EQ(achievements.info("ach_kill_10")->progress, 0);
    EXPECT_EQ(achievements.info("ach_kill_3")->progress, 0);
    // Counting works again after the reset: ach_kill_10 was frozen as obtained and now moves from
    // 0 to 2.
    achievements.process("kill_enemies", 2);
    EXPECT_EQ(achievements.info("ach_kill_10")->progress, 2);
}

TEST_F(AchievementsTest, AnEmptiedHandlerIsNotCalled) {
    writeAchievements(kTwoKillers);
    Achievements& achievements = Achievements::shared();
    int notices = 0;
    achievements.setCallbackOnAchievementObtained([&](const std::string&) { ++notices; });
    // An empty handler replaces the counting one. process() still has to obtain the achievements,
    // but must not call it.
    achievements.setCallbackOnAchievementObtained({});
    achievements.process("kill_enemies", 10);
    EXPECT_TRUE(achievements.info("ach_kill_10")->obtained());
    EXPECT_EQ(notices, 0);
}

TEST_F(AchievementsTest, AHandlerMayResetTheAchievementsWhileItIsNotified) {
    writeAchievements(kTwoKillers);
    Achievements& achievements = Achievements::shared();
    std::vector<std::string> notices;
    // The handler empties the store and the service's entries while process() is still at work, so
    // process() cannot rely on its entries staying in place across a notice.
    achievements.setCallbackOnAchievementObtained([&](const std::string& name) {
        notices.push_back(name);
        __userdata::clearDoc();
        achievements.clear();
    });
    achievements.process("kill_enemies", 10);
    // Ten kills obtain both in one call. The second notice still arrives although the handler had
    // already cleared the entries during the first.
    EXPECT_EQ(notices, (std::vector<std::string>{"ach_kill_10", "ach_kill_3"}));
    // The reset wins: process() must not put the old progress back after the handler returns.
    EXPECT_EQ(achievements.info("ach_kill_10")->progress, 0);
}

TEST_F(AchievementsTest, BadEntriesAreLoggedWithTheFile) {
    writeAchievements(R"(
  <achievement name="ach_ok" event="build_tower" value="2"/>
  <achievement event="build_tower" value="2"/>
  <achievement name="2fast" event="build_tower" value="2"/>
  <achievement name="ach bad" event="build_tower" value="2"/>
  <achievement name="ach_unknown" event="dance" value="2"/>
  <achievement name="ach_zero" event="build_tower"/>)");
    Achievements& achievements = Achievements::shared();
    // Five of the six entries are at fault, one error each: a missing name, two names that cannot
    // be kept, an unknown event and a missing value, which reads as 0. Each message names the
    // file.
    EXPECT_EQ(contentErrors("[ini/my_myachievements.xml]"), 5);
    EXPECT_EQ(contentErrors("[2fast]"), 1);
    EXPECT_EQ(contentErrors("[ach bad]"), 1);
    EXPECT_EQ(contentErrors("event [dance]"), 1);
    EXPECT_EQ(contentErrors("ach_zero: target value > 0"), 1);
    // Names the store cannot keep are left out; the others are kept as written.
    EXPECT_EQ(achievements.achievements().size(), 3u);
    EXPECT_EQ(achievements.info("2fast"), nullptr);
    // A target of 0 is obtained from the start and never counts.
    achievements.process("build_tower", 1);
    EXPECT_EQ(achievements.info("ach_zero")->progress, 0);
    EXPECT_EQ(achievements.info("ach_ok")->progress, 1);
}

TEST_F(AchievementsTest, AMissingFileIsAContentErrorAndLeavesNone) {
    Achievements& achievements = Achievements::shared();
    EXPECT_EQ(contentErrors("[ini/my_myachievements.xml]"), 1);
    EXPECT_TRUE(achievements.achievements().empty());
    // With no entries loaded this has nothing to count and must simply return.
    achievements.process("kill_enemies", 1);
}

TEST_F(AchievementsTest, ProgressSaturatesInsteadOfWrapping) {
    writeAchievements(R"(<achievement name="ach_gold" event="collect_gold" value="2147483647"/>)");
    // Only 47 below the largest int. Adding 1000 would give 2147484600, which does not fit, so the
    // sum has to stop at 2147483647. That is also the target, so the achievement still counts as
    // obtained.
    _store->write("ach_gold", 2147483600);
    Achievements& achievements = Achievements::shared();
    achievements.process("collect_gold", 1000);
    EXPECT_EQ(achievements.info("ach_gold")->progress, 2147483647);
    EXPECT_TRUE(achievements.info("ach_gold")->obtained());
}

} // namespace

} // namespace sw::test
