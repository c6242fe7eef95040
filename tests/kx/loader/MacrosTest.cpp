/*
 * Exercises the macro table and the expansion of marked names in text. The table is shared state
 * behind free functions, so the fixture empties it around each test. The tests fill it, run parse
 * and compare the text, and for definitions that would never end or would grow too large they also
 * read the captured log.
 */
#include "loadxml/xmlLoader.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

namespace macros = xmlLoader::macros;

class Macros : public ::testing::Test {
protected:
    void SetUp() override { macros::clear(); }
    void TearDown() override { macros::clear(); }
};

TEST_F(Macros, GetGivesTheValueOrTheNameItself) {
    EXPECT_EQ(macros::get("level"), "level");
    macros::set("level", "7");
    EXPECT_EQ(macros::get("level"), "7");
    macros::set("level", "8");
    EXPECT_EQ(macros::get("level"), "8");
    macros::erase("level");
    EXPECT_EQ(macros::get("level"), "level");
    macros::set("a", "1");
    macros::set("b", "2");
    macros::clear();
    EXPECT_EQ(macros::get("a"), "a");
    EXPECT_EQ(macros::get("b"), "b");
}

struct ParseCase {
    const char* text;
    const char* expanded;
};

// An unknown name loses its markers and stays as plain text, a single marker is left alone, and
// four signs in a row enclose an empty name and vanish.
const ParseCase kParseCases[] = {
    {"ini/maps/map##level##.xml", "ini/maps/map7.xml"},
    {"ini/maps/map##nolevel##.xml", "ini/maps/mapnolevel.xml"},
    {"##level####level##", "77"},
    {"no macros", "no macros"},
    {"", ""},
    {"one ## marker", "one ## marker"},
    {"####", ""},
    {"##sound_button##", "sounds/button.ogg"},
    {"##outer##", "[7]"},
    // The expansion of the first pair is rescanned from the start with what follows it.
    {"##hash##level##", "#level##"},
    {"##open##level##", "7"},
};

TEST_F(Macros, ParseExpandsMarkedNamesAgainAndAgainFromTheStart) {
    macros::set("level", "7");
    macros::set("sound_dir", "sounds/");
    macros::set("sound_button", "##sound_dir##button.ogg");
    macros::set("outer", "[##level##]");
    macros::set("hash", "#");
    // A value may itself supply a marker: ##open##level## first turns into ##level##, and the
    // rescan then finds level and gives 7.
    macros::set("open", "##");
    for (const ParseCase& c : kParseCases) {
        EXPECT_EQ(macros::parse(c.text), c.expanded) << c.text;
    }
}

TEST_F(Macros, ACycleStopsTheExpansionAndIsLoggedWithTheMacroName) {
    struct CycleCase {
        const char* text;
        const char* expanded;
        const char* logged;
    };
    macros::set("self", "<##self##>");
    macros::set("ping", "p##pong##");
    // ping becomes p##pong##, then po##ping##. At that point ping is already being expanded, so
    // the text is left there with its markers.
    macros::set("pong", "o##ping##");
    macros::set("fine", "ok");
    // A cycle ends the whole parse, so ##fine## further along stays marked although fine has a
    // value.
    const CycleCase cases[] = {
        {"a ##self## b ##fine##", "a <##self##> b ##fine##", "macro [self]"},
        {"##ping##!", "po##ping##!", "macro [ping]"},
    };
    for (const CycleCase& c : cases) {
        LogCapture log;
        EXPECT_EQ(macros::parse(c.text), c.expanded);
        EXPECT_TRUE(log.contains(c.logged)) << c.text;
        EXPECT_TRUE(log.contains("expands back into itself"));
    }
    EXPECT_EQ(macros::parse("##fine##"), "ok") << "a cycle leaves no state behind";
}

TEST_F(Macros, RunawayGrowthIsCutOff) {
    // Each level doubles the text without ever coming back to a macro being expanded.
    macros::set("m0", "x");
    // Fully expanded, m30 would be 2 to the power of 30 letters, so only a limit on replacements
    // lets the parse return.
    for (int i = 1; i <= 30; ++i) {
        macros::set("m" + std::to_string(i),
                    "##m" + std::to_string(i - 1) + "####m" + std::to_string(i - 1) + "##");
    }
    LogCapture log;
    const std::string text = macros::parse("##m30##");
    EXPECT_TRUE(log.contains("macro replacements"));
    EXPECT_LT(text.size(), 100000u);
}

} // namespace
} // namespace sw::test
