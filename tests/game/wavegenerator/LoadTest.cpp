// Reading waves: the three forms, templates and the "waves" element.

#include "WaveFixture.h"

#include "system/FileUtils.h"

namespace sw::test {

namespace {

constexpr RouteSubType kRandom = RouteSubType::random;
constexpr RouteSubType kMain = RouteSubType::main;
constexpr RouteSubType kLeft = RouteSubType::left;
constexpr RouteSubType kRight = RouteSubType::right;

// A row leaves type out when its wave gives no known route type, because earth is the expected
// result then.
struct FormCase {
    const char* what;
    std::string element;
    std::vector<Entry> expected;
    UnitLayer type = UnitLayer::earth;
};

// Every attribute present and non-zero, so whatever an entry does not take from the wave
// shows.
const std::string kScoutWave =
    R"(name="scout" healthrate="2" score="5" delay="1.5" routesubtype="right" routeindex="2")";

} // namespace

TEST_F(WaveTest, EachFormFillsTheEntriesItsAttributesGive) {
    // What kScoutWave amounts to when a child adds nothing of its own. The values run name, delay,
    // score, lane, route index, health rate, so 1.5 here is the delay and the last 2 the health
    // rate.
    const Entry scout{"scout", 1.5f, 5, kRight, 2, 2.f};
    // In the count form the first delay is 0 and the wave's delay stands only between creeps:
    // count 3 with delay 2 gives 0, 2, 2. In the child form the first child takes the wave's delay
    // as well, so three bare children give 1.5 three times.
    const FormCase cases[] = {
        {"count form: the first creep leaves at once, the others at the wave's delay",
         R"(<wave name="runner" count="3" healthrate="1.5" score="7" delay="2" routesubtype="left" routeindex="1"/>)",
         {{"runner", 0, 7, kLeft, 1, 1.5f},
          {"runner", 2, 7, kLeft, 1, 1.5f},
          {"runner", 2, 7, kLeft, 1, 1.5f}}},
        {"child form: bare children take everything from the wave, the first child's delay too",
         "<wave " + kScoutWave + R"( routetype="sky"><c/><c/><c/></wave>)",
         {scout, scout, scout},
         UnitLayer::sky},
        {"child form: a zero inherits, so a child cannot ask for 0",
         "<wave " + kScoutWave +
             R"(><c healthrate="0" score="0" delay="0" routeindex="0" routesubtype="random"/><c routesubtype="-1"/></wave>)",
         {scout, scout}},
        {"child form: a child's own values win",
         "<wave " + kScoutWave +
             R"( routetype="sea"><c name="brute" healthrate="0.5" score="9" delay="3" routesubtype="main" routeindex="1"/></wave>)",
         {{"brute", 3, 9, kMain, 1, 0.5f}},
         UnitLayer::sea},
        {"child form without a wave lane: the lane is random",
         R"(<wave healthrate="1" score="1" delay="1"><c name="raft"/></wave>)",
         {{"raft", 1, 1, kRandom, 0, 1}}},
        {"an unknown route type reads earth",
         R"(<wave name="flyer" count="1" healthrate="1" score="1" delay="1" routetype="space"/>)",
         {{"flyer", 0, 1, kRandom, 0, 1}}},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        // wave() also sets _loaded, so the check below speaks of this case alone and must come
        // before the next call.
        const WaveInfo info = wave(c.element);
        EXPECT_TRUE(_loaded);
        EXPECT_EQ(entries(info), c.expected);
        EXPECT_EQ(info.type, c.type);
    }
    // The capture spans the whole loop, so one check covers all the rows. It also shows that the
    // unknown route type "space" falls back to earth without an error line.
    EXPECT_FALSE(_log.contains("E/content"));
}

TEST_F(WaveTest, TemplateRepeatsItsEntriesUnderTheWavesOverlay) {
    const std::string kEntries =
        R"(<e name="runner" healthrate="1" score="2" delay="0" routesubtype="left"/>)"
        R"(<e name="scout" healthrate="1.5" score="3" delay="1"/>)"
        R"(<e name="brute" healthrate="2" score="4" delay="2" routesubtype="main" routeindex="5"/>)";
    // These are the entries expected under a wave with routeindex="1". The route is 1 for all
    // three, even for the brute, whose own element says 5, while the lanes stay those of the
    // template and the scout, which names none, gets random.
    const Entry runner{"runner", 0, 2, kLeft, 1, 1};
    const Entry scout{"scout", 1, 3, kRandom, 1, 1.5f};
    const Entry brute{"brute", 2, 4, kMain, 1, 2};
    Entry laterRunner = runner;
    // The wave's delay is added where the template starts over: the runner's own 0 plus the wave's
    // 4 gives 4. The scout and the brute keep 1 and 2 in the second round.
    laterRunner.delay = 4;
    struct Case {
        const char* what;
        std::string wave;
        std::vector<Entry> expected;
    };
    // Each wave text is the tail of an opening tag and is left unclosed, since the loop adds the
    // ending. Rows without a routeindex expect route 0, again whatever the template entry says.
    const Case cases[] = {
        {"count 2: six entries, the fourth waits its own delay plus the wave's; the route is the wave's",
         R"(count="2" delay="4" routeindex="1")",
         {runner, scout, brute, laterRunner, scout, brute}},
        {"the wave's name, health rate and score replace every entry's",
         R"(name="golem" healthrate="3" score="10")",
         {{"golem", 0, 10, kLeft, 0, 3}, {"golem", 1, 10, kRandom, 0, 3}, {"golem", 2, 10, kMain, 0, 3}}},
        {"a count below 1 plays the template once; an entry's own route index never counts",
         R"(count="-2" delay="4")",
         {{"runner", 0, 2, kLeft, 0, 1}, {"scout", 1, 3, kRandom, 0, 1.5f}, {"brute", 2, 4, kMain, 0, 2}}},
        {"the template form comes before the count and the child forms",
         R"(count="1" routeindex="1"><c name="ignored" count="3")",
         {runner, scout, brute}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file of its own per case: template files are cached for the process.
        const std::string path =
            writeTemplate("ini/maps/my_mywave_t" + std::to_string(n++) + ".xml", kEntries);
        std::string element = "<wave template=\"" + path + "\" " + c.wave;
        // A row with a child stops inside that child's tag, so its ending has to close the child
        // and then the wave. The other rows stop inside the wave's own tag and need only "/>". The
        // "<c" search tells them apart, so a template path or attribute must not contain that
        // text.
        element += element.find("<c") == std::string::npos ? "/>" : "/></wave>";
        const WaveInfo info = wave(element);
        EXPECT_TRUE(_loaded);
        EXPECT_EQ(entries(info), c.expected);
    }
    EXPECT_FALSE(_log.contains("E/content"));
}

TEST_F(WaveTest, TemplatesAreFoundThroughTheSearchPathsOrByAbsolutePath) {
    TempDir other;
    // This file exists only in the second directory, so the relative path can be resolved only
    // through the search path added below.
    other.write("ini/maps/my_mywave_far.xml", R"(<wave><e name="raft" healthrate="1" score="1"/></wave>)");
    FileUtils::instance().setSearchPaths({"", other.path()});
    const std::string absolute =
        writeTemplate("ini/maps/my_mywave_abs.xml", R"(<e name="blimp" healthrate="1"/>)");
    EXPECT_EQ(wave(R"(<wave template="ini/maps/my_mywave_far.xml"/>)").creeps,
              std::vector<std::string>{"raft"});
    // writeTemplate hands back the relative path it was given, so the root is put in front here.
    // The two are joined without a separator, which relies on path() ending in one.
    EXPECT_EQ(wave("<wave template=\"" + _root.path() + absolute + "\"/>").creeps,
              std::vector<std::string>{"blimp"});
}

TEST_F(WaveTest, TemplateFilesAreReadOnceAndNeverChanged) {
    const std::string path =
        writeTemplate("ini/maps/my_mywave_cached.xml", R"(<e name="runner" healthrate="1"/>)");
    EXPECT_EQ(wave("<wave template=\"" + path + "\" name=\"scout\"/>").creeps,
              std::vector<std::string>{"scout"});
    // The new content is chosen so that each outcome looks different: reading the file again would
    // give two brutes, an overlay kept from the first load would give a scout, and the untouched
    // cached document gives one runner.
    writeTemplate(path, R"(<e name="brute" healthrate="1"/><e name="brute" healthrate="1"/>)");
    // The cached document, and the overlay did not write into it.
    EXPECT_EQ(wave("<wave template=\"" + path + "\"/>").creeps, std::vector<std::string>{"runner"});
}

// Elements before the first "wave" are skipped, but from there on the tag name no longer matters:
// "other" becomes wave 1. The wave with dev="true" is left out and uses up no number, so "d"
// follows "b" as 2, not 3.
TEST_F(WaveTest, WavesStartAtTheFirstWaveChildAndDevWavesTakeNoNumber) {
    loadLevel(R"(<waves defaultdelayonewave="12">
        <note name="before" count="1" healthrate="1" score="1" delay="1"/>
        <wave name="a" count="1" healthrate="1" score="1" delay="1"/>
        <other name="b" count="1" healthrate="1" score="1" delay="1"/>
        <wave name="c" count="1" healthrate="1" score="1" delay="1" dev="true"/>
        <wave name="d" count="1" healthrate="1" score="1" delay="1" dev="false"/>
    </waves>)");
    std::vector<std::pair<std::string, int>> waves;
    for (const WaveInfo& w : generator().waves()) {
        // front() needs at least one creep, which count="1" ensures for each wave in the document.
        waves.emplace_back(w.creeps.front(), w.index);
    }
    EXPECT_EQ(waves, (std::vector<std::pair<std::string, int>>{{"a", 0}, {"b", 1}, {"d", 2}}));
    EXPECT_EQ(generator().waveDelay().time, 12);
    EXPECT_EQ(generator().waveDelay().duration, 12);
}

// A second load keeps the waves already there and continues their numbering, giving 0, then 1 and
// 2. The default delay is replaced instead of kept, so 7 wins over 3.
TEST_F(WaveTest, LoadAppendsAndNumbersOn) {
    loadLevel(
        R"(<waves defaultdelayonewave="3"><wave name="a" count="1" healthrate="1" score="1" delay="1"/></waves>)");
    // Parsing into the same document discards the first level's nodes, so the wave loaded from it
    // has to stand on its own by now.
    loadLevel(
        R"(<waves defaultdelayonewave="7"><wave name="b" count="1" healthrate="1" score="1" delay="1"/>)"
        R"(<wave name="c" count="1" healthrate="1" score="1" delay="1"/></waves>)");
    std::vector<int> indices;
    for (const WaveInfo& w : generator().waves()) {
        indices.push_back(w.index);
    }
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(generator().waveDelay().duration, 7);
}

// The duration is the sum of the entry delays. The count form gives 0 + 2.5 + 2.5 = 5, and the
// child form gives the inherited 2 plus the child's own 0.5 = 2.5.
TEST_F(WaveTest, EachWaveLogsItsDuration) {
    wave(R"(<wave name="runner" count="3" healthrate="1" score="1" delay="2.5"/>)");
    EXPECT_TRUE(_log.contains("wave duration [5.000000]"));
    wave(R"(<wave name="runner" healthrate="1" score="1" delay="2"><c/><c delay="0.5"/></wave>)");
    EXPECT_TRUE(_log.contains("wave duration [2.500000]"));
}

} // namespace sw::test
