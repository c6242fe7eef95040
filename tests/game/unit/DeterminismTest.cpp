// A minute of a small battle, replayed from a seed: three direct-hit towers against forty
// creeps of four kinds on three lanes. Every frame folds every unit's visible state into one
// FNV-1a hash, which must not depend on the run, the compiler or the sanitizers. This file is
// built with -ffp-contract=off, as the game is: its range test feeds the hash.
#include "UnitFixture.h"

#include "game/unit/UnitWithFadeEffects.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace sw::test {
namespace {

// Each list has one value per creep, in the order of the numbers 0 to 3: tank, number 2, lines up
// with health 150, armour 30, electroResist 2 and velocity 40.
constexpr char kDatabase[] = R"(<database>
    <creeps><runner>0</runner><walker>1</walker><tank>2</tank><skimmer>3</skimmer>
      <health>30 60 150 40</health><armor>0 10 30 0</armor><electroResist>1 1 2 0.5</electroResist>
      <velocity>70 45 40 55</velocity><lifecost>1 1 3 2</lifecost></creeps>
    </database>)";

// Towers fire volleys while they hold a target and recharge between them.
constexpr char kTowerMachine[] = R"(<machine_unit><transitions>
      <sleep seetarget="readyfire"/><readyfire notarget="sleep"/><readyfire charge="charging"/>
      <charging ready="readyfire"/></transitions>%PARAMS%</machine_unit>)";

// Pieces of XML that SetUp() splices into one unit file per tower: attributes go on the unit
// element, positive into its effects, and params takes the place of %PARAMS%. The position is not
// in the file; run() sets it once the tower exists.
struct TowerKind {
    const char* name;
    const char* attributes;
    const char* positive;
    const char* params;
    Point position;
};

// The order counts, as towers choose targets, fire and enter the hash in it. Each position reaches
// all three lanes before any jitter: "direct" at y 190 is 120, 90 and 60 px from the lanes at y
// 70, 100 and 130, the first of them exactly its radius.
const TowerKind kTowers[] = {
    {"direct", R"(radius="120" maxtargets="1")",
     R"(damage="12" crit="0.25" critvalue="2" fireRate="4" fireTime="1.5")",
     R"(<params><state_readyfire delay="0.4" charge_volume="3"/><state_charging duration="0.7"/></params>)",
     Point(150, 190)},
    {"frost", R"(radius="110" maxtargets="1")",
     R"(damage="5" iceRate="3" iceTime="2" velocityRate="0.5" velocityTime="1.25")",
     R"(<params><state_readyfire delay="0.3" charge_volume="2"/><state_charging duration="0.9"/></params>)",
     Point(360, 260)},
    {"spark", R"(radius="130" maxtargets="2")", R"(damage="7" electroRate="6" electroTime="1")",
     R"(<params><state_readyfire delay="0.6" charge_volume="4"/><state_charging duration="1.1"/></params>)",
     Point(520, 330)},
};

struct CreepKind {
    const char* name;
    const char* attributes;
    const char* positive;
};

// Creep n takes kind n % 4 and lane n % 3, so twelve creeps in a row cover each pairing once, and
// forty creeps make ten of each kind. Reordering the kinds changes the hash.
const CreepKind kCreeps[] = {
    {"runner", "", ""},
    {"walker", R"(color_fire="FF8000")", R"(fireResist="1")"},
    {"tank", "", R"(moveResist="2" fireResist="2")"},
    {"skimmer", R"(unitlayer="sky")", R"(iceResist="0.5")"},
};

// Walkers, with four facings; death lasts half a second.
constexpr char kCreepMachine[] = R"(<machine_unit><transitions>
      <sleep move="move"/><sleep die="death"/><move stop="stop"/><move die="death"/>
      <stop move="move"/><stop die="death"/><death stop="stop"/></transitions>
      <params><state_death duration="0.5"/></params></machine_unit>
    <mover><params><allowangles value="0,90,180,270"/><thresold value="46"/></params></mover>)";

// Replaces the first occurrence only. The key must be in the text, since std::string::replace
// throws std::out_of_range at the npos that a failed find returns. The text comes by value, so the
// shared template stays as it is.
std::string replaced(std::string text, const std::string& key, const std::string& value) {
    text.replace(text.find(key), key.size(), value);
    return text;
}

// The three lanes: along, down and along again, 30 px apart.
Route lane(int index) {
    // Index 0, 1 or 2 shifts the lane by -30, 0 or 30 px. Lane 2 runs (-20, 130), (330, 130),
    // (330, 430), (720, 430). What the shift adds to the first stretch it takes from the last, so
    // each lane is 1040 px long.
    const float o = 30.f * static_cast<float>(index - 1);
    return Route{RoutePoint(Point(-20, 100 + o)), RoutePoint(Point(300 + o, 100 + o)),
                 RoutePoint(Point(300 + o, 400 + o)), RoutePoint(Point(720, 400 + o))};
}

// 64-bit FNV-1a, starting from its standard offset basis. A word goes in byte by byte, lowest
// first, by shifts and not through memory, so the byte order of the machine does not matter. The
// order of the words does.
struct Fnv1a {
    std::uint64_t value = 14695981039346656037ull;
    void add(std::uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            value ^= (word >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
    // Hashes the bits, not a rounded value, so a difference in the last place shows. With this
    // overload beside the integer one, a plain int argument would be ambiguous, hence the casts in
    // run().
    void add(float number) { add(std::bit_cast<std::uint32_t>(number)); }
};

// The board of this test: towers and creeps in order of creation, and the deaths the units
// report. A unit it discards is cleared, which may leave "death" once more.
class Board : public UnitHost {
public:
    void addUnit(Unit&) override {}
    // Only notes the unit. A death may be reported while run() is looping over the creeps, and
    // taking one out there would invalidate the loop; settle() does it afterwards.
    void death(Unit& unit) override { _dead.push_back(&unit); }
    bool eraseUnit(Unit&) override { return false; }
    Unit* getUnitByName(const std::string&) override { return nullptr; }
    void applyDamageBySector(Unit&) override {}
    void createEffect(Unit&, Unit&, const std::string&) override {}

    std::vector<Unit::Pointer> towers;
    std::vector<Unit::Pointer> creeps;
    int arrived = 0;
    int killed = 0;

    // The first creeps within range, alive, in board order; told to the tower only when
    // they change.
    void target(Unit& tower) {
        Unit::Targets chosen;
        for (const Unit::Pointer& creep : creeps) {
            if (chosen.size() == tower.getMaxTargets()) {
                break;
            }
            const Point d = creep->getPosition() - tower.getPosition();
            const float r = tower.getRadius();
            // Compares squares, which needs no root and counts a creep exactly on the edge as in
            // range.
            if (creep->getCurrentHealth() > 0 && d.x * d.x + d.y * d.y <= r * r) {
                chosen.push_back(creep);
            }
        }
        // The lists are compared in order, and that order is the board's, so the same creeps give
        // an equal list from frame to frame.
        if (chosen != tower.get_targets()) {
            tower.capture_targets(chosen);
        }
    }

    // Creeps with no health start dying; those whose death ended or whose route ended leave.
    void settle() {
        for (const Unit::Pointer& creep : creeps) {
            // The state alone is not enough: the machine lets "death" pass on to "stop", so a
            // creep whose death was just reported may be in another state with its health still at
            // 0. Looking in _dead keeps it from dying twice.
            if (creep->getCurrentHealth() <= 0 && creep->getCurrentStateId() != MachineUnit::state_death &&
                std::find(_dead.begin(), _dead.end(), creep.ptr()) == _dead.end()) {
                creep->die();
            }
        }
        std::vector<Unit::Pointer> staying;
        std::vector<Unit::Pointer> leaving;
        for (const Unit::Pointer& creep : creeps) {
            // Death is looked at before arrival, so a creep that has done both in one frame counts
            // once, as killed.
            const bool dead = std::find(_dead.begin(), _dead.end(), creep.ptr()) != _dead.end();
            if (dead || creep->getMoveFinished()) {
                (dead ? killed : arrived) += 1;
                leaving.push_back(creep);
            } else {
                staying.push_back(creep);
            }
        }
        // The remaining creeps keep their order, which targeting and the hash rely on.
        creeps = staying;
        for (const Unit::Pointer& creep : leaving) {
            for (const Unit::Pointer& tower : towers) {
                // Towers let go of the creep before it is cleared, so that none still aims at a
                // unit that has left the board.
                tower->remove_target(creep.ptr());
            }
            creep->stopAllLoopedSounds();
            creep->clear();
        }
        // Must come last: clear() above may report a death again. A pointer left here would
        // outlive its creep and could match a new one created at the same address.
        _dead.clear();
    }

    // Clears the units while the lists still hold them, then empties the lists; _dead goes last
    // because clearing may add to it. Call it while this board is still the current host.
    void discardAll() {
        for (const Unit::Pointer& unit : towers) {
            unit->clear();
        }
        for (const Unit::Pointer& unit : creeps) {
            unit->clear();
        }
        towers.clear();
        creeps.clear();
        _dead.clear();
    }

private:
    // Not owned, and valid only until the end of settle(), where the lists of creeps still keep
    // these units alive.
    std::vector<Unit*> _dead;
};

// What one run leaves to compare. An early return gives all zeros, which fails the checks for
// kills, arrivals and the hash; frags are summed over the towers alone.
struct Outcome {
    std::uint64_t hash = 0;
    int arrived = 0;
    int killed = 0;
    unsigned frags = 0;
};

class Determinism : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        write("ini/my_mydatabase.xml", kDatabase);
        for (const TowerKind& kind : kTowers) {
            write(std::string("ini/units/") + kind.name + ".xml",
                  std::string("<unit name=\"") + kind.name + "\" unittype=\"other\" " + kind.attributes +
                      "><effects><positive " + kind.positive + "/></effects>" +
                      replaced(kTowerMachine, "%PARAMS%", kind.params) + "</unit>");
        }
        for (const CreepKind& kind : kCreeps) {
            write(std::string("ini/units/") + kind.name + ".xml",
                  std::string("<unit name=\"") + kind.name + "\" unittype=\"creep\" lifecost=\"1\" " +
                      kind.attributes + "><effects><positive " + kind.positive + "/></effects>" +
                      kCreepMachine + "</unit>");
        }
    }

    Outcome run(std::uint64_t seed) {
        // Comes before any unit is created, so that every draw of the run, even one made during
        // loading, follows from the seed.
        seedRandomness(seed);
        Board board;
        // The fixture's recording host comes back on every way out.
        struct Installed {
            Installed(UnitHost* host, UnitHost* after) : _after(after) { UnitHost::setCurrent(host); }
            ~Installed() { UnitHost::setCurrent(_after); }
            // Installed is declared after the board and so destroyed before it: the current host
            // never points at a dead board.
            UnitHost* _after;
        } installed(&board, &_host);
        for (const TowerKind& kind : kTowers) {
            Unit::Pointer tower = Unit::create("ini/units", std::string(kind.name) + ".xml");
            // An ASSERT macro returns nothing and cannot be used in a function with a result, so
            // the check is followed by a return of its own.
            EXPECT_TRUE(tower) << kind.name;
            if (!tower) {
                return {};
            }
            tower->setPosition(kind.position);
            board.towers.push_back(tower);
        }
        constexpr float kFrame = 1.f / 60;
        constexpr int kCreepCount = 40;
        constexpr int kReleaseFrames = 30;
        Fnv1a hash;
        int released = 0;
        // 3600 steps of 1/60 s make the minute. The step is fixed, with no clock involved.
        for (int frame = 0; frame < 3600; ++frame) {
            // Creep n enters at frame 30 n, one every half second; the last, number 39, at frame
            // 1170, or 19.5 s.
            if (released < kCreepCount && frame == released * kReleaseFrames) {
                const CreepKind& kind = kCreeps[released % 4];
                Unit::Pointer creep =
                    UnitWithFadeEffects::create("ini/units", std::string(kind.name) + ".xml");
                EXPECT_TRUE(creep) << kind.name;
                if (!creep) {
                    return {};
                }
                creep->getMover().setRoute(lane(released % 3));
                creep->move();
                board.creeps.push_back(creep);
                ++released;
            }
            // All towers choose before any of them fires, so each choice rests on the same health
            // and positions. Then towers act, creeps move and settle() clears up; swapping these
            // loops changes the hash.
            for (const Unit::Pointer& tower : board.towers) {
                board.target(*tower);
            }
            for (const Unit::Pointer& tower : board.towers) {
                tower->update(kFrame);
            }
            for (const Unit::Pointer& creep : board.creeps) {
                creep->update(kFrame);
            }
            board.settle();
            // Taken after settle(), so a creep that left in this frame is no longer hashed. Towers
            // come first, then creeps in board order.
            for (const auto* units : {&board.towers, &board.creeps}) {
                for (const Unit::Pointer& unit : *units) {
                    hash.add(unit->getPosition().x);
                    hash.add(unit->getPosition().y);
                    hash.add(unit->getCurrentHealth());
                    hash.add(std::uint32_t(unit->getFrags()));
                    hash.add(std::uint32_t(unit->getCurrentStateId()));
                    hash.add(std::uint32_t(unit->getMover().getCurrentAngle()));
                    const Color3B colour = unit->getColor();
                    hash.add(std::uint32_t(colour.r) | std::uint32_t(colour.g) << 8 |
                             std::uint32_t(colour.b) << 16);
                }
            }
            // The count marks how many creeps the frame held, so a departure shows even apart from
            // the units' own words.
            hash.add(std::uint32_t(board.creeps.size()));
        }
        Outcome outcome{hash.value, board.arrived, board.killed, 0};
        for (const Unit::Pointer& tower : board.towers) {
            outcome.frags += tower->getFrags();
        }
        // The outcome is read first, as this empties the list of towers that the frags come from.
        board.discardAll();
        return outcome;
    }
};

// The committed value is what seed 7 gives; any change to a formula, a draw or the order of
// the frame changes it.
constexpr std::uint64_t kGolden = 0x144daf33caa96dcbull;

TEST_F(Determinism, SeededBattleReplaysToTheGoldenHash) {
    const Outcome first = run(7);
    // The battle is a real one: creeps die, others get through.
    EXPECT_GT(first.killed, 0);
    EXPECT_GT(first.arrived, 0);
    // A creep still walking or dying after the last frame is in neither count and would make the
    // sum fall short of 40.
    EXPECT_EQ(first.killed + first.arrived, 40) << "every creep has left the board within the minute";
    EXPECT_GT(first.frags, 0u);
    EXPECT_EQ(first.hash, kGolden) << std::hex << "0x" << first.hash;

    // The same seed again, with whatever the first run left in global state: anything that leaks
    // from one battle into the next shows here as another hash.
    const Outcome second = run(7);
    EXPECT_EQ(second.hash, first.hash) << "a second run in the same process";
    EXPECT_EQ(second.killed, first.killed);

    EXPECT_NE(run(8).hash, first.hash) << "another seed jitters the routes and rolls other criticals";
}

} // namespace
} // namespace sw::test
