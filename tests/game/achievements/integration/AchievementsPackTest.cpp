/*
 * Holds the achievements of the built pack to the rules the game relies on, reading them through
 * the shared service and checking the log, each entry and the events they cover together.
 */
#include "UserData.h"
#include "support/Achievements.h"
#include "support/PackTest.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace sw::test {

namespace {

// The achievements of the pack the build made.
class AchievementsPackTest : public PackTest {};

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
    // Equality works both ways: a listed event that no entry uses fails, and so does an entry
    // whose event is not listed.
    EXPECT_EQ(events, std::set<std::string>(std::begin(kAchievementEvents), std::end(kAchievementEvents)));
}

} // namespace

} // namespace sw::test
