/*
 * Parses short texts of bullet settings and reads them back by facing angle, then loads the
 * anchors and scales of a unit's marks from XML. Both types are filled from text first and queried
 * afterwards. The checks centre on what a value becomes when the text leaves it out, repeats it or
 * gets it wrong.
 */
#include "game/unit/BulletParams.h"
#include "game/unit/UnitExtra.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace sw {
namespace {

TEST(BulletParams, EntriesByFacingAndTheDefaultForOthers) {
    BulletParams params;
    // Entries are split at "|" and hold angle, rotation and offset; the offset gives x, then y, so
    // "-4x8" is (-4, 8).
    params.parse("0,10,12x30|90,-45,-4x8|270,180,0x-20");
    ASSERT_EQ(params.size(), 3u);
    struct Case {
        int angle;
        int rotation;
        Point offset;
    };
    for (const Case& c : {Case{0, 10, {12, 30}}, Case{90, -45, {-4, 8}}, Case{270, 180, {0, -20}},
                          Case{180, 0, {0, 0}}, Case{-1, 0, {0, 0}}}) {
        EXPECT_EQ(params.get(c.angle).rotation, c.rotation) << c.angle;
        EXPECT_EQ(params.get(c.angle).offset, c.offset) << c.angle;
    }
    // Angles 180 and -1 had no entry, so their lookups added one each: 3 + 2 = 5.
    EXPECT_EQ(params.size(), 5u) << "a lookup without an entry keeps the default entry";
}

TEST(BulletParams, LaterEntryForAFacingWinsAndMalformedOnesAreSkipped) {
    test::LogCapture log;
    BulletParams params;
    params.parse("45,1,1x1|45,2,2x2|90,5|", "ini/units/towers/my_mygun1.xml");
    // Both 45 entries share one key and [90,5] lacks its offset, so a single entry is left.
    EXPECT_EQ(params.size(), 1u);
    EXPECT_EQ(params.get(45).rotation, 2);
    EXPECT_TRUE(log.contains("[ini/units/towers/my_mygun1.xml] bullet_params"));
    EXPECT_TRUE(log.contains("entry [90,5]"));
    BulletParams empty;
    empty.parse("");
    EXPECT_EQ(empty.size(), 0u);
}

} // namespace
} // namespace sw

namespace sw {
namespace {

TEST(UnitExtra, AnchorsOfTheMarksWithTheirDefaults) {
    UnitExtra defaults;
    EXPECT_EQ(defaults.electroPosition, Point());
    EXPECT_EQ(defaults.electroScale, 1.f);
    EXPECT_EQ(defaults.firePosition, Point());
    EXPECT_EQ(defaults.fireScale, 1.f);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<extraproperties electro_pos="3x-4" fire_scale="0.5"/>)"));
    UnitExtra extra;
    extra.load(doc.document_element());
    EXPECT_EQ(extra.electroPosition, Point(3, -4));
    EXPECT_EQ(extra.electroScale, 1.f);
    EXPECT_EQ(extra.firePosition, Point());
    EXPECT_EQ(extra.fireScale, 0.5f);
}

} // namespace
} // namespace sw
