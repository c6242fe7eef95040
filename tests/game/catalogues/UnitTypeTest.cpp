/*
 * Checks how unit kinds and layers are turned into text and back: each listed word must give its
 * value and the value must give the word again. Text that matches no word falls back to a default,
 * while a value outside the list ends the process.
 */
#include "game/unit/UnitType.h"
#include "support/support.h"

#include <gtest/gtest.h>

namespace sw {

namespace {

TEST(UnitType, TextAndCodesMatchBothWays) {
    struct Case {
        const char* text;
        unsigned code;
        unsigned side;
    };
    // The side equals the code shifted right by eight bits: 0x104 gives 1, 0x202 gives 2 and 0x001
    // gives 0.
    const Case cases[] = {
        {"other", 0x000, 0}, {"base", 0x001, 0},   {"tower", 0x104, 1}, {"desant", 0x108, 1},
        {"hero", 0x110, 1},  {"bullet", 0x120, 1}, {"creep", 0x202, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const UnitType type = strToUnitType(c.text);
        EXPECT_EQ(static_cast<unsigned>(type), c.code);
        EXPECT_EQ(unitSide(type), c.side);
        EXPECT_EQ(unitTypeToStr(type), c.text);
    }
    // The match is exact, so a capital letter or a plural falls back to other.
    for (const char* text : {"", "Tower", "creeps", "dragon"}) {
        EXPECT_EQ(strToUnitType(text), UnitType::other) << text;
    }
}

TEST(UnitTypeDeathTest, AnUnknownCodeIsAProgrammingError) {
    // 0x105 is the tower and base codes combined, which is not itself a listed code.
    EXPECT_DEATH(unitTypeToStr(static_cast<UnitType>(0x105)), "0");
}

TEST(UnitLayer, TextAndLayersMatchBothWays) {
    const std::pair<const char*, UnitLayer> cases[] = {{"earth", UnitLayer::earth},
                                                       {"sky", UnitLayer::sky},
                                                       {"sea", UnitLayer::sea},
                                                       {"any", UnitLayer::any}};
    for (const auto& [text, layer] : cases) {
        EXPECT_EQ(strToUnitLayer(text), layer) << text;
        EXPECT_EQ(unitLayerToStr(layer), text);
    }
    for (const char* text : {"", "Sky", "water", "3"}) {
        EXPECT_EQ(strToUnitLayer(text), UnitLayer::earth) << text;
    }
}

TEST(UnitLayerDeathTest, AnUnknownLayerIsAProgrammingError) {
    EXPECT_DEATH(unitLayerToStr(static_cast<UnitLayer>(4)), "0");
}

} // namespace

} // namespace sw
