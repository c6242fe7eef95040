// Bad waves and entries: each is logged with its file and element path and loading goes on with
// the fallback.

#include "WaveFixture.h"

namespace sw::test {

namespace {

// Valid waves placed before and after the faulty one. They put it in second position, which the
// logged path shows as wave[2], and they prove that loading goes on after it.
const char* const kGoodA = R"(<wave name="a" count="1" healthrate="1" score="1" delay="1"/>)";
const char* const kGoodD = R"(<wave name="d" count="1" healthrate="1" score="1" delay="1"/>)";

} // namespace

// Such a wave could never start (and no wave icon could release it): it is left out and the
// waves after it are numbered on.
TEST_F(WaveTest, AWaveWithoutCreepsIsLeftOutAndTheNextOnesNumberedOn) {
    // Two ways for a template to give nothing: it has no entries at all, or it has an entry
    // without a name.
    writeTemplate("ini/maps/my_mywave_empty.xml", "");
    writeTemplate("ini/maps/my_mywave_nameless.xml", R"(<e healthrate="1" score="1"/>)");
    struct Case {
        const char* what;
        std::string wave;
        // The path names an element by its name attribute when it has one, as in wave[name=x].
        // Otherwise it gives the position among its siblings, counted from 1.
        std::string logged;
    };
    const Case cases[] = {
        {"child form without children", R"(<wave healthrate="1" score="1" delay="1"/>)",
         "/level/waves/wave[2]: wave yields at least one creep: no creep entries"},
        {"child form whose children name no creep", R"(<wave healthrate="1"><c/></wave>)",
         "/level/waves/wave[2]: wave yields at least one creep: no creep entries"},
        {"missing template", R"(<wave template="ini/maps/my_mywave_missing.xml"/>)",
         "/level/waves/wave[2]: wave yields at least one creep: template [ini/maps/my_mywave_missing.xml]"},
        {"template without entries", R"(<wave template="ini/maps/my_mywave_empty.xml" count="2"/>)",
         "/level/waves/wave[2]: wave yields at least one creep: template [ini/maps/my_mywave_empty.xml]"},
        {"template whose entries name no creep", R"(<wave template="ini/maps/my_mywave_nameless.xml"/>)",
         "/level/waves/wave[2]: wave yields at least one creep: template [ini/maps/my_mywave_nameless.xml]"},
        {"count form without a name", R"(<wave count="3" healthrate="1" score="1" delay="1"/>)",
         "/level/waves/wave[2]: wave yields at least one creep: no \"name\" for \"count\""},
        {"count below 0", R"(<wave name="x" count="-1" healthrate="1" score="1" delay="1"/>)",
         "/level/waves/wave[name=x]: wave yields at least one creep: \"count\" below 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Waves, calls and log all carry over between cases. An old log line could satisfy the
        // check for the next case, and old waves would shift the numbering.
        generator().clear();
        _client.calls.clear();
        _log.clear();
        loadLevel(std::string("<waves>") + kGoodA + c.wave + kGoodD + "</waves>");
        EXPECT_TRUE(_log.contains(std::string("[") + kLevelFile + "] " + c.logged)) << _log.lines().size();
        std::vector<std::pair<std::string, int>> waves;
        for (const WaveInfo& w : generator().waves()) {
            // A wave without creeps is listed under an empty name, so one left in by mistake shows
            // up in the comparison and front() is never called on an empty list.
            waves.emplace_back(w.creeps.empty() ? "" : w.creeps.front(), w.index);
        }
        // An empty wave left in would stop the battle when it became current.
        ASSERT_EQ(waves, (std::vector<std::pair<std::string, int>>{{"a", 0}, {"d", 1}}));
        // Plays the two remaining waves through, since the right list alone does not show that the
        // battle can reach its end.
        runAll();
        // Must stop the test here when nothing was recorded, as back() on an empty list is
        // undefined.
        ASSERT_FALSE(_client.calls.empty());
        EXPECT_NE(_client.calls.back().find(" all"), std::string::npos);
    }
}

// A creep born with no health would die at once and still pay its reward.
TEST_F(WaveTest, AHealthRateOfZeroOrLessIsLoggedAndReadsOne) {
    // In the first template only the runner lacks a rate, so one entry falls back while its
    // neighbour keeps 2. In the second both entries have good rates, which a bad overlay can then
    // be seen to replace.
    writeTemplate("ini/maps/my_mywave_hp0.xml",
                  R"(<e name="runner" score="1"/><e name="scout" healthrate="2"/>)");
    writeTemplate("ini/maps/my_mywave_hp2.xml",
                  R"(<e name="runner" healthrate="2"/><e name="scout" healthrate="3"/>)");
    struct Case {
        const char* what;
        std::string wave;
        std::vector<float> rates;
        std::string logged;
    };
    // The fallback is 1 wherever the bad value stood, and the log names the place it came from:
    // the template file for an entry, the level file for a wave or its child. With count 2 the
    // template's {1, 2} is repeated whole as {1, 2, 1, 2}. A negative overlay still counts as
    // given, so it turns 2 and 3 into 1 and 1.
    const Case cases[] = {
        {"count form without a health rate",
         R"(<wave name="r" count="2" score="1" delay="1"/>)",
         {1, 1},
         "[ini/maps/my_mymaptest.xml] /level/waves/wave[name=r]: healthrate > 0"},
        {"count form with a negative one",
         R"(<wave name="r" count="1" healthrate="-1" score="1" delay="1"/>)",
         {1},
         "[ini/maps/my_mymaptest.xml] /level/waves/wave[name=r]: healthrate > 0"},
        {"child and wave without one",
         R"(<wave score="1" delay="1"><c name="x"/><c name="y" healthrate="2"/></wave>)",
         {1, 2},
         "[ini/maps/my_mymaptest.xml] /level/waves/wave/c[name=x]: healthrate > 0"},
        {"a negative child rate is its own, not the wave's",
         R"(<wave healthrate="1.5" score="1" delay="1"><c name="x" healthrate="-2"/></wave>)",
         {1},
         "[ini/maps/my_mymaptest.xml] /level/waves/wave/c[name=x]: healthrate > 0"},
        {"template entry without one and no overlay",
         R"(<wave template="ini/maps/my_mywave_hp0.xml" count="2"/>)",
         {1, 2, 1, 2},
         "[ini/maps/my_mywave_hp0.xml] /wave/e[name=runner]: healthrate > 0"},
        {"a negative overlay replaces every entry's",
         R"(<wave template="ini/maps/my_mywave_hp2.xml" healthrate="-1"/>)",
         {1, 1},
         "[ini/maps/my_mymaptest.xml] /level/waves/wave: healthrate > 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _log.clear();
        // The wave is alone in its level, so the logged path reads plain /level/waves/wave without
        // a position.
        const WaveInfo info = wave(c.wave);
        EXPECT_EQ(info.healthRates, c.rates);
        EXPECT_TRUE(_log.contains(c.logged));
    }
}

// Logged, as the content most likely forgot them, but kept: a wave may pay nothing, and a zero
// delay still lets only one creep out a frame.
TEST_F(WaveTest, ACountWaveWithoutScoreOrDelayIsLoggedAndKept) {
    loadLevel(R"(<waves><wave name="runner" count="3" healthrate="1"/></waves>)");
    EXPECT_TRUE(_log.contains("[ini/maps/my_mymaptest.xml] /level/waves/wave[name=runner]: score != 0"));
    EXPECT_TRUE(_log.contains("[ini/maps/my_mymaptest.xml] /level/waves/wave[name=runner]: delay != 0"));
    // Ends the test when the wave was dropped, because front() below needs one to exist.
    ASSERT_EQ(generator().waves().size(), 1u);
    EXPECT_EQ(generator().waves().front().scores, (std::vector<unsigned>{0, 0, 0}));
    runAll();
    // Announced on frame 1 and started on frame 2, after which the zero delays let one creep out
    // on each of the next three frames.
    EXPECT_EQ(_client.creepFrames, (std::vector<int>{3, 4, 5}));
}

// A negative reward would wrap to about four thousand million; as a float it has no unsigned
// value at all.
TEST_F(WaveTest, ANegativeScoreIsLoggedAndReadsZero) {
    // One template carries the bad score in its entry, the other a good score for a bad overlay to
    // meet.
    writeTemplate("ini/maps/my_mywave_score.xml", R"(<e name="runner" healthrate="1" score="-5"/>)");
    writeTemplate("ini/maps/my_mywave_score2.xml", R"(<e name="runner" healthrate="1" score="2"/>)");
    struct Case {
        const char* what;
        std::string wave;
        std::vector<unsigned> scores;
        std::string logged;
    };
    // A negative score becomes 0 where it stands on the wave, the child or the entry itself. An
    // overlay differs: a negative one is logged and then ignored, so the entry keeps its 2. This
    // is unlike the health rate, where a bad overlay replaces the entries' values.
    const Case cases[] = {
        {"count form, whole",
         R"(<wave name="r" count="2" healthrate="1" score="-5" delay="1"/>)",
         {0, 0},
         "[ini/maps/my_mymaptest.xml] /level/waves/wave[name=r]: score >= 0"},
        {"count form, fraction",
         R"(<wave name="r" count="1" healthrate="1" score="-2.5" delay="1"/>)",
         {0},
         "[ini/maps/my_mymaptest.xml] /level/waves/wave[name=r]: score >= 0"},
        {"child",
         R"(<wave healthrate="1" delay="1"><c name="x" score="-5"/><c name="y" score="4"/></wave>)",
         {0, 4},
         "[ini/maps/my_mymaptest.xml] /level/waves/wave/c[name=x]: score >= 0"},
        {"template entry",
         R"(<wave template="ini/maps/my_mywave_score.xml"/>)",
         {0},
         "[ini/maps/my_mywave_score.xml] /wave/e[name=runner]: score >= 0"},
        {"template overlay: the entries keep their own",
         R"(<wave template="ini/maps/my_mywave_score2.xml" score="-3"/>)",
         {2},
         "[ini/maps/my_mymaptest.xml] /level/waves/wave: score >= 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _log.clear();
        const WaveInfo info = wave(c.wave);
        EXPECT_EQ(info.scores, c.scores);
        EXPECT_TRUE(_log.contains(c.logged));
    }
}

// The limit is 4294967040, or 2^32 - 256, the largest float below 2^32. The unsigned maximum
// 4294967295 would round up to 2^32 as a float, and converting that back to a 32-bit unsigned is
// undefined.
TEST_F(WaveTest, AScoreBeyondTheUnsignedRangeIsClamped) {
    const WaveInfo info = wave(R"(<wave name="r" count="1" healthrate="1" score="1e12" delay="1"/>)");
    EXPECT_EQ(info.scores, (std::vector<unsigned>{4294967040u}));
}

// The two children reach 0 by different ways: x inherits the wave's -1, which is logged at the
// wave, and y has its own -3, logged at the child.
TEST_F(WaveTest, ANegativeRouteIndexIsLoggedAndReadsZero) {
    const WaveInfo info = wave(
        R"(<wave healthrate="1" score="1" delay="1" routeindex="-1"><c name="x"/><c name="y" routeindex="-3"/></wave>)");
    EXPECT_EQ(info.routeIndices, (std::vector<unsigned>{0, 0}));
    EXPECT_TRUE(_log.contains("[ini/maps/my_mymaptest.xml] /level/waves/wave: routeindex >= 0"));
    EXPECT_TRUE(_log.contains("[ini/maps/my_mymaptest.xml] /level/waves/wave/c[name=y]: routeindex >= 0"));
}

// A typo in a count must not fill memory.
TEST_F(WaveTest, AWaveHoldsAtMostTenThousandCreeps) {
    // Three entries, chosen because 10000 is not a multiple of 3.
    const std::string path = writeTemplate(
        "ini/maps/my_mywave_big.xml",
        R"(<e name="a" healthrate="1"/><e name="b" healthrate="1"/><e name="c" healthrate="1"/>)");
    struct Case {
        std::string wave;
        size_t entries;
        std::string logged;
    };
    // The count form is cut to exactly 10000. A template is repeated only as a whole: 10000 / 3
    // gives 3333 repetitions, and 3333 * 3 = 9999 entries, one short of the limit, so no
    // repetition breaks off in the middle.
    const Case cases[] = {
        {R"(<wave name="r" count="2000000000" healthrate="1" score="1" delay="1"/>)", 10000,
         "[ini/maps/my_mymaptest.xml] /level/waves/wave[name=r]: count <= 10000"},
        {"<wave template=\"" + path + "\" count=\"2000000000\"/>", 9999,
         "[ini/maps/my_mywave_big.xml] : count × entries <= 10000 (repeated 3333 times)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        // The delays hold one entry per creep, so their number is the size of the wave.
        EXPECT_EQ(wave(c.wave).delays.size(), c.entries);
        EXPECT_TRUE(_log.contains(c.logged));
    }
}

} // namespace sw::test
