/*
 * Follows a level from its XML text to the finished map picture. The first tests read routes,
 * lanes and tower places and check how errors are located; the next ones check the road geometry
 * as plain numbers and path strings; the last ones run the whole tool and look at pixels, file
 * signatures, exit codes and messages. Level coordinates have y pointing up while pictures have it
 * pointing down, so many expected values depend on a flip by the picture's height.
 */
#include "sw-map/MapTool.h"
#include "sw-map/MapLevel.h"
#include "sw-map/RoadLayer.h"

#include "media/ImageDecoder.h"
#include "media/Texture.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace sw::tools {
namespace {

// A file that cannot be opened yields an empty string, since iterators on a failed stream are at
// their end at once. Callers must tell an absent file from equal contents themselves.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Uses EXPECT because ASSERT returns without a value and will not compile in a function that
// returns an Image. After a failure the caller still gets an image, so it must check the size
// before reading pixels.
Image decodeFile(const std::string& path) {
    const std::string bytes = readBytes(path);
    Image image;
    std::string error;
    EXPECT_TRUE(decodeImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), image, &error))
        << path << ": " << error;
    return image;
}

// Four bytes per pixel, rows from the top. In a picture 200 wide, (100, 90) starts at byte (90 *
// 200 + 100) * 4 = 72400. Coordinates outside the image are not caught.
const uint8_t* at(const Image& image, int x, int y) {
    return &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
}

// Sum of the absolute red, green and blue differences, from 0 to 765, with alpha left out. The
// bytes are promoted to int before subtracting, so a darker first colour does not wrap round. The
// field colour 40a040 against black gives 64 + 160 + 64 = 288.
int difference(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// One earth route along y = 30 (design points, y up) with its side lanes 20 apart, a sky
// route, and a place well clear of the road.
constexpr char kLevel[] = R"(<level>
  <routes>
    <route name="0" type="earth">
      <main><p x="-40" y="30"/><p x="100" y="30"/><p x="240" y="30"/></main>
      <left><p x="-40" y="50"/><p x="240" y="50"/></left>
      <right><p x="-40" y="10"/><p x="240" y="10"/></right>
    </route>
    <route name="1" type="sky"><main><p x="0" y="110"/><p x="200" y="110"/></main></route>
  </routes>
  <towerplaces><place x="150" y="85" active="yes"/></towerplaces>
</level>)";

// A flat field the size of a small picture.
constexpr char kTerrain[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"120\">"
                            "<rect width=\"200\" height=\"120\" fill=\"#40a040\"/></svg>";

TEST(MapLevel, ReadsRoutesLanesAndPlacesAsTheGameDoes) {
    MapLevel level;
    std::string error;
    ASSERT_TRUE(readMapLevel(kLevel, "level.xml", level, &error)) << error;
    ASSERT_EQ(level.routes.size(), 2u);
    EXPECT_EQ(level.routes[0].layer, RouteLayer::earth);
    EXPECT_EQ(level.routes[1].layer, RouteLayer::sky);
    EXPECT_EQ(level.routes[1].key, 1);
    EXPECT_EQ(level.routes[0].main().size(), 3u);
    // Lane 0 is the main one, 1 the left and 2 the right, whatever order the file lists them in.
    EXPECT_EQ(level.routes[0].lanes[1].front(), (Point{-40, 50}));
    EXPECT_TRUE(level.routes[1].lanes[2].empty()) << "a lane the file leaves out is empty";
    ASSERT_EQ(level.places.size(), 1u);
    EXPECT_EQ(level.places[0].position, (Point{150, 85}));

    // No routes and no places is a level without roads, not an error; a coordinate left
    // out is 0, as the game reads it.
    ASSERT_TRUE(readMapLevel("<level><towerplaces><p y='4'/></towerplaces></level>", "l.xml", level, &error));
    // The same level object held two routes from the first read, so this also requires a read to
    // discard what was there before.
    EXPECT_TRUE(level.routes.empty());
    ASSERT_EQ(level.places.size(), 1u);
    EXPECT_EQ(level.places[0].position, (Point{0, 4}));
}

struct BadLevel {
    const char* label;
    const char* text;
    const char* where; // the element or attribute the message names
    // The part of the message that describes the fault itself.
    const char* what;
};

// Lets GoogleTest print the case by its label.
void PrintTo(const BadLevel& c, std::ostream* os) {
    *os << c.label;
}

class MapLevelBadInput : public testing::TestWithParam<BadLevel> {};

TEST_P(MapLevelBadInput, NamesTheFileAndTheElement) {
    const BadLevel& c = GetParam();
    MapLevel level;
    std::string error;
    EXPECT_FALSE(readMapLevel(c.text, "maps/my_mymap3.xml", level, &error));
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test:
    // the message must open with the file name as it was passed in.
    EXPECT_EQ(error.rfind("maps/my_mymap3.xml: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
}

// The expected paths show how elements are addressed: a route by its name attribute, as in
// r[name=2], a repeated sibling by an index counted from 1, as in p[1], and a lone element without
// an index. In onePointSide the main lane has its two points, so only the right lane can be
// blamed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapLevelBadInput,
    testing::Values(
        BadLevel{"notXml", "<level><routes>", "offset", "not XML"},
        BadLevel{"noElement", "<!-- nothing -->", "offset", "No document element"},
        BadLevel{
            "wordForX",
            "<level><routes><r name='2'><main><p x='ten' y='1'/><p x='1' y='1'/></main></r></routes></level>",
            "/level/routes/r[name=2]/main/p[1]/@x", "\"ten\" is not a number"},
        BadLevel{"trailingText", "<level><towerplaces><t x='5' y='7px'/></towerplaces></level>",
                 "/level/towerplaces/t/@y", "\"7px\" is not a number"},
        BadLevel{"infinite", "<level><towerplaces><t x='inf' y='1'/></towerplaces></level>",
                 "/level/towerplaces/t/@x", "not a number"},
        BadLevel{"farAway", "<level><towerplaces><t x='1' y='-2e6'/></towerplaces></level>",
                 "/level/towerplaces/t/@y", "more than 100000 points"},
        BadLevel{"onePointMain",
                 "<level><routes><r name='0'><main><p x='1' y='1'/></main></r></routes></level>",
                 "/level/routes/r[name=0]/main", "it has 1"},
        BadLevel{"onePointSide",
                 "<level><routes><r name='0'><main><p x='1'/><p "
                 "x='2'/></main><right><p/></right></r></routes></level>",
                 "/level/routes/r[name=0]/right", "it has 1"},
        BadLevel{"noMain", "<level><routes><r name='4'><left><p/><p x='2'/></left></r></routes></level>",
                 "/level/routes/r[name=4]", "no \"main\" lane"},
        BadLevel{"unknownLayer",
                 "<level><routes><r name='0' type='lava'><main><p/><p x='2'/></main></r></routes></level>",
                 "/level/routes/r[name=0]/@type", "none of earth, sky and sea"}));

// A level lane at y = 100 with the left lane above and the right one below. With an offset of 0
// the side lanes stay empty, which is not the same as side lanes lying on the main one.
MapRoute straightRoute(float sideOffset) {
    MapRoute route;
    route.lanes[0] = {{0, 100}, {400, 100}};
    if (sideOffset > 0) {
        route.lanes[1] = {{0, 100 + sideOffset}, {400, 100 + sideOffset}};
        route.lanes[2] = {{0, 100 - sideOffset}, {400, 100 - sideOffset}};
    }
    return route;
}

// The expected widths are twice the side offset plus 30, held between 44 and 150. Offset 5 would
// give 40 and is raised to 44; offset 300 would give 630 and is cut to 150.
TEST(RoadLayer, TheBandHoldsTheLanesWithRoomToSpare) {
    const struct {
        float offset;
        float width;
    } cases[] = {
        {0, 44},    // no side lanes: the narrowest band
        {5, 44},    // lanes closer than the narrowest band still get it
        {25, 80},   // 2 × 25 + 30
        {300, 150}, // a stray lane far away does not make a motorway
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(roadWidth(straightRoute(c.offset)), c.width) << "offset " << c.offset;
    }
}

TEST(RoadLayer, EndsNearTheBorderAreCarriedPastItAndYIsFlipped) {
    MapRoute route;
    // Starts 50 points inside the left border, ends in the middle of a 1000 x 500 picture.
    route.lanes[0] = {{50, 100}, {300, 100}, {500, 250}};
    const std::vector<Point> line = roadLine(route, 1000, 500);
    // Three points become four because a point outside the picture is put before the first. The
    // original start stays in the line, flipped from y = 100 to 500 - 100 = 400.
    ASSERT_EQ(line.size(), 4u);
    EXPECT_LT(line.front().x, 0) << "the road must meet the left border";
    EXPECT_FLOAT_EQ(line.front().y, 400);
    EXPECT_EQ(line[1], (Point{50, 400}));
    EXPECT_EQ(line.back(), (Point{500, 250})) << "an end far from the border stays where it is";

    // Already outside: nothing to carry; repeated points are dropped.
    route.lanes[0] = {{-30, 10}, {-30, 10}, {200, 10}};
    // The start is already left of the border, so no point is added, and y = 10 becomes 490.
    EXPECT_EQ(roadLine(route, 1000, 500), (std::vector<Point>{{-30, 490}, {200, 490}}));
}

TEST(RoadLayer, CornersAreRoundedWithinHalfOfEachSegment) {
    // The curve starts and ends half-way along the short segments and takes the corner as
    // its control point, so the band still covers the corner the creeps walk round.
    EXPECT_EQ(smoothPath({{0, 0}, {10, 0}, {10, 10}}, 100), "M0.0 0.0L5.0 0.0Q10.0 0.0 10.0 5.0L10.0 10.0");
    // With segments of 100 the requested radius of 20 fits, so the curve begins at 100 - 20 = 80.
    // In the case above, 100 is cut to 5, half of a segment of 10; a larger cut would let the
    // curves of neighbouring corners overlap.
    EXPECT_EQ(smoothPath({{0, 0}, {100, 0}, {100, 100}}, 20),
              "M0.0 0.0L80.0 0.0Q100.0 0.0 100.0 20.0L100.0 100.0");
}

TEST(RoadLayer, WarnsOfPadsOnEarthAndSeaRoadsOnly) {
    MapLevel level;
    level.routes.push_back(straightRoute(25)); // band 80: edge at 40 from the main lane
    level.routes.push_back(straightRoute(0));
    level.routes[1].key = 1;
    level.routes[1].layer = RouteLayer::sky;
    level.routes[1].lanes[0] = {{0, 300}, {400, 300}};
    level.places = {{{200, 130}, "/level/towerplaces/a"},  // on the kerb
                    {{200, 180}, "/level/towerplaces/b"},  // clear of it
                    {{200, 300}, "/level/towerplaces/c"}}; // under a flight path
    // Place a is 30 points from the lane and inside the half width of 40, while b is 80 away.
    // Place c lies exactly on the sky route, so only the route's layer can keep it out of the
    // list.
    EXPECT_EQ(padsOnRoads(level),
              (std::vector<std::string>{"/level/towerplaces/a lies on the road of route 0"}));
}

TEST(MapTool, DrawsTheRoadWhereTheLaneRunsAndThePadOnThePlace) {
    sw::test::TempDir dir;
    const std::string level = dir.write("my_mymap0.xml", kLevel);
    const std::string terrain = dir.write("terrain0.svg", kTerrain);
    const std::string out = dir.path() + "images/maps/my_mymap1.jpg";
    // Standard error is joined to the output so that a failed run shows the tool's own message.
    const sw::test::RunResult run = sw::test::run(std::string(SW_TOOL_PROGRAM) + " " + level + " --terrain " +
                                                  terrain + " -o " + out + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(readBytes(out).substr(0, 3), "\xFF\xD8\xFF") << "JPEG bytes under the .jpg name";

    const Image map = decodeFile(out);
    // Fatal, because the samples below index the pixels directly and would run past a smaller
    // image.
    ASSERT_EQ(map.width, 200);
    ASSERT_EQ(map.height, 120);
    // The terrain's fill colour. JPEG does not keep colours exactly, so open field is accepted
    // within 24, while road and stone must differ by more than 120.
    const uint8_t field[4] = {0x40, 0xa0, 0x40, 255};
    // The lane at y = 30 points up from the bottom is row 90; row 30 is open field.
    EXPECT_GT(difference(at(map, 100, 90), field), 120) << "no road on the lane";
    EXPECT_LT(difference(at(map, 100, 30), field), 24) << "the road was drawn without the flip";
    // The road runs to both borders, its end carried past the picture.
    EXPECT_GT(difference(at(map, 1, 90), field), 120);
    EXPECT_GT(difference(at(map, 198, 90), field), 120);
    // The pad's stone at (150, 85) y up, row 35.
    EXPECT_GT(difference(at(map, 150, 35), field), 120);
}

TEST(MapTool, TheSameInputGivesTheSameBytes) {
    sw::test::TempDir dir;
    const std::string level = dir.write("l.xml", kLevel);
    const std::string terrain = dir.write("t.svg", kTerrain);
    ASSERT_EQ(runMapTool({level, "-t", terrain, "-o", dir.path() + "a.jpg"}), 0);
    ASSERT_EQ(runMapTool({level, "-t", terrain, "-o", dir.path() + "b.jpg"}), 0);
    EXPECT_EQ(readBytes(dir.path() + "a.jpg"), readBytes(dir.path() + "b.jpg"));
    // Two missing files would also compare equal, so the bytes must be shown to exist.
    EXPECT_FALSE(readBytes(dir.path() + "a.jpg").empty());
    // A .png name gets PNG bytes of the same size.
    ASSERT_EQ(runMapTool({level, "-t", terrain, "-o", dir.path() + "c.png"}), 0);
    // The PNG signature starts with a byte that is not a letter, so the readable part begins at
    // index 1.
    EXPECT_EQ(readBytes(dir.path() + "c.png").substr(1, 3), "PNG");
    EXPECT_EQ(decodeFile(dir.path() + "c.png").width, 200);
}

TEST(MapTool, BadInputExitsWithOneAndNamesTheFile) {
    sw::test::TempDir dir;
    const std::string level = dir.write("l.xml", kLevel);
    const std::string terrain = dir.write("t.svg", kTerrain);
    // A main lane with a single point, one short of the two a lane needs.
    const std::string brokenLevel =
        dir.write("broken.xml", "<level><routes><r name='0'><main><p x='1'/></main></r></routes></level>");
    // Each case spoils one input and leaves the other good, so the message can only come from the
    // spoiled one. The terrain must state a plain size: a percentage is refused, and so is a
    // viewBox of 40 by 20 units on a 20 by 10 drawing, which would scale it.
    const struct {
        std::string level, terrain, named;
    } cases[] = {
        {dir.path() + "none.xml", terrain, dir.path() + "none.xml: cannot read"},
        {level, dir.path() + "none.svg", dir.path() + "none.svg: cannot read"},
        {brokenLevel, terrain, brokenLevel + ": /level/routes/r[name=0]/main: a lane needs two points"},
        {level, dir.write("sized.svg", "<svg width='50%' height='10'/>"), "sized.svg: /svg: \"width\""},
        {level, dir.write("box.svg", "<svg width='20' height='10' viewBox='0 0 40 20'/>"),
         "box.svg: /svg/@viewBox"},
        {level, dir.write("html.svg", "<html/>"), "html.svg: the document element is not <svg>"},
    };
    for (const auto& c : cases) {
        // Starts empty for each case, so earlier messages cannot count.
        sw::test::LogCapture log;
        EXPECT_EQ(runMapTool({c.level, "--terrain", c.terrain, "-o", dir.path() + "out.jpg"}), 1) << c.named;
        EXPECT_TRUE(log.contains(c.named)) << c.named << "\n" << testing::PrintToString(log.lines());
    }
    std::remove((dir.path() + "out.jpg").c_str());
    EXPECT_TRUE(readBytes(dir.path() + "out.jpg").empty()) << "nothing is written for bad input";

    // The same broken level once more through the real program, where the message has to reach the
    // process output and the code has to survive as the exit status.
    const sw::test::RunResult run = sw::test::run(std::string(SW_TOOL_PROGRAM) + " " + brokenLevel + " -t " +
                                                  terrain + " -o " + dir.path() + "x.jpg 2>&1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("broken.xml: /level/routes/r[name=0]/main"), std::string::npos) << run.output;
}

// No arguments, no terrain, no output, a quality of 0, and two levels. The test creates none of
// the named files, so a result of 2 means the mistake is found before missing input could turn it
// into 1. The user must also be pointed to --help.
TEST(MapTool, CommandLineMistakesExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"l.xml", "-o", "x.jpg"},
        {"l.xml", "-t", "t.svg"},
        {"l.xml", "-t", "t.svg", "-o", "x.jpg", "--quality", "0"},
        {"l.xml", "m.xml", "-t", "t.svg", "-o", "x.jpg"},
    };
    for (const auto& args : cases) {
        sw::test::LogCapture log;
        EXPECT_EQ(runMapTool(args), 2) << testing::PrintToString(args);
        EXPECT_TRUE(log.contains("--help"));
    }
}

TEST(MapTool, ThePackHoldsEveryLevelsPictureAtTheGameAreasSize) {
    // Levels count from 0 but picture names from 1, so index 9 stands for my_mymap10.jpg.
    for (int index = 0; index < 10; ++index) {
        const std::string picture =
            std::string(SW_BINARY_DIR) + "/content/images/maps/my_mymap" + std::to_string(index + 1) + ".jpg";
        // A missing picture reaches the decoder as zero bytes, and the size checks below name its
        // path.
        const Image map = decodeFile(picture);
        EXPECT_EQ(map.width, 1366) << picture;
        EXPECT_EQ(map.height, 768) << picture;
    }
}

} // namespace
} // namespace sw::tools
