/*
 * Checks that the tower, unit and database catalogues can take their XML from an installed
 * callback instead of files. The fixture keeps texts by path, parses one each time the callback is
 * asked, and counts the requests. A test fills the texts first and then queries the catalogues,
 * whose first use pulls the documents.
 */
#include "CatalogueFixture.h"

#include "game/CatalogueDocuments.h"
#include "game/DataBase.h"
#include "game/TowersInfo.h"
#include "game/UnitsInfo.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>

namespace sw::test {

namespace {

// The catalogues fed parsed documents, with no file in the resource root.
class DocumentSourceTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        catalogue::setDocumentSource([this](const std::string& path) -> catalogue::Document {
            // Counted before the lookup, so requests for unknown paths are recorded too. Those get
            // a null document.
            ++_asked[path];
            auto it = _texts.find(path);
            if (it == _texts.end()) {
                return nullptr;
            }
            auto document = std::make_shared<pugi::xml_document>();
            document->load_string(it->second.c_str());
            return document;
        });
    }
    void TearDown() override {
        // The callback captures this fixture, so it must be removed before the fixture is
        // destroyed.
        catalogue::setDocumentSource({});
        CatalogueTest::TearDown();
    }

    std::map<std::string, std::string> _texts;
    std::map<std::string, int> _asked;
};

TEST_F(DocumentSourceTest, CataloguesReadWhatTheSourceGives) {
    _texts["ini/my_mytowers.xml"] =
        R"(<towers digcost="9"><tower name="t"><cost value="3"/></tower></towers>)";
    _texts["ini/units/towers/my_myt1.xml"] =
        R"(<unit maxlevel="1" radius="40"><effects><positive damage="2"/></effects>)"
        R"(<machine_unit><params><state_readyfire charge_volume="1"/><state_charging duration="1"/></params>)"
        R"(</machine_unit></unit>)";
    _texts["ini/my_mydatabase.xml"] = "<db><items><cost>4 5</cost></items></db>";
    _texts["ini/units/my_myu.xml"] = R"(<unit radius="6" template="ini/units/base.xml"/>)";
    _texts["ini/units/base.xml"] = R"(<unit unittype="creep"/>)";
    EXPECT_EQ(kxTowersInfo::shared().getCostFotDig(), 9);
    EXPECT_FLOAT_EQ(kxTowersInfo::shared().radiusInPixels("t", 1), 40);
    // The only tower level is its own maximum, so its damage figure is the top one, 10.
    EXPECT_EQ(kxTowersInfo::shared().get_dmg("t", 1), 10);
    EXPECT_EQ(DataBase::shared().get<int>("items", "cost", 1), 5);
    // The type comes from the template and the radius from the unit's own file, so both documents
    // must have been fetched through the callback.
    EXPECT_EQ(kxUnitInfo::shared().info("u").type, UnitType::creep);
    EXPECT_FLOAT_EQ(kxUnitInfo::shared().info("u").radius, 6);
    // The radius and damage queries share one reading of the level file.
    EXPECT_EQ(_asked["ini/units/towers/my_myt1.xml"], 1);
    EXPECT_EQ(contentErrors(), 0);
}

} // namespace

} // namespace sw::test
