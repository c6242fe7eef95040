// A battle frame on a synthetic board: direct-hit towers of radius 150 holding one to three
// targets, standing beside a long road that winds across the map, and creeps spread along it
// walking their routes. BM_BoardFrame times the board's whole update (targets, every unit's
// update, deaths and arrivals), with the goals 0.17 ms at 40 towers × 200 creeps and 4 ms at
// 200 × 2000; BM_RefreshTargets times the target refresh alone on the same boards, the
// targeting's share of the frame. "idle" towers stand off the map, beyond every creep: each
// one scans the whole board every frame, the refresh's worst case.
#include "GameReset.h"
#include "ScratchPack.h"
#include "game/BattleHost.h"
#include "game/gameboard/GameBoard.h"
#include "nodes/Node.h"
#include "support/ScoreCounter.h"
#include "system/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sw;

constexpr float kWidth = 1366;
constexpr float kHeight = 768;
// Five passes across the map, joined at alternate ends.
constexpr int kPasses = 5;
constexpr float kPassLength = kWidth - 100;
constexpr float kRoadLength = kPasses * kPassLength;
constexpr float kFrame = 1.f / 60;
// Every run is this many frames, half a minute of battle; the creeps' routes outlast it.
constexpr int kFrames = 1800;
constexpr int kLaps = 2;

Point roadPoint(float along) {
    along = std::fmod(along, kRoadLength);
    const int pass = static_cast<int>(along / kPassLength);
    const float x = std::fmod(along, kPassLength);
    const float y = 80 + float(pass) * (kHeight - 160) / (kPasses - 1);
    return Point(pass % 2 == 0 ? 50 + x : kWidth - 50 - x, y);
}

// The creeps' loop: the road's passes end to end, then back to its start round the map's
// edge, so the crowd along the road stays as thick as it starts.
class Loop {
public:
    Loop() {
        for (int pass = 0; pass < kPasses; ++pass) {
            _corners.push_back(roadPoint(float(pass) * kPassLength));
            _corners.push_back(roadPoint(float(pass) * kPassLength + kPassLength - 0.01f));
        }
        const Point end = _corners.back();
        const Point start = _corners.front();
        for (const Point& corner :
             {Point(kWidth - 20, end.y), Point(kWidth - 20, 20), Point(20, 20), Point(20, start.y)}) {
            _corners.push_back(corner);
        }
        _starts.push_back(0);
        for (std::size_t i = 0; i < _corners.size(); ++i) {
            _starts.push_back(_starts.back() + _corners[i].distance(_corners[(i + 1) % _corners.size()]));
        }
    }

    float length() const { return _starts.back(); }

    // The point `along` the loop, and the route on from there.
    Point point(float along) const {
        const std::size_t edge = edgeAt(along);
        const Point& a = _corners[edge];
        const Point& b = _corners[(edge + 1) % _corners.size()];
        return a + (b - a) * ((along - _starts[edge]) / (_starts[edge + 1] - _starts[edge]));
    }
    Route route(float along) const {
        Route route;
        const std::size_t first = edgeAt(along) + 1;
        for (std::size_t i = first; i < first + kLaps * _corners.size(); ++i) {
            route.emplace_back(_corners[i % _corners.size()]);
        }
        return route;
    }

private:
    std::size_t edgeAt(float along) const {
        const auto next = std::upper_bound(_starts.begin(), _starts.end(), along);
        return std::size_t(next - _starts.begin()) - 1;
    }

    std::vector<Point> _corners;
    // Where each edge starts along the loop, and the loop's length last.
    std::vector<float> _starts;
};

// A battle layer that answers the game area and shows nothing.
class Host : public BattleHost {
public:
    Host() : _objects(Node::create()) { setCurrent(this); }
    ~Host() override { setCurrent(nullptr); }

    GameBoard& getGameBoard() override { return board; }
    void loadLevel(int, const pugi::xml_node&) override {}
    void startGame() override {}
    void addTowerPlace(const TowerPlaseDef&) override {}
    void excludeTower(const std::string&) override {}
    void addObject(Node&, int) override {}
    void removeObject(Node&) override {}
    void onCreateUnit(Unit&) override {}
    void onDeathUnit(Unit&) override {}
    void onDeathCanceled(Unit&) override {}
    void onPlayerDamaged() override {}
    void onStartGame() override {}
    void onStartWave(const WaveInfo&) override {}
    void onWaveFinished() override {}
    void onFinishGame(const FinishLevelParams&) override {}
    bool isLevelFinishedAllowed() override { return true; }
    void createRoutesMarkers(const Route&, UnitLayer) override {}
    void createIconForWave(const Route&, const WaveInfo&, UnitLayer, const std::vector<std::string>&,
                           float) override {}
    Size getGameArea() const override { return Size(kWidth, kHeight); }
    Node* getObjects() override { return _objects.ptr(); }
    TowerPlace* getSelectedTowerPlaces() override { return nullptr; }
    void eraseTowerPlace(TowerPlace&) override {}
    void createSubMoneyNode(int, const Point&) override {}
    std::vector<IntrusivePtr<Node>> getDecorations(const std::string&) override { return {}; }
    void runDelayed(float, std::function<void()>) override {}
    void createEffect(Unit&, Unit&, const std::string&) override {}

    GameBoard board;

private:
    IntrusivePtr<Node> _objects;
};

// Enough health for every hit of a run, and little enough that a float still counts each one.
constexpr float kCreepHealth = 1e6f;
constexpr char kDatabase[] = R"(<database><creeps><creep>0</creep>
    <health>1e6</health><armor>0</armor><electroResist>1</electroResist><velocity>60</velocity>
    <lifecost>1</lifecost></creeps></database>)";

// Moves along its route as a wave creep does, facing one of eight directions.
const std::string kCreep = std::string(R"(<unit name="creep" unittype="creep">)") + bench::kEightFacings +
                           bench::kWalker + "</unit>";

std::string towerDescription(int targets) {
    return R"(<unit name="gun" unittype="tower" radius="150" allowtargets="earth" maxtargets=")" +
           std::to_string(targets) + R"("><effects><positive damage="1"/></effects>)" + bench::kTowerCycle +
           "</unit>";
}

class Battle {
public:
    Battle(int towers, int creeps, bool idle) {
        resetGame();
        _pack.copyFromPack("ini/my_mygearparams.xml");
        _pack.copyFromPack("images/my_mysquare.png");
        _pack.write("ini/my_mytowers.xml", bench::kTowerCatalogue);
        _pack.write("ini/my_mydatabase.xml", kDatabase);
        _pack.write("ini/units/my_mycreep.xml", kCreep);
        // The catalogue's tower needs its first level's file.
        _pack.write("ini/units/towers/my_mygun1.xml", towerDescription(1));
        for (int targets = 1; targets <= 3; ++targets) {
            _pack.write("ini/units/gun" + std::to_string(targets) + ".xml", towerDescription(targets));
        }
        _pack.use();
        _host = std::make_unique<Host>();

        // Towers first, as a level's build order leaves them before the waves.
        for (int i = 0; i < towers; ++i) {
            Unit::Pointer tower = create("gun" + std::to_string(1 + i % 3) + ".xml");
            const float along = (float(i) + 0.5f) * kRoadLength / float(towers);
            const Point beside = roadPoint(along) + Point(0, i % 2 == 0 ? 45.f : -45.f);
            tower->setPosition(idle ? Point(beside.x, -400) : beside);
            board().addUnit(*tower);
        }
        // Creeps as a spawner hands them on: on a route, from a point of it.
        const Loop loop;
        for (int i = 0; i < creeps; ++i) {
            const float along =
                std::fmod(float(i) * loop.length() / float(creeps) + random01() * 20, loop.length());
            board().createCreep("creep", loop.route(along), loop.point(along), 0, 1);
        }
        const std::vector<Unit::Pointer>& units = board().getUnits();
        _creeps.assign(units.begin() + towers, units.end());
        if (_creeps.size() != std::size_t(creeps)) {
            std::fprintf(stderr, "bench_targeting: %zu creeps made of %d\n", _creeps.size(), creeps);
            std::abort();
        }
        _units = units.size();
        // A battle under way: its first wave has started and lives are left.
        ScoreCounter::shared().setMoney(currency::kLives, 20, false);
        board().onStartWave(WaveInfo());
    }
    ~Battle() {
        _creeps.clear();
        _host.reset();
        resetGame();
    }

    GameBoard& board() { return _host->board; }
    const GameBoard& board() const { return _host->board; }

    // Every creep one frame further on its route, as its own update moves it.
    void walk() {
        for (const Unit::Pointer& creep : _creeps) {
            creep->getMover().update(kFrame);
        }
    }

    // The board holds every tower and creep it started with, each creep still walks, and the
    // battle goes on.
    bool intact() const {
        const auto walking = [](const Unit::Pointer& creep) { return !creep->getMoveFinished(); };
        return board().getUnits().size() == _units && !board().getIsGameFinished() &&
               board().getDying().empty() && std::all_of(_creeps.begin(), _creeps.end(), walking);
    }

    // The health the creeps have lost.
    double damage() const {
        double lost = 0;
        for (const Unit::Pointer& creep : _creeps) {
            lost += kCreepHealth - creep->getCurrentHealth();
        }
        return lost;
    }

    // Targets held over the board's towers.
    std::size_t heldTargets() const {
        std::size_t held = 0;
        for (const Unit::Pointer& unit : _host->board.getUnits()) {
            held += unit->get_targets().size();
        }
        return held;
    }

private:
    Unit::Pointer create(const std::string& file) {
        Unit::Pointer unit = Unit::create("ini/units/", file);
        if (!unit) {
            std::fprintf(stderr, "bench_targeting: no unit from [%s]\n", file.c_str());
            std::abort();
        }
        return unit;
    }

    bench::ScratchPack _pack{"targeting"};
    std::unique_ptr<Host> _host;
    std::vector<Unit::Pointer> _creeps;
    std::size_t _units = 0;
};

// The first refresh hands every tower targets unless the towers stand idle.
bool startTargets(benchmark::State& state, Battle& battle, bool idle) {
    battle.board().refreshTargetsForTowers();
    if ((battle.heldTargets() == 0) != idle) {
        state.SkipWithError(idle ? "an idle tower found a target" : "no tower found a target");
        return false;
    }
    return true;
}

void finish(benchmark::State& state, const Battle& battle, std::size_t held) {
    if (!battle.intact()) {
        state.SkipWithError(
            "a creep died, stopped or arrived, or the battle ended: the board changed in the run");
        return;
    }
    state.counters["held"] = benchmark::Counter(double(held), benchmark::Counter::kAvgIterations);
}

void BM_RefreshTargets(benchmark::State& state) {
    seedRandomness(7);
    const bool idle = state.range(2) != 0;
    Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), idle);
    if (!startTargets(state, battle, idle)) {
        return;
    }
    std::size_t held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.walk();
        state.ResumeTiming();
        battle.board().refreshTargetsForTowers();
        state.PauseTiming();
        held += battle.heldTargets();
        state.ResumeTiming();
    }
    finish(state, battle, held);
}
BENCHMARK(BM_RefreshTargets)
    ->ArgNames({"towers", "creeps", "idle"})
    ->Args({40, 200, 0})
    ->Args({200, 2000, 0})
    ->Args({40, 200, 1})
    ->Args({200, 2000, 1})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

// The towers fire (a direct hit each, no bullets) and the creeps walk on their own.
void BM_BoardFrame(benchmark::State& state) {
    seedRandomness(7);
    Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    if (!startTargets(state, battle, false)) {
        return;
    }
    std::size_t held = 0;
    for (auto _ : state) {
        battle.board().update(kFrame);
        state.PauseTiming();
        held += battle.heldTargets();
        state.ResumeTiming();
    }
    if (battle.damage() == 0) {
        state.SkipWithError("no tower hit");
        return;
    }
    state.counters["damage"] = benchmark::Counter(battle.damage(), benchmark::Counter::kAvgIterations);
    finish(state, battle, held);
}
BENCHMARK(BM_BoardFrame)
    ->ArgNames({"towers", "creeps"})
    ->Args({40, 200})
    ->Args({200, 2000})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
