/*
 * Builds the listed creeps from the built content pack and follows each one from loading to death.
 * The expected figures come from a separate read of the pack's database file, so the game's own
 * catalogue is not used to check itself. The fixture prepares what a creep needs: registered event
 * types, the pack as resource root, a current unit host and the image atlases. Each creep then
 * walks a short route, is told to die, and must be reported to the host once, when its death
 * duration is over.
 */
#include "GameReset.h"
#include "ImageManager.h"
#include "game/unit/UnitHost.h"
#include "game/unit/UnitWithFadeEffects.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "nodes/Scene.h"
#include "registration.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/PackTest.h"
#include "support/TempDir.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"
#include "system/Random.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace sw::test {
namespace {

// Joined directly with paths such as ini/units, so it has to end with a slash.
const std::string kPack = builtPack();

// A host that ignores what a unit asks of it and records only deaths. It keeps names and not
// pointers, so the list stays readable after a unit is gone.
struct DeathsHost : UnitHost {
    std::vector<std::string> deaths;
    void addUnit(Unit&) override {}
    void death(Unit& unit) override { deaths.push_back(unit.getName()); }
    bool eraseUnit(Unit&) override { return false; }
    Unit* getUnitByName(const std::string&) override { return nullptr; }
    void applyDamageBySector(Unit&) override {}
    void createEffect(Unit&, Unit&, const std::string&) override {}
};

// The creep's row of the pack's "creeps" table, read straight from the file.
struct Row {
    // Stays false when the file, the creep or its row number cannot be read; the test asserts it
    // before comparing any figure.
    bool found = false;
    float health = 0, armor = 0, electroResist = 0, velocity = 0, lifecost = 0;
};

// Steps through the numbers in the column's text until it reaches the index: index 2 of "10 20 30"
// gives 30. A negative index or an empty column gives -1.
float column(const pugi::xml_node& creeps, const char* name, int index) {
    std::istringstream numbers(creeps.child(name).text().as_string());
    float value = -1;
    for (int i = 0; i <= index && (numbers >> value); ++i) {
    }
    return value;
}

Row row(const std::string& creep) {
    pugi::xml_document database;
    Row result;
    if (!database.load_file((kPack + "ini/my_mydatabase.xml").c_str())) {
        return result;
    }
    const pugi::xml_node creeps = database.document_element().child("creeps");
    const pugi::xml_node field = creeps.child(creep.c_str());
    if (!field) {
        return result;
    }
    // The creep's own field holds its place in the other columns. An empty field reads as -1 and
    // counts as not found.
    const int index = field.text().as_int(-1);
    result.found = index >= 0;
    result.health = column(creeps, "health", index);
    result.armor = column(creeps, "armor", index);
    result.electroResist = column(creeps, "electroResist", index);
    result.velocity = column(creeps, "velocity", index);
    result.lifecost = column(creeps, "lifecost", index);
    return result;
}

// The pack's creeps built as the board builds them, with the sheets the title registers.
class CreepPack : public EngineTest {
protected:
    void resetProcess() override { resetGame(); }
    void SetUp() override {
        // The creeps' event lists use the battle's own event types (a splitter's split), which
        // the game books at start-up; the factory keeps them for the process. Once per
        // process, and before the fixture counts the live objects.
        static const bool registered = (registration(), true);
        (void)registered;
        EngineTest::SetUp();
        // Set before the atlases are loaded, because load_plist receives their paths just as the
        // title description gives them, without the pack's folder in front.
        FileUtils::instance().setResourceRoot(kPack);
        FileUtils::instance().setWritablePath(_writable.path());
        setDeviceLanguageOverride("en");
        UnitHost::setCurrent(&_host);
        pugi::xml_document title;
        // A failure here ends SetUp, and the test body is then not run, so no creep is built
        // without its pictures.
        ASSERT_TRUE(title.load_file((kPack + "ini/titlescene/my_mylayer_short.xml").c_str()));
        for (const pugi::xml_node& atlas : title.document_element().child("resources").child("atlases")) {
            ImageManager::shared().load_plist(atlas.attribute("path").as_string(),
                                              atlas.attribute("name").as_string());
        }
        // A fixed seed makes random choices repeat from run to run.
        seedRandomness(7);
    }
    void TearDown() override {
        // The current host is a plain pointer to a member of this fixture. It is cleared first so
        // that nothing in the rest of the teardown can reach it.
        UnitHost::setCurrent(nullptr);
        EngineTest::TearDown();
    }

    TempDir _writable;
    DeathsHost _host;
    LogCapture _log;
};

struct Creep {
    const char* name;
    UnitLayer layer;
    // The defaults are the ordinary case, so a row in the table spells out only what differs:
    // golem has a fire resistance of 2, and blimp an ice resistance of 2 with its own ice colour.
    float fireResist = 1, iceResist = 1, moveResist = 1;
    Color3B iceColor{0, 255, 255};
};

const Creep kCreeps[] = {
    {"runner", UnitLayer::earth},
    {"scout", UnitLayer::earth, 1, 1, 2},
    {"brute", UnitLayer::earth},
    {"golem", UnitLayer::earth, 2},
    {"medic", UnitLayer::earth},
    {"splitter", UnitLayer::earth},
    {"carrier", UnitLayer::earth},
    {"flyer", UnitLayer::sky},
    {"blimp", UnitLayer::sky, 1, 2, 1, Color3B(0x9F, 0xD8, 0xFF)},
    {"raft", UnitLayer::sea},
    {"ironclad", UnitLayer::sea, 1, 2, 2},
};

// Each creep loads cleanly, takes its catalogue row, walks a route to its end and, told to
// die, fades its body and reaches the board's death once, when its death state is over.
TEST_F(CreepPack, EveryCreepIsAWalkerWithItsRow) {
    constexpr float dt = 0.05f;
    for (const Creep& c : kCreeps) {
        SCOPED_TRACE(c.name);
        // The log and the deaths are cleared for each creep, so that an error or a death counts
        // against the right one.
        _log.clear();
        _host.deaths.clear();
        const std::string name = c.name;
        auto creep = UnitWithFadeEffects::create("ini/units", "my_my" + name + ".xml");
        ASSERT_TRUE(creep);
        // On the running scene, as on the battle layer, so that its actions run.
        runningScene()->addChild(creep.ptr());
        for (const std::string& line : _log.lines()) {
            EXPECT_EQ(line.rfind("E/content: ", 0), std::string::npos) << line;
        }
        EXPECT_EQ(creep->getName(), name);
        EXPECT_EQ(creep->getType(), UnitType::creep);
        EXPECT_EQ(creep->getUnitLayer(), c.layer);

        const Row expected = row(name);
        ASSERT_TRUE(expected.found) << "no row in the creeps table";
        EXPECT_EQ(creep->getCurrentHealth(), expected.health);
        EXPECT_EQ(creep->getHealth(), expected.health);
        EXPECT_EQ(creep->getEffect().getArmor(), expected.armor);
        EXPECT_EQ(creep->getEffect().getElectroResist(), expected.electroResist);
        EXPECT_EQ(creep->getMover().getDefaultVelocity(), expected.velocity);
        EXPECT_EQ(float(creep->getLifeCost()), expected.lifecost);
        // The comparison above would accept a zero in both places; a creep that gets through must
        // cost at least one life.
        EXPECT_GE(creep->getLifeCost(), 1);
        EXPECT_EQ(creep->getEffect().getFireResist(), c.fireResist);
        EXPECT_EQ(creep->getEffect().getIceResist(), c.iceResist);
        EXPECT_EQ(creep->getEffect().getMoveResist(), c.moveResist);
        EXPECT_EQ(creep->getTint().getIceColor(), c.iceColor);
        EXPECT_EQ(creep->getMover().getAllowAngles(), (std::vector<unsigned>{0, 90, 180, 270}));
        // 45 degrees is half the gap between two neighbouring directions.
        EXPECT_EQ(creep->getMover().getAngleThresold(), 45u);

        Node* body = creep->getChildByName("body");
        ASSERT_NE(body, nullptr);
        Node* indicator = creep->getChildByName("health_indicator");
        ASSERT_NE(indicator, nullptr);
        EXPECT_GT(indicator->getPositionY(), 0.f) << "the bar stands above the creep";

        // The route runs straight along x, which is why the creep must end up facing angle 0.
        creep->getMover().setRoute(Route{RoutePoint(Point(0, 0)), RoutePoint(Point(120, 0))});
        creep->move();
        EXPECT_EQ(creep->getCurrentStateId(), MachineUnit::state_move);
        int frames = 0;
        // The limit of 2000 frames, or 100 s, turns a creep that never arrives into a failed check
        // instead of an endless loop.
        while (!creep->getMoveFinished() && frames < 2000) {
            creep->update(dt);
            ++frames;
        }
        EXPECT_TRUE(creep->getMoveFinished());
        EXPECT_EQ(creep->getCurrentStateId(), MachineUnit::state_stop);
        // The creep may stop up to 3 units away plus the distance of one frame: at a velocity of
        // 40 that is 3 + 2 = 5.
        EXPECT_NEAR(creep->getPositionX(), 120.f, 3 + expected.velocity * dt);
        EXPECT_EQ(creep->getMover().getCurrentAngle(), 0u);

        const float duration = creep->getDeathDuration();
        EXPECT_GE(duration, 0.6f);
        EXPECT_LE(duration, 1.0f);
        creep->die();
        EXPECT_EQ(creep->getCurrentStateId(), MachineUnit::state_death);
        float elapsed = 0;
        while (_host.deaths.empty() && elapsed < 5) {
            // Both calls are needed: step runs the actions that fade the body, and update moves
            // the creep's own states on to the end of its death.
            step(1, dt);
            creep->update(dt);
            elapsed += dt;
        }
        EXPECT_EQ(_host.deaths, (std::vector<std::string>{name}));
        // Half a frame below allows for rounding in the sum, and two frames above for the frame in
        // which the end is noticed. A death of 0.6 s may thus be reported between 0.575 and 0.7 s.
        EXPECT_GE(elapsed, duration - dt / 2);
        EXPECT_LE(elapsed, duration + 2 * dt);
        EXPECT_EQ(body->getOpacity(), 0) << "the body has faded out by the end of the death";
        // Further updates after the end must not report the same death again.
        for (int frame = 0; frame < 10; ++frame) {
            creep->update(dt);
        }
        EXPECT_EQ(_host.deaths.size(), 1u);
        creep->removeFromParent();
    }
}

} // namespace
} // namespace sw::test
