#pragma once

#include "game/unit/Bullet.h"
#include "game/unit/UnitHost.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/battle/RecordingBattleHost.h"

#include <memory>
#include <string>
#include <vector>

namespace sw::test {

// A bullet whose event lists leave marks: a list made by `marking` sets the property "mark",
// which this bullet records in order.
class MarkingBullet : public Bullet {
public:
    using Pointer = IntrusivePtr<MarkingBullet>;
    static Pointer make(const std::string& path, Unit* shooter, Unit* target, float rotation,
                        const Point& start) {
        return makeAndInit<MarkingBullet>(path, shooter, target, rotation, start);
    }
    bool setProperty(const std::string& name, const std::string& value) override {
        if (name == "mark") {
            marks.push_back(value);
            return true;
        }
        return Bullet::setProperty(name, value);
    }
    int count(const std::string& mark) const;

    std::vector<std::string> marks;
};

// Stands between the units and the recording battle's board: every call is written down
// ("eraseUnit shell true") and then answered by the board.
struct ForwardingHost : UnitHost {
    GameBoard* board = nullptr;
    std::vector<std::string> calls;

    void addUnit(Unit& unit) override;
    void death(Unit& unit) override;
    bool eraseUnit(Unit& unit) override;
    Unit* getUnitByName(const std::string& name) override { return board->getUnitByName(name); }
    void applyDamageBySector(Unit& attacker) override;
    void createEffect(Unit& shooter, Unit& target, const std::string& effect) override;
    int count(const std::string& call) const;
};

// Bullets, shooters and targets built from descriptions this test writes into a resource root
// of its own, in a recording battle whose objects node sits off the origin.
class BulletTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void resetProcess() override;

    void write(const std::string& relative, const std::string& contents) const {
        _root.write(relative, contents);
    }
    // "<events>" with one list per name, each marking its own name.
    static std::string marking(const std::vector<std::string>& lists);
    // Descriptions are read once and cached, so every file written gets a name of its own.
    // ini/units/bullets/<name><n>.xml: a bullet with the readyfire → death → stop machine, death
    // lasting `death` seconds, the given root attributes and "on_die"/"on_die_finish" marks.
    // Returns its path.
    std::string writeBullet(const std::string& name, const std::string& attributes, float death = 0.5f) const;
    // ini/units/<name><n>.xml built as a unit and shown in the battle at `position`.
    Unit::Pointer unit(const std::string& name, const std::string& description, const Point& position);
    // A tower "gun" of level 2 dealing `damage`, at the origin.
    Unit::Pointer shooter(float damage = 5);
    // A unit "runner" of 100 health at `position`, with these parameters ("key:value").
    Unit::Pointer target(const Point& position, const std::vector<std::string>& params = {},
                         const std::string& extra = "");
    // Builds the bullet and hands it to the board, as a shooter does.
    MarkingBullet::Pointer fire(const std::string& path, Unit* from, Unit* at, const Point& start,
                                float rotation = 0);
    // Updates the bullet until it enters its death state; the frame it did (1-based), or 0
    // when it had not after `frames`.
    int flyUntilDeath(Bullet& bullet, float dt, int frames = 400);
    GameBoard& board() { return _battle->getGameBoard(); }
    Node& objects() { return *_battle->getObjects(); }
    std::vector<std::string> contentErrors() const;

    TempDir _root;
    TempDir _writable;
    LogCapture _log;
    std::unique_ptr<RecordingBattleHost> _battle;
    ForwardingHost _host;
    // Counted over the whole program: the cache outlives a test.
    static inline int _files = 0;
};

} // namespace sw::test
