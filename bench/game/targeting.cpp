// The board's target refresh, the bulk of a battle frame: direct-hit towers of radius 150
// holding one to three targets, standing beside a long road that winds across the map, and
// creeps spread along it, walking a point a frame. The time is that of one refresh; the
// goals for the whole frame are 0.17 ms at 40 towers × 200 creeps and 4 ms at 200 × 2000.
// "idle" towers stand off the map, beyond every creep: each one scans the whole board every
// frame, the refresh's worst case.
#include "GameReset.h"
#include "game/BattleHost.h"
#include "game/gameboard/GameBoard.h"
#include "nodes/Node.h"
#include "system/FileUtils.h"
#include "system/Random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

Point roadPoint(float along) {
    along = std::fmod(along, kRoadLength);
    const int pass = static_cast<int>(along / kPassLength);
    const float x = std::fmod(along, kPassLength);
    const float y = 80 + float(pass) * (kHeight - 160) / (kPasses - 1);
    return Point(pass % 2 == 0 ? 50 + x : kWidth - 50 - x, y);
}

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

constexpr char kDatabase[] = R"(<database><creeps><creep>0</creep>
    <health>1e9</health><armor>0</armor><electroResist>1</electroResist><velocity>60</velocity>
    <lifecost>1</lifecost></creeps></database>)";

const std::string kPack = SW_CONTENT_DIR;

constexpr char kTowers[] = R"(<towers><tower name="gun"><cost value="70"/><sell value="0.6"/>
    <minlevel value="0"/><availabledForBuild value="yes"/></tower></towers>)";

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr char kCreep[] = R"(<unit name="creep" unittype="creep"/>)";

// The tower cycle of the pack's direct-hit towers: each target handed over is news to it.
std::string towerDescription(int targets) {
    return R"(<unit name="gun" unittype="tower" radius="150" allowtargets="earth" maxtargets=")" +
           std::to_string(targets) + R"(">
    <machine_unit><transitions>
        <sleep seetarget="cocking"/><cocking ready="readyfire"/><readyfire charge="charging"/>
        <readyfire notarget="waittarget"/><charging ready="waittarget"/><waittarget seetarget="readyfire"/>
        <waittarget relax="relaxation"/><relaxation sleep="sleep"/></transitions>
    <params><state_cocking duration="0.25"/><state_readyfire delay="0.25" charge_volume="4"/>
        <state_charging duration="1"/><state_waittarget duration="0.5"/><state_relaxation duration="0.5"/>
    </params></machine_unit></unit>)";
}

class Battle {
public:
    Battle(int towers, int creeps, bool idle) {
        resetGame();
        char pattern[] = "/tmp/sw-bench-targeting-XXXXXX";
        _root = std::string(mkdtemp(pattern)) + "/";
        write("ini/my_mygearparams.xml", fileText(kPack + "ini/my_mygearparams.xml"));
        write("images/my_mysquare.png", fileText(kPack + "images/my_mysquare.png"));
        write("ini/my_mytowers.xml", kTowers);
        write("ini/my_mydatabase.xml", kDatabase);
        write("ini/units/creep.xml", kCreep);
        // The catalogue's tower needs its first level's file.
        write("ini/units/towers/my_mygun1.xml", towerDescription(1));
        for (int targets = 1; targets <= 3; ++targets) {
            write("ini/units/gun" + std::to_string(targets) + ".xml", towerDescription(targets));
        }
        FileUtils::instance().setResourceRoot(_root);
        FileUtils::instance().setWritablePath(_root);
        _host = std::make_unique<Host>();

        // Towers first, as a level's build order leaves them before the waves.
        for (int i = 0; i < towers; ++i) {
            Unit::Pointer tower = create("gun" + std::to_string(1 + i % 3) + ".xml");
            const float along = (float(i) + 0.5f) * kRoadLength / float(towers);
            const Point beside = roadPoint(along) + Point(0, i % 2 == 0 ? 45.f : -45.f);
            tower->setPosition(idle ? Point(beside.x, -400) : beside);
            board().addUnit(*tower);
        }
        for (int i = 0; i < creeps; ++i) {
            Unit::Pointer creep = create("creep.xml");
            _along.push_back(float(i) * kRoadLength / float(creeps) + random01() * 20);
            creep->setPosition(roadPoint(_along.back()));
            board().addUnit(*creep);
            _creeps.push_back(creep);
        }
    }
    ~Battle() {
        _creeps.clear();
        _host.reset();
        resetGame();
        std::filesystem::remove_all(_root);
    }

    GameBoard& board() { return _host->board; }

    // Every creep a point further along, round again at the road's end.
    void walk() {
        for (std::size_t i = 0; i < _creeps.size(); ++i) {
            _along[i] += 1;
            _creeps[i]->setPosition(roadPoint(_along[i]));
        }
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
    void write(const std::string& relative, const std::string& contents) const {
        const std::filesystem::path path = _root + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }

    std::string _root;
    std::unique_ptr<Host> _host;
    std::vector<Unit::Pointer> _creeps;
    std::vector<float> _along;
};

void BM_RefreshTargets(benchmark::State& state) {
    seedRandomness(7);
    const bool idle = state.range(2) != 0;
    Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), idle);
    battle.board().refreshTargetsForTowers();
    if ((battle.heldTargets() == 0) != idle) {
        state.SkipWithError(idle ? "an idle tower found a target" : "no tower found a target");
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
    state.counters["held"] = benchmark::Counter(double(held), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefreshTargets)
    ->ArgNames({"towers", "creeps", "idle"})
    ->Args({40, 200, 0})
    ->Args({200, 2000, 0})
    ->Args({40, 200, 1})
    ->Args({200, 2000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
