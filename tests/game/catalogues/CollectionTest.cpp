/*
 * Checks how level results are merged, saved as "level:result" pairs, read back, and turned into a
 * difficulty factor. The tests reach the collection through its shared instance and change its
 * input through the fixture's store. Text written to the store counts from the first use of the
 * instance or from an explicit load().
 */
#include "CatalogueFixture.h"

#include "game/Collection.h"

#include <gtest/gtest.h>

namespace sw::test {

namespace {

using CollectionTest = CatalogueTest;

TEST_F(CollectionTest, ResultsKeepTheBestAndReachTheStore) {
    Collection& collection = Collection::shared();
    collection.levelResult(0, 2);
    collection.levelResult(0, 1);
    collection.levelResult(3, 3);
    collection.levelResult(3, 3);
    // Level 0 gets 2, then 1, then 3: the lower result is ignored and the higher one replaces the
    // 2.
    collection.levelResult(0, 3);
    EXPECT_EQ(collection.results(), (std::map<int, int>{{0, 3}, {3, 3}}));
    EXPECT_EQ(store().get_str("Collection_levelsresults"), "0:3,3:3");
    store().write("Collection_levelsresults", std::string("1:2,4:1"));
    // Loading replaces the results in memory instead of merging, so levels 0 and 3 are gone
    // afterwards.
    collection.load();
    EXPECT_EQ(collection.results(), (std::map<int, int>{{1, 2}, {4, 1}}));
}

TEST_F(CollectionTest, StoredResultsAreReadOnCreation) {
    store().write("Collection_levelsresults", std::string("0:3,1:2"));
    EXPECT_EQ(Collection::shared().results(), (std::map<int, int>{{0, 3}, {1, 2}}));
}

TEST_F(CollectionTest, DamagedStoredEntriesAreSkippedAndLogged) {
    store().write("Collection_levelsresults", std::string("0:3,x:2,2:many,3,4:1"));
    EXPECT_EQ(Collection::shared().results(), (std::map<int, int>{{0, 3}, {4, 1}}));
    EXPECT_TRUE(_log.contains("[x:2] of [Collection_levelsresults]"));
    EXPECT_TRUE(_log.contains("[2:many]"));
    // An entry without a colon is reported with an empty value, hence "[3:]".
    EXPECT_TRUE(_log.contains("[3:]"));
}

TEST_F(CollectionTest, TheDifficultyFactorFollowsThePassedLevels) {
    struct Case {
        const char* results;
        int passed;
        float factor;
    };
    // Only passed levels count; the floor is 0.9 and there is no ceiling.
    const Case cases[] = {
        {"", 0, 1.0f},
        {"0:3,1:3", 0, 1.0f},
        {"0:3,1:2", 2, 1.0f},
        {"0:1,1:1", 2, 0.9f},
        {"0:3,1:3,2:3", 3, 1.2f},
        {"0:3,2:3", 3, 0.9f},
        {"0:3,1:3,5:3", 2, 1.2f},
        // A damaged store: the count is taken as it stands and the factor keeps its floor.
        {"0:3,1:3", 2000000000, 0.9f},
        {"-1:3,0:3", 1, 1.2f},
    };
    // The rows fit 0.4 times the average over the passed levels. Results 3 and 2 average 2.5 and
    // give 1.0; in "0:3,2:3" the absent level 1 counts as 0, so the average is 2 and 0.8 is raised
    // to 0.9.
    Collection& collection = Collection::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.results) + " passed " + std::to_string(c.passed));
        store().write("Collection_levelsresults", std::string(c.results));
        store().level_setCountPassed(c.passed);
        collection.load();
        EXPECT_FLOAT_EQ(collection.complexityLevel(7), c.factor);
        EXPECT_FLOAT_EQ(collection.complexityLevel(0), c.factor);
    }
}

} // namespace

} // namespace sw::test
