// The per-frame cost of a creep's update: the mover alone on a 40-point route with eight
// facing directions; the elemental tint of a burning, slowed creep with its effect block
// counting down; a plain unit walking the route with rotation events placing its bar; and
// creeps with their tint, half of them burning and slowed, under fire from N/20 towers.
// "per_unit" is the time of one unit's update. The goal for a whole creep update is 1 µs at
// N = 5 000, growing linearly with N.
#include "GameReset.h"
#include "ScratchPack.h"
#include "game/unit/ElementalTint.h"
#include "game/unit/Mover.h"
#include "game/unit/Unit.h"
#include "game/unit/UnitHost.h"
#include "game/unit/UnitWithFadeEffects.h"
#include "game/unit/kxEffect.h"
#include "system/Random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace sw;

Route zigzag() {
    Route route;
    for (int i = 0; i < 40; ++i) {
        route.emplace_back(Point(40.f * i, i % 2 == 0 ? 100.f : 400.f + 10.f * i));
    }
    return route;
}

// Counts the shot effects the towers ask for; the rest of the battle is not there.
struct CountingHost : UnitHost {
    long effects = 0;
    void addUnit(Unit&) override {}
    void death(Unit&) override {}
    bool eraseUnit(Unit&) override { return false; }
    Unit* getUnitByName(const std::string&) override { return nullptr; }
    void applyDamageBySector(Unit&) override {}
    void createEffect(Unit&, Unit&, const std::string&) override { ++effects; }
};

// Eight facings, each rotation placing the health bar for that facing. Health and speed are
// the database row's.
std::string creepDescription(const std::string& name, const std::string& attributes) {
    std::string events = "<events>";
    for (int angle = 0; angle < 360; angle += 45) {
        events += "<list name=\"on_rotate" + std::to_string(angle) +
                  "\"><setproperty target=\"health_indicator\" property=\"pos\" value=\"" +
                  std::to_string(angle / 45 - 4) + "x30\"/></list>";
    }
    events += R"(<list name="on_rotate_l"/><list name="on_rotate_r"/></events>)";
    return std::string("<unit name=\"") + name + "\" unittype=\"creep\" " + attributes + ">" +
           bench::kEightFacings + bench::kWalker + events + "</unit>";
}

const std::string kTower =
    std::string(R"(<unit name="gun" unittype="tower" level="1" maxlevel="1" radius="200" maxtargets="1">
    <effects><positive damage="1"/></effects>)") +
    bench::kTowerCycle + "</unit>";

constexpr char kDatabase[] = R"(<database><creeps><plain>0</plain><creep>1</creep>
    <health>1e9 1e9</health><armor>0 0</armor><electroResist>1 1</electroResist><velocity>60 60</velocity>
    <lifecost>1 1</lifecost></creeps></database>)";

constexpr char kFlame[] = R"(<unit name="flame"><effects>
    <positive fireRate="5" fireTime="1e9" iceRate="2" iceTime="1e9" velocityRate="0.5" velocityTime="1e9"/>
    </effects></unit>)";

// A resource root of its own, holding the pack's gear catalogue and bar image, a one-tower
// catalogue, a database whose creeps outlive any benchmark, and the descriptions above.
class Battle {
public:
    Battle() {
        resetGame();
        _pack.copyFromPack("ini/my_mygearparams.xml");
        _pack.copyFromPack("images/my_mysquare.png");
        _pack.write("ini/my_mytowers.xml", bench::kTowerCatalogue);
        _pack.write("ini/my_mydatabase.xml", kDatabase);
        _pack.write("ini/units/my_myplain.xml", creepDescription("plain", ""));
        _pack.write("ini/units/my_mycreep.xml",
                    creepDescription("creep", R"(color_fire="FF4000" color_ice="4080FF")"));
        _pack.write("ini/units/towers/my_mygun1.xml", kTower);
        _pack.write("ini/units/my_myflame.xml", kFlame);
        _pack.use();
        UnitHost::setCurrent(&host);
    }
    ~Battle() {
        for (Unit::Pointer& unit : _units) {
            unit->clear();
        }
        _units.clear();
        UnitHost::setCurrent(nullptr);
        resetGame();
    }

    template <class T> T* add(const char* file, const char* directory = "ini/units") {
        IntrusivePtr<T> unit = makeAndInit<T>(directory, file);
        if (!unit) {
            std::fprintf(stderr, "bench_unit_update: no unit from [%s]\n", file);
            std::abort();
        }
        _units.emplace_back(unit.ptr());
        return unit.ptr();
    }
    // Starts the unit on the route, `offset` seconds into it, so the crowd is spread out.
    void walk(Unit& unit, float offset) {
        unit.getMover().setRoute(route);
        unit.move();
        unit.getMover().update(offset);
    }
    // Sends units that arrived round the route again, as new waves would.
    void rewalk(Unit& unit) {
        if (unit.getMoveFinished()) {
            walk(unit, 0);
        }
    }

    CountingHost host;
    const Route route = zigzag();

private:
    bench::ScratchPack _pack{"units"};
    std::vector<Unit::Pointer> _units;
};

void perUnit(benchmark::State& state, std::size_t units) {
    state.counters["per_unit"] = benchmark::Counter(
        double(units), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainUnitUpdate(benchmark::State& state) {
    seedRandomness(7);
    Battle battle;
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Unit*> units;
    for (std::size_t i = 0; i < count; ++i) {
        units.push_back(battle.add<Unit>("my_myplain.xml"));
        battle.walk(*units.back(), float(i % 200));
    }
    if (units[0]->getCurrentStateId() != MachineUnit::state_move || units[0]->getDirection() == -1) {
        state.SkipWithError("the units do not walk or never turned");
        return;
    }
    for (auto _ : state) {
        for (Unit* unit : units) {
            unit->update(1.f / 60);
            battle.rewalk(*unit);
        }
    }
    perUnit(state, count);
}
BENCHMARK(BM_PlainUnitUpdate)->Arg(1000)->Arg(5000);

// Every creep and every tower is updated each frame; the time is given per creep.
void BM_CreepWithTintUnderFire(benchmark::State& state) {
    seedRandomness(7);
    Battle battle;
    const auto count = static_cast<std::size_t>(state.range(0));
    Unit* flame = battle.add<Unit>("my_myflame.xml");
    std::vector<UnitWithFadeEffects*> creeps;
    for (std::size_t i = 0; i < count; ++i) {
        creeps.push_back(battle.add<UnitWithFadeEffects>("my_mycreep.xml"));
        battle.walk(*creeps.back(), float(i % 200));
        if (i % 2 == 0) {
            creeps.back()->applyDamage(flame, 1);
        }
    }
    std::vector<Unit*> towers;
    for (std::size_t i = 0; i < count / 20; ++i) {
        towers.push_back(battle.add<Unit>("my_mygun1.xml", "ini/units/towers"));
        towers.back()->setPosition(Point(40.f * float(i % 40), 250));
    }
    // The board captures each tower's target every frame, which keeps the reference graph
    // cycling through "waittarget" back to "readyfire".
    std::vector<Unit::Targets> targets;
    for (std::size_t i = 0; i < towers.size(); ++i) {
        targets.push_back({creeps[i * 20]});
    }
    unsigned colours = 0;
    // Tower i joins the fight on frame `i % 120`, so the two-second cycles are spread out
    // rather than all in step.
    auto frame = [&](int number) {
        for (UnitWithFadeEffects* creep : creeps) {
            creep->update(1.f / 60);
            colours += creep->getDisplayedColor().g;
            battle.rewalk(*creep);
        }
        for (std::size_t i = 0; i < towers.size(); ++i) {
            if (number >= int(i % 120)) {
                towers[i]->capture_targets(targets[i]);
                towers[i]->update(1.f / 60);
            }
        }
    };
    // Three seconds for every tower to wind up and fire; without hits or a placed bar the
    // figure would measure less than it says.
    for (int i = 0; i < 180; ++i) {
        frame(i);
    }
    if (battle.host.effects == 0 || creeps[0]->getIndicator()->getPosition() == Point()) {
        state.SkipWithError("the towers never hit or the bar was never placed");
        return;
    }
    battle.host.effects = 0;
    for (auto _ : state) {
        frame(180);
    }
    benchmark::DoNotOptimize(colours);
    state.counters["hits"] =
        benchmark::Counter(double(battle.host.effects), benchmark::Counter::kAvgIterations);
    perUnit(state, count);
}
BENCHMARK(BM_CreepWithTintUnderFire)->Arg(1000)->Arg(5000);

void BM_MoverUpdate(benchmark::State& state) {
    seedRandomness(7);
    const Route route = zigzag();
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Mover> movers(count);
    long positions = 0;
    for (Mover& mover : movers) {
        mover.setAllowAngles({0, 45, 90, 135, 180, 225, 270, 315});
        mover.setAngleThresold(23);
        mover.setVelocity(60);
        mover.setOnChangePosition([&positions](const Point&) { ++positions; });
        mover.setOnFinish([&mover, &route] { mover.setRoute(route); });
        mover.setRoute(route);
    }
    for (auto _ : state) {
        for (Mover& mover : movers) {
            mover.update(1.f / 60);
        }
    }
    benchmark::DoNotOptimize(positions);
    perUnit(state, count);
}
BENCHMARK(BM_MoverUpdate)->Arg(1000)->Arg(5000);

void BM_BurningCreepEffects(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    kxEffect fireAndIce;
    fireAndIce.setFireRate(5);
    fireAndIce.setFireTime(1e9f);
    fireAndIce.setIceRate(2);
    fireAndIce.setIceTime(1e9f);
    fireAndIce.setVelocityRate(0.5f);
    fireAndIce.setVelocityTime(1e9f);
    std::vector<kxEffect> effects(count);
    std::vector<ElementalTint> tints(count);
    for (std::size_t i = 0; i < count; i += 2) {
        effects[i].applyEffects(fireAndIce);
    }
    unsigned colours = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            effects[i].update(1.f / 60);
            colours += tints[i].update(1.f / 60, effects[i]).g;
        }
    }
    benchmark::DoNotOptimize(colours);
    perUnit(state, count);
}
BENCHMARK(BM_BurningCreepEffects)->Arg(1000)->Arg(5000);

} // namespace

BENCHMARK_MAIN();
