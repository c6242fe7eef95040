/*
 * Writes small unit descriptions and checks what the unit catalogue gathers from them. A name such
 * as flyer is looked up in ini/units/my_myflyer.xml, and attributes are then collected along the
 * chain of templates. The result is kept for later lookups, so each test writes its files before
 * it first asks for the name. Missing files, broken XML and template cycles must still give a
 * usable result and a single logged error.
 */
#include "CatalogueFixture.h"

#include "game/UnitsInfo.h"
#include "loadxml/xmlLoader.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace sw::test {

namespace {

using UnitsInfoTest = CatalogueTest;

TEST_F(UnitsInfoTest, AUnitsOwnAttributesAreRead) {
    write("ini/units/my_myflyer.xml", R"(<unit unitlayer="sky" unittype="creep" radius="12.5"/>)");
    const kxUnitInfo::Info& info = kxUnitInfo::shared().info("flyer");
    EXPECT_EQ(info.layer, UnitLayer::sky);
    EXPECT_EQ(info.type, UnitType::creep);
    EXPECT_FLOAT_EQ(info.radius, 12.5f);
    // The same address on a second lookup shows that the entry is stored, not built again.
    EXPECT_EQ(&kxUnitInfo::shared().info("flyer"), &info);
}

TEST_F(UnitsInfoTest, TemplatesWinOverTheUnitAlongTheChain) {
    write("ini/units/my_myraft.xml", R"(<unit unitlayer="sky" radius="10" template="ini/units/boat.xml"/>)");
    write("ini/units/boat.xml", R"(<unit unitlayer="sea" radius="20" template="ini/units/hull.xml"/>)");
    write("ini/units/hull.xml", R"(<unit radius="30" unittype="creep"/>)");
    const kxUnitInfo::Info& info = kxUnitInfo::shared().info("raft");
    // The last template that names an attribute wins. The radius goes 10, 20, 30; the layer goes
    // from sky to sea and stays, as the hull has none; the type comes from the hull alone.
    EXPECT_EQ(info.layer, UnitLayer::sea);
    EXPECT_EQ(info.type, UnitType::creep);
    EXPECT_FLOAT_EQ(info.radius, 30);
    EXPECT_EQ(contentErrors(), 0);
}

TEST_F(UnitsInfoTest, ReadingAUnitLeavesTheCachedDescriptionWhole) {
    write("ini/units/my_mybrute.xml", R"(<unit radius="10" template="ini/units/big.xml"/>)");
    write("ini/units/big.xml", R"(<unit radius="20"/>)");
    // Held before the lookup so that the test sees the same document the catalogue reads. Had the
    // merge written into it, the radius would read 20 here or the template link would have
    // changed.
    auto cached = xmlLoader::getDoc("ini/units/my_mybrute.xml");
    EXPECT_FLOAT_EQ(kxUnitInfo::shared().info("brute").radius, 20);
    EXPECT_STREQ(cached->document_element().attribute("template").as_string(), "ini/units/big.xml");
    EXPECT_STREQ(cached->document_element().attribute("radius").as_string(), "10");
}

TEST_F(UnitsInfoTest, ATemplateCycleEndsWithWhatWasGathered) {
    // A -> B -> A, and a unit naming itself.
    write("ini/units/my_mya.xml", R"(<unit radius="1" unittype="creep" template="ini/units/b.xml"/>)");
    write("ini/units/b.xml", R"(<unit radius="2" unitlayer="sky" template="ini/units/my_mya.xml"/>)");
    write("ini/units/my_myself.xml", R"(<unit radius="5" template="ini/units/my_myself.xml"/>)");
    const kxUnitInfo::Info& a = kxUnitInfo::shared().info("a");
    // b.xml overrides the radius 1 with 2 and adds the layer, while the type stays from the unit.
    // The link back to the first file ends the walk, so its radius is not applied a second time.
    EXPECT_FLOAT_EQ(a.radius, 2);
    EXPECT_EQ(a.layer, UnitLayer::sky);
    EXPECT_EQ(a.type, UnitType::creep);
    EXPECT_EQ(contentErrors("template cycle ini/units/my_mya.xml -> ini/units/b.xml -> ini/units/my_mya.xml"),
              1);
    // The error points at the attribute that closes the cycle, which is in b.xml and not in the
    // unit asked for.
    EXPECT_EQ(contentErrors("[ini/units/b.xml] /unit/@template"), 1);
    EXPECT_FLOAT_EQ(kxUnitInfo::shared().info("self").radius, 5);
    EXPECT_EQ(contentErrors("template cycle ini/units/my_myself.xml -> ini/units/my_myself.xml"), 1);
}

TEST_F(UnitsInfoTest, AMissingTemplateKeepsTheUnitsOwnValues) {
    write("ini/units/my_mylost.xml", R"(<unit radius="7" unittype="tower" template="ini/units/gone.xml"/>)");
    const kxUnitInfo::Info& info = kxUnitInfo::shared().info("lost");
    EXPECT_FLOAT_EQ(info.radius, 7);
    EXPECT_EQ(info.type, UnitType::tower);
    EXPECT_EQ(contentErrors("no template ini/units/gone.xml"), 1);
}

TEST_F(UnitsInfoTest, UnreadableNamesGiveTheSharedDefaultLoggedOnce) {
    write("ini/units/my_mybroken.xml", "<unit");
    for (const char* name : {"ghost", "broken"}) {
        SCOPED_TRACE(name);
        // Three lookups but one error: a failed name is remembered and not read again.
        for (int i = 0; i < 3; ++i) {
            const kxUnitInfo::Info& info = kxUnitInfo::shared().info(name);
            EXPECT_EQ(&info, &kxUnitInfo::defaultInfo());
        }
        EXPECT_EQ(contentErrors(std::string("ini/units/my_my") + name + ".xml"), 1);
    }
    const kxUnitInfo::Info& d = kxUnitInfo::defaultInfo();
    EXPECT_EQ(d.layer, UnitLayer::earth);
    EXPECT_EQ(d.type, UnitType::other);
    EXPECT_EQ(d.radius, 0);
}

TEST_F(UnitsInfoTest, UnknownLayerAndTypeReadAsEarthAndOther) {
    write("ini/units/my_myodd.xml", R"(<unit unitlayer="moon" unittype="dragon"/>)");
    const kxUnitInfo::Info& info = kxUnitInfo::shared().info("odd");
    EXPECT_EQ(info.layer, UnitLayer::earth);
    EXPECT_EQ(info.type, UnitType::other);
}

} // namespace

} // namespace sw::test
