/*
 * Checks the tower catalogue, which joins a price list with one unit file per tower level and
 * derives damage, range and speed figures from them. Helpers build both kinds of XML, and a test
 * writes its files and any stored progress before the first shared() call, which loads everything
 * and unlocks towers. Later queries go by tower name and a level that starts at 1. Damaged or
 * absent content is checked through the returned values and the content errors logged.
 */
#include "CatalogueFixture.h"

#include "Language.h"
#include "game/TowersInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace sw::test {

namespace {

// The values of one level file. All but the radius are kept as text, so that a test can leave out
// the damage or write one that is not a number.
struct Level {
    float radius;
    std::string positive; // attributes of effects/positive
    std::string delay;
    std::string volume;
    std::string charging;
};

// Level and maxlevel are separate arguments so that a test can make a file disagree with its
// neighbours or announce files that do not exist.
std::string towerFile(const std::string& name, int level, int maxlevel, const Level& l) {
    return "<unit name=\"" + name + "\" unittype=\"tower\" level=\"" + std::to_string(level) +
           "\" maxlevel=\"" + std::to_string(maxlevel) + "\" radius=\"" + toStr(l.radius) +
           "\"><effects><positive " + l.positive +
           "/></effects><machine_unit><params><state_readyfire delay=\"" + l.delay + "\" charge_volume=\"" +
           l.volume + "\"/><state_charging duration=\"" + l.charging + "\"/></params></machine_unit></unit>";
}

// Builds one entry of the price list. The cost is a comma-separated list with one price per level,
// and extra is inserted unescaped as further child elements. The refund rate is fixed at 0.6, so
// tests of other rates write their XML by hand.
std::string tower(const std::string& name, const std::string& cost, const std::string& extra = "") {
    return "<tower name=\"" + name + "\"><cost value=\"" + cost +
           "\"/><sell value=\"0.6\"/><availabledForBuild value=\"yes\"/>" + extra + "</tower>";
}

class TowersInfoTest : public CatalogueTest {
protected:
    // Writes one file per element, numbered from 1, each with the number of elements as its
    // maxlevel. Two levels for "alpha" give my_myalpha1.xml and my_myalpha2.xml, both with
    // maxlevel 2.
    void writeTower(const std::string& name, std::vector<Level> levels) {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            write("ini/units/towers/my_my" + name + std::to_string(i + 1) + ".xml",
                  towerFile(name, static_cast<int>(i + 1), static_cast<int>(levels.size()), levels[i]));
        }
    }

    // alpha: two levels, 10 and 20 damage per second, rate 0.5; beta: 10 per second from a
    // hit of 4 plus 2 of each element, rate 1. The top figures are alpha 2 (damage),
    // beta 1 (radius and rate).
    void writeStandardCatalogue() {
        write("ini/my_mytowers.xml",
              "<towers digcost=\"50\"><laboratory_upgrade value=\"1.5,2\"/>" +
                  tower("beta", "80", "<minlevel value=\"2\"/><desc value=\"beta_desc\"/>") +
                  tower("alpha", "70,100,150",
                        "<costlab value=\"5,6\"/><laboratories_params dmg=\"3\" rng=\"4\" spd=\"7\"/>") +
                  "</towers>");
        // The expected figures fit a cycle of delay × volume + charging: 0.5 × 2 + 1 is 2 seconds,
        // so the rate is 0.5, and two hits of 10 in that time make 10 damage per second.
        writeTower("alpha",
                   {{100, "damage=\"10\"", "0.5", "2", "1"}, {150, "damage=\"20\"", "0.5", "2", "1"}});
        // Each element adds its rate times its time: 1 × 2, 0.5 × 4 and 2 × 1. With the plain 4
        // the hit is 10, and the cycle of one second makes that 10 per second.
        writeTower("beta", {{300,
                             "damage=\"4\" fireRate=\"1\" fireTime=\"2\" iceRate=\"0.5\" iceTime=\"4\" "
                             "electroRate=\"2\" electroTime=\"1\"",
                             "0", "1", "1"}});
    }
};

TEST_F(TowersInfoTest, PricesAndRefundsPerLevel) {
    writeStandardCatalogue();
    const kxTowersInfo& towers = kxTowersInfo::shared();
    struct Case {
        const char* name;
        unsigned level;
        unsigned cost;
        unsigned lab;
        unsigned sell;
    };
    // Refunds are floor(sum of the prices so far × 0.6); level 0 is unaffordable like a
    // level past the end.
    const Case cases[] = {
        {"alpha", 0, 9999999, 999, 0}, {"alpha", 1, 70, 5, 42},         {"alpha", 2, 100, 6, 102},
        {"alpha", 3, 150, 999, 192},   {"alpha", 4, 9999999, 999, 192}, {"beta", 1, 80, 999, 48},
        {"beta", 2, 9999999, 999, 48}, {"nosuchtower", 1, 0, 0, 0},     {"nosuchtower", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(c.level));
        EXPECT_EQ(towers.getCost(c.name, c.level), c.cost);
        EXPECT_EQ(towers.getCostLab(c.name, c.level), c.lab);
        EXPECT_EQ(towers.getSellCost(c.name, c.level), c.sell);
    }
    EXPECT_EQ(towers.getCostFotDig(), 50);
    EXPECT_TRUE(towers.isAvailabledForBuild("alpha"));
    EXPECT_FALSE(towers.isAvailabledForBuild("nosuchtower"));
    EXPECT_EQ(towers.get_desc("nosuchtower", 1), "");
}

// The nearest float to 0.7 lies slightly below it, so ten times that value, truncated in double
// precision, would give 6 instead of 7; 0.65 of 20 has the same trap at 13. A negative rate and an
// absent one both refund 0.
TEST_F(TowersInfoTest, RefundsAreTruncatedFromTheDecimalRate) {
    write("ini/my_mytowers.xml",
          "<towers><tower name=\"a\"><cost value=\"10,10\"/><sell value=\"0.7\"/></tower>"
          "<tower name=\"b\"><cost value=\"20\"/><sell value=\"0.65\"/></tower>"
          "<tower name=\"c\"><cost value=\"20\"/><sell value=\"-1\"/></tower>"
          "<tower name=\"d\"><cost value=\"5\"/></tower></towers>");
    const kxTowersInfo& towers = kxTowersInfo::shared();
    EXPECT_EQ(towers.getSellCost("a", 1), 7u);
    EXPECT_EQ(towers.getSellCost("a", 2), 14u);
    EXPECT_EQ(towers.getSellCost("b", 1), 13u);
    EXPECT_EQ(towers.getSellCost("c", 1), 0u);
    EXPECT_EQ(towers.getSellCost("d", 1), 0u);
}

// The maxima run over all levels of all towers, so adding a stronger tower lowers the figures of
// the others. An existing level shows 1 to 10, and 0 is left for a level or tower that does not
// exist.
TEST_F(TowersInfoTest, FiguresAreNormalisedOverAllTowersAndTruncated) {
    writeStandardCatalogue();
    const kxTowersInfo& towers = kxTowersInfo::shared();
    EXPECT_FLOAT_EQ(towers.maxDamage(), 20);
    EXPECT_FLOAT_EQ(towers.maxRadius(), 300);
    EXPECT_FLOAT_EQ(towers.maxRate(), 1);
    struct Case {
        const char* name;
        unsigned level;
        int dmg;
        int rng;
        int spd;
    };
    // 10 of 20 per second is 0.5 × 9 + 1 = 5.5, shown as 5; beta's 10 per second needs every
    // elemental part of its hit.
    const Case cases[] = {
        {"alpha", 1, 5, 4, 5}, {"alpha", 2, 10, 5, 5}, {"beta", 1, 5, 10, 10},
        {"alpha", 0, 0, 0, 0}, {"alpha", 3, 0, 0, 0},  {"nosuchtower", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(c.level));
        EXPECT_EQ(towers.get_dmg(c.name, c.level), c.dmg);
        EXPECT_EQ(towers.get_rng(c.name, c.level), c.rng);
        EXPECT_EQ(towers.get_spd(c.name, c.level), c.spd);
    }
    EXPECT_EQ(contentErrors(), 0);
}

// The radius comes back without the truncation of the range figure: alpha at level 1 shows a range
// of 4 but still returns 100 here.
TEST_F(TowersInfoTest, RadiusInPixelsGivesBackTheFilesRadius) {
    writeStandardCatalogue();
    const kxTowersInfo& towers = kxTowersInfo::shared();
    EXPECT_FLOAT_EQ(towers.radiusInPixels("alpha", 1), 100);
    EXPECT_FLOAT_EQ(towers.radiusInPixels("alpha", 2), 150);
    EXPECT_FLOAT_EQ(towers.radiusInPixels("beta", 1), 300);
    EXPECT_EQ(towers.radiusInPixels("alpha", 0), 0);
    EXPECT_EQ(towers.radiusInPixels("alpha", 3), 0);
    EXPECT_EQ(towers.radiusInPixels("nosuchtower", 1), 0);
}

TEST_F(TowersInfoTest, LaboratoryDataIsReadAndOffered) {
    writeStandardCatalogue();
    const kxTowersInfo& towers = kxTowersInfo::shared();
    EXPECT_EQ(towers.laboratoryUpgrades(), (std::vector<float>{1.5f, 2.f}));
    EXPECT_EQ(towers.get_dmg_forlab("alpha"), 3);
    EXPECT_EQ(towers.get_rng_forlab("alpha"), 4);
    EXPECT_EQ(towers.get_spd_forlab("alpha"), 7);
    // Beta has no laboratories_params and the next name is unknown; both read as 0.
    EXPECT_EQ(towers.get_dmg_forlab("beta"), 0);
    EXPECT_EQ(towers.get_spd_forlab("nosuchtower"), 0);
}

// Both towers list three prices, yet "short" ends with two sets of figures, so the length of the
// price list does not decide the count either.
TEST_F(TowersInfoTest, TheLevelOneFileSetsTheLevelCount) {
    write("ini/my_mytowers.xml", "<towers>" + tower("short", "1,2,3") + tower("long", "1,2,3") + "</towers>");
    const Level l{100, "damage=\"10\"", "1", "1", "1"};
    // "short" says two levels in its first file, so its third file is not read; "long" says
    // three in its first file, and its second file's "1" changes nothing.
    write("ini/units/towers/my_myshort1.xml", towerFile("short", 1, 2, l));
    write("ini/units/towers/my_myshort2.xml", towerFile("short", 2, 2, l));
    write("ini/units/towers/my_myshort3.xml", towerFile("short", 3, 2, l));
    write("ini/units/towers/my_mylong1.xml", towerFile("long", 1, 3, l));
    write("ini/units/towers/my_mylong2.xml", towerFile("long", 2, 1, l));
    write("ini/units/towers/my_mylong3.xml", towerFile("long", 3, 1, l));
    const kxTowersInfo& towers = kxTowersInfo::shared();
    EXPECT_EQ(towers.tower("short")->dmg.size(), 2u);
    EXPECT_EQ(towers.tower("long")->dmg.size(), 3u);
}

// Loading stops at the first gap. The third file of "gap" exists but is not used, because figures
// are stored by position and level 3 would otherwise land in the place of level 2.
TEST_F(TowersInfoTest, AMissingLevelFileEndsTheLevels) {
    write("ini/my_mytowers.xml", "<towers>" + tower("gap", "1,2,3") + tower("none", "1") + "</towers>");
    const Level l{100, "damage=\"10\"", "1", "1", "1"};
    write("ini/units/towers/my_mygap1.xml", towerFile("gap", 1, 3, l));
    write("ini/units/towers/my_mygap3.xml", towerFile("gap", 3, 3, l));
    const kxTowersInfo& towers = kxTowersInfo::shared();
    EXPECT_EQ(towers.tower("gap")->dmg.size(), 1u);
    EXPECT_EQ(towers.get_dmg("gap", 3), 0);
    // Without its level-1 file a tower keeps its prices and shows no figures.
    EXPECT_TRUE(towers.tower("none")->dmg.empty());
    EXPECT_EQ(towers.getCost("none", 1), 1u);
    EXPECT_EQ(towers.get_dmg("none", 1), 0);
    EXPECT_EQ(contentErrors("no unit file for tower gap level 2"), 1);
    EXPECT_EQ(contentErrors("[ini/units/towers/my_mynone1.xml]"), 1);
    // Two errors in all: the unread level 3 of "gap" adds none of its own.
    EXPECT_EQ(contentErrors(), 2);
}

TEST_F(TowersInfoTest, AZeroChargeCycleIsAContentErrorAndCountsZero) {
    write("ini/my_mytowers.xml", "<towers>" + tower("steady", "1") + tower("stuck", "1,2") + "</towers>");
    writeTower("steady", {{100, "damage=\"10\"", "0.5", "2", "1"}});
    // Level 2 of "stuck" has no delay and no charging time, so its cycle is 0 × 3 + 0 = 0 and a
    // rate cannot be computed by division.
    writeTower("stuck", {{100, "damage=\"10\"", "0.5", "2", "1"}, {100, "damage=\"50\"", "0", "3", "0"}});
    const kxTowersInfo& towers = kxTowersInfo::shared();
    EXPECT_EQ(contentErrors("charge cycle of tower stuck level 2"), 1);
    EXPECT_EQ(contentErrors("ini/units/towers/my_mystuck2.xml"), 1);
    // The zero cycle does not become the maximum: the other towers keep their bars.
    EXPECT_FLOAT_EQ(towers.maxRate(), 0.5f);
    EXPECT_EQ(towers.get_spd("steady", 1), 10);
    // The hit of 50 does not count towards the maximum either, so 10 per second is still the top
    // damage.
    EXPECT_EQ(towers.get_dmg("steady", 1), 10);
    // The level exists with a rate of 0, which shows as 1; 0 would mean that there is no such
    // level.
    EXPECT_EQ(towers.get_spd("stuck", 2), 1);
    EXPECT_EQ(towers.get_dmg("stuck", 2), 1);
    for (const char* name : {"steady", "stuck"}) {
        // Looks at the stored floats, since the whole figures could hide an infinity or a value
        // that is not a number.
        for (float v : towers.tower(name)->spd) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

// Dividing by a maximum of 0 must not reach the figures: damage and range fall to 1. The speeds
// are equal and above 0, so both towers show the full 10 there.
TEST_F(TowersInfoTest, AZeroMaximumGivesTheLowestFigure) {
    write("ini/my_mytowers.xml", "<towers>" + tower("harmless", "1") + tower("blind", "1") + "</towers>");
    writeTower("harmless", {{0, "", "1", "1", "1"}});
    writeTower("blind", {{0, "damage=\"nan\"", "1", "1", "1"}});
    const kxTowersInfo& towers = kxTowersInfo::shared();
    for (const char* name : {"harmless", "blind"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(towers.get_dmg(name, 1), 1);
        EXPECT_EQ(towers.get_rng(name, 1), 1);
        EXPECT_EQ(towers.get_spd(name, 1), 10);
    }
    // A hit that is not a number is refused, not spread into the maxima.
    EXPECT_EQ(contentErrors("my_myblind1.xml"), 1);
}

TEST_F(TowersInfoTest, FetchGivesFileOrderAfterTheLaboratoryList) {
    write("ini/my_mytowers.xml", "<towers><laboratory_upgrade value=\"1\"/>" + tower("zeta", "1") +
                                     tower("alpha", "1") + tower("mu", "1") + "</towers>");
    const kxTowersInfo& towers = kxTowersInfo::shared();
    // Indexes follow the position among the children of the root. The laboratory list comes first,
    // so the towers start at 1.
    EXPECT_EQ(towers.tower("zeta")->index, 1);
    EXPECT_EQ(towers.tower("mu")->index, 3);
    // The entry already in the vector shows that fetch appends. The tower names are deliberately
    // out of alphabetical order, so sorted output would fail.
    std::vector<std::string> names{"kept"};
    towers.fetch(names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "zeta", "alpha", "mu"}));
}

TEST_F(TowersInfoTest, TowersUnlockAgainstThePassedCount) {
    write("ini/my_mytowers.xml", "<towers>" + tower("first", "1", "<minlevel value=\"0\"/>") +
                                     tower("second", "1", "<minlevel value=\"2\"/>") +
                                     tower("third", "1", "<minlevel value=\"3\"/>") +
                                     tower("upgraded", "1", "<minlevel value=\"1\"/>") + "</towers>");
    // The progress has to be stored before the first shared() call, because building the catalogue
    // also runs the unlock check.
    store().level_setCountPassed(2);
    store().write("tower_upgrade_levelupgraded", 3);
    kxTowersInfo::shared();
    struct Case {
        const char* name;
        int level;
    };
    // A tower unlocks once the passed count reaches its minlevel: 2 is enough for "second" but not
    // for "third". "upgraded" already stands at 3 and must not be set back to 1.
    for (const Case& c : {Case{"first", 1}, Case{"second", 1}, Case{"third", 0}, Case{"upgraded", 3}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store().get<int>(std::string("tower_upgrade_level") + c.name, 0), c.level);
    }
    store().level_setCountPassed(3);
    // The catalogue already exists at this point, so the check is called directly to apply the new
    // count.
    kxTowersInfo::shared().checkAvailabledTowers();
    EXPECT_EQ(store().get<int>("tower_upgrade_levelthird", 0), 1);
}

// The catalogue is first built with no passed levels and beta needs 2, so its unlock after clear()
// shows that the check ran again. The reference taken before stays in use, and a laboratory list
// of two entries shows that the old one was not kept and added to.
TEST_F(TowersInfoTest, ClearBuildsTheCatalogueAndTheUnlocksAgain) {
    writeStandardCatalogue();
    kxTowersInfo& towers = kxTowersInfo::shared();
    store().level_setCountPassed(2);
    towers.clear();
    EXPECT_EQ(store().get<int>("tower_upgrade_levelbeta", 0), 1);
    EXPECT_EQ(towers.getCost("alpha", 2), 100u);
    EXPECT_EQ(towers.get_dmg("alpha", 2), 10);
    EXPECT_EQ(towers.get_dmg("beta", 1), 5);
    EXPECT_EQ(towers.laboratoryUpgrades().size(), 2u);
}

TEST_F(TowersInfoTest, DescriptionsFollowTheLanguage) {
    writeStandardCatalogue();
    // The first row names the language of each column, and the later rows hold a key with its
    // texts. A key between # signs is replaced by its own text in the same language, so "Shoots
    // #beta_what#" becomes "Shoots fast".
    write("lang/languages.xml", "<t><r><k>id</k><s>en</s><s>ru</s></r>"
                                "<r><k>beta_desc</k><s>Shoots #beta_what#</s><s>Стреляет #beta_what#</s></r>"
                                "<r><k>beta_what</k><s>fast</s><s>быстро</s></r></t>");
    write("lang/lang.xml", "<lang default=\"en\"/>");
    // The language files must be written before this call, which reads them.
    Language::shared().onCreate();
    const kxTowersInfo& towers = kxTowersInfo::shared();
    EXPECT_EQ(towers.get_desc("beta", 1), "Shoots fast");
    // The same catalogue object answers in the new language, so the description is translated when
    // asked for and not stored at loading.
    Language::shared().set("ru");
    EXPECT_EQ(towers.get_desc("beta", 1), "Стреляет быстро");
    // A tower without a "desc" shows an empty key.
    EXPECT_EQ(towers.get_desc("alpha", 1), "");
}

} // namespace

} // namespace sw::test
