/*
 * Checks the table that pairs property names with numbers, in both directions, against a literal
 * list of the framework's own pairs. It then books extra names to see who wins a clash. Nothing
 * here takes a booking back, so the extra ones use a table_test_ prefix and numbers from 200 up,
 * clear of the numbers expected to be unknown.
 */
#include "loadxml/xmlProperties.h"

#include "kx/properties/LoaderFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

using namespace xmlLoader;

struct NumberedName {
    const char* name;
    int id;
};

const NumberedName kFrameworkProperties[] = {
    {"type", 25},
    {"pos", 26},
    {"x", 27},
    {"y", 28},
    {"posinterval", 29},
    {"posradius", 30},
    {"scale", 31},
    {"rotation", 32},
    {"strech", 33},
    {"size", 34},
    {"visible", 35},
    {"z", 36},
    {"globalzorder", 37},
    {"center", 38},
    {"tag", 39},
    {"cascadecolor", 40},
    {"cascadeopacity", 41},
    {"name", 42},
    {"image", 43},
    {"blending", 44},
    {"alias", 45},
    {"opacity", 46},
    {"color", 47},
    {"animation", 48},
    {"action", 49},
    {"imageN", 50},
    {"imageS", 51},
    {"imageD", 52},
    {"enabled", 53},
    {"text", 54},
    {"font", 55},
    {"fontttf", 56},
    {"fontsize", 57},
    {"textwidth", 58},
    {"textalign", 59},
    {"callback", 60},
    {"scale_effect", 61},
    {"sound", 62},
    {"path", 63},
    {"template", 64},
    {"cols", 65},
    {"alignstartpos", 66},
    {"gridsize", 67},
    {"scissorrect", 68},
    {"scissorenabled", 69},
    {"scrollenabled", 70},
    {"allowscrollbyx", 71},
    {"allowscrollbyy", 72},
    {"delayonactivate", 73},
    {"folder", 74},
    {"duration", 75},
    {"hotlocalisation", 76},
    {"midpoint", 77},
    {"percent", 78},
    {"barrate", 79},
    {"progresstype", 80},
    {"resource", 81},
};

TEST(PropertyTable, EveryFrameworkNameHasItsNumberBothWays) {
    for (const NumberedName& entry : kFrameworkProperties) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(strToPropertyType(entry.name), entry.id);
        EXPECT_EQ(toStringProperty(entry.id), entry.name);
    }
    // Ties the enum to the literal list: a constant inserted before kResource would shift it off
    // 81.
    EXPECT_EQ(kResource, 81);
}

// Look-up is case-sensitive and needs the whole name, so "Pos" and "posX" both give 0. The numbers
// tried lie on both sides of 25 to 81, and booking one of them elsewhere in this process would
// fail the test.
TEST(PropertyTable, UnknownNamesAndNumbers) {
    for (const char* name : {"", "Pos", "posX", "unknown_property"}) {
        EXPECT_EQ(strToPropertyType(name), 0) << name;
    }
    for (int id : {0, 1, 24, 82, 84, 1000}) {
        EXPECT_EQ(toStringProperty(id), "property noot found") << id;
    }
}

TEST(PropertyTable, BookingAddsNamesButNeverRenumbers) {
    bookProperty("table_test_first", 200);
    bookProperty("table_test_first", 201);
    bookProperty("pos", 202);
    EXPECT_EQ(strToPropertyType("table_test_first"), 200);
    EXPECT_EQ(strToPropertyType("pos"), 26);
    // Two names for one number: the first in name order answers.
    bookProperty("table_test_alias_a", 203);
    // Booked second, yet it answers, because '0' sorts before 'a'.
    bookProperty("table_test_alias_0", 203);
    EXPECT_EQ(toStringProperty(203), "table_test_alias_0");
}

} // namespace
} // namespace sw::test
