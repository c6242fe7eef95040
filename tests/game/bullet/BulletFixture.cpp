/*
 * Gives the bullet tests a battle to fly in and builders for the units they need. The builders
 * write XML descriptions below the test's resource root and create units from them; fire() hands a
 * bullet to the current UnitHost, and flyUntilDeath() moves it frame by frame. That host is a
 * ForwardingHost, which notes each call as text and passes it to the real board, so a test can
 * check both the calls and their effect. SetUp() installs it once the battle exists, and
 * TearDown() removes it before the battle goes.
 */
#include "BulletFixture.h"

#include "GameReset.h"
#include "common.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace sw::test {

int MarkingBullet::count(const std::string& mark) const {
    return int(std::count(marks.begin(), marks.end(), mark));
}

// Noted before it is passed on, so calls that the board makes back into this host appear after it
// in the list. The board pointer has to be set by then, as it is used unchecked.
void ForwardingHost::addUnit(Unit& unit) {
    calls.push_back("addUnit " + unit.getName());
    board->addUnit(unit);
}

void ForwardingHost::death(Unit& unit) {
    calls.push_back("death " + unit.getName());
    board->death(unit);
}

// Noted after the board has answered, because the result is part of the text. The name is read
// after the erasure too, so the caller has to keep the unit alive across the call.
bool ForwardingHost::eraseUnit(Unit& unit) {
    const bool erased = board->eraseUnit(unit);
    calls.push_back("eraseUnit " + unit.getName() + (erased ? " true" : " false"));
    return erased;
}

void ForwardingHost::applyDamageBySector(Unit& attacker) {
    calls.push_back("applyDamageBySector " + attacker.getName());
    board->applyDamageBySector(attacker);
}

void ForwardingHost::createEffect(Unit& shooter, Unit& target, const std::string& effect) {
    calls.push_back("createEffect " + shooter.getName() + ">" + target.getName() + " " + effect);
    board->createEffect(shooter, target, effect);
}

int ForwardingHost::count(const std::string& call) const {
    return int(std::count(calls.begin(), calls.end(), call));
}

void BulletTest::SetUp() {
    EngineTest::SetUp();
    FileUtils::instance().setResourceRoot(_root.path());
    FileUtils::instance().setWritablePath(_writable.path());
    setDeviceLanguageOverride("en");
    // Units take their equipment by name: the pack's gear catalogue leaves them as described.
    std::ifstream gears(std::string(SW_SOURCE_DIR) + "/content/ini/my_mygearparams.xml");
    write("ini/my_mygearparams.xml", std::string(std::istreambuf_iterator<char>(gears), {}));
    write("ini/my_mydatabase.xml", "<database/>");
    _battle = std::make_unique<RecordingBattleHost>();
    // Moves the object layer off the origin, so positions in the layer and outside it differ by
    // (40, 25) and mixing them up shows in the results.
    _battle->getObjects()->setPosition(Point(40, 25));
    // Set before the host becomes current, since its calls go straight through this pointer.
    _host.board = &_battle->getGameBoard();
    UnitHost::setCurrent(&_host);
}

void BulletTest::TearDown() {
    // The host points at the battle's board, so it stops being current before the battle is
    // destroyed.
    UnitHost::setCurrent(nullptr);
    _battle.reset();
    setDeviceLanguageOverride("");
    EngineTest::TearDown();
}

void BulletTest::resetProcess() {
    resetGame();
}

// Builds an events block in which each named list sets the property mark to its own name, so a
// list that runs can be recognised by its mark.
std::string BulletTest::marking(const std::vector<std::string>& lists) {
    std::string text = "<events>";
    for (const std::string& name : lists) {
        text += "<list name=\"" + name + "\"><setproperty property=\"mark\" value=\"" + name + "\"/></list>";
    }
    return text + "</events>";
}

std::string BulletTest::writeBullet(const std::string& name, const std::string& attributes,
                                    float death) const {
    // The counter gives each description a file of its own, even when a test uses a name twice:
    // shell at count 3 becomes shell3.xml.
    const std::string path = "ini/units/bullets/" + name + toStr(++_files) + ".xml";
    write(path, "<unit name=\"" + name + "\" " + attributes +
                    R"(><machine_unit start_state="readyfire"><transitions><readyfire die="death"/>)"
                    R"(<death stop="stop"/></transitions><params><state_death duration=")" +
                    toStr(death) + R"("/></params></machine_unit>)" + marking({"on_die", "on_die_finish"}) +
                    "</unit>");
    return path;
}

Unit::Pointer BulletTest::unit(const std::string& name, const std::string& description,
                               const Point& position) {
    const std::string file = name + toStr(++_files) + ".xml";
    write("ini/units/" + file, description);
    Unit::Pointer made = Unit::create("ini/units", file);
    // A description that makes no unit gives null, which is returned as it is. A unit that is made
    // joins the object layer directly, without an addUnit call.
    if (made) {
        made->setPosition(position);
        objects().addChild(made.ptr());
    }
    return made;
}

Unit::Pointer BulletTest::shooter(float damage) {
    return unit("gun",
                R"(<unit name="gun" unittype="tower" level="2" maxlevel="3"><effects><positive damage=")" +
                    toStr(damage) + R"("/></effects></unit>)",
                Point(0, 0));
}

Unit::Pointer BulletTest::target(const Point& position, const std::vector<std::string>& params,
                                 const std::string& extra) {
    std::string paramText;
    for (const std::string& pair : params) {
        // Each entry has the form name:value and is split at its first colon, so a value may hold
        // further colons. Without a colon the whole text would become both name and value.
        const std::size_t colon = pair.find(':');
        paramText += "<" + pair.substr(0, colon) + " value=\"" + pair.substr(colon + 1) + "\"/>";
    }
    return unit("runner",
                R"(<unit name="runner" health="100"><paramcollection>)" + paramText + "</paramcollection>" +
                    extra + "</unit>",
                position);
}

MarkingBullet::Pointer BulletTest::fire(const std::string& path, Unit* from, Unit* at, const Point& start,
                                        float rotation) {
    MarkingBullet::Pointer bullet = MarkingBullet::make(path, from, at, rotation, start);
    if (bullet) {
        UnitHost::add(*bullet);
    }
    return bullet;
}

// Returns the number, counted from 1, of the update after which the bullet is in its death state,
// or 0 if that does not happen within the given frames. With dt 0.25 a result of 4 means about one
// second of flight.
int BulletTest::flyUntilDeath(Bullet& bullet, float dt, int frames) {
    for (int frame = 1; frame <= frames; ++frame) {
        bullet.update(dt);
        if (bullet.getCurrentStateId() == MachineUnit::state_death) {
            return frame;
        }
    }
    return 0;
}

std::vector<std::string> BulletTest::contentErrors() const {
    std::vector<std::string> found;
    for (const std::string& line : _log.lines()) {
        if (line.find("E/content") != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

} // namespace sw::test
