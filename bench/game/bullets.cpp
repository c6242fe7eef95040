// The per-frame cost of bullets in flight: N bullets, half on a line (half of those steering
// after a moving target) and half on an arc, each updated once a frame as the board does.
// "per_bullet" is the time of one bullet's update; the goal is 0.5 µs at N = 5 000. Shot
// effect nodes are not part of this benchmark.
#include "GameReset.h"
#include "game/unit/Bullet.h"
#include "game/unit/Unit.h"
#include "system/FileUtils.h"
#include "system/Random.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace sw;

const std::string kPack = SW_CONTENT_DIR;

// Flights that outlast any run: the line bullets' target is far off, the arcs take days.
constexpr char kMachine[] = R"(<machine_unit start_state="readyfire"><transitions><readyfire die="death"/>
    <death stop="stop"/></transitions><params><state_death duration="0.5"/></params></machine_unit>)";

const std::string kLine =
    std::string(R"(<unit name="rocket" radius="12" velocity="300" bodypart="body" stuck="yes">)") + kMachine +
    "</unit>";
const std::string kHoming =
    std::string(R"(<unit name="rocket_homing" radius="12" velocity="300" bodypart="body" steering="yes">)") +
    kMachine + "</unit>";
const std::string kArc =
    std::string(
        R"(<unit name="mortarshell" radius="50" trajectory="parabolic" parabolicduration="1e6" unitlayer="sky">)") +
    kMachine + "</unit>";

constexpr char kShooter[] =
    R"(<unit name="gun" unittype="tower" level="1"><effects><positive damage="1"/></effects>
    <machine_unit><params><state_readyfire delay="0.5" charge_volume="1"/></params></machine_unit></unit>)";
constexpr char kTarget[] = R"(<unit name="runner" health="1e9"><paramcollection><body value="0x20"/>
    <random_bullet value="16x10"/></paramcollection></unit>)";

constexpr char kTowers[] = R"(<towers><tower name="gun"><cost value="70"/><sell value="0.6"/>
    <minlevel value="0"/><availabledForBuild value="yes"/></tower></towers>)";

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Range {
public:
    Range() {
        resetGame();
        char pattern[] = "/tmp/sw-bench-bullets-XXXXXX";
        _root = std::string(mkdtemp(pattern)) + "/";
        write("ini/my_mygearparams.xml", fileText(kPack + "ini/my_mygearparams.xml"));
        write("images/my_mysquare.png", fileText(kPack + "images/my_mysquare.png"));
        write("ini/my_mydatabase.xml", "<database/>");
        write("ini/my_mytowers.xml", kTowers);
        write("ini/units/bullets/line.xml", kLine);
        write("ini/units/bullets/homing.xml", kHoming);
        write("ini/units/bullets/arc.xml", kArc);
        write("ini/units/towers/my_mygun1.xml", kShooter);
        write("ini/units/runner.xml", kTarget);
        FileUtils::instance().setResourceRoot(_root);
        FileUtils::instance().setWritablePath(_root);
        shooter = unit("towers/my_mygun1.xml");
        near = unit("runner.xml");
        far = unit("runner.xml");
        shooter->setPosition(Point(0, 0));
        near->setPosition(Point(400, 300));
        far->setPosition(Point(1e7f, 1e7f));
    }
    ~Range() {
        for (Bullet::Pointer& bullet : bullets) {
            bullet->clear();
        }
        bullets.clear();
        shooter = near = far = nullptr;
        resetGame();
        std::filesystem::remove_all(_root);
    }

    void fire(const char* file, Unit* target) {
        Bullet::Pointer bullet =
            Bullet::create(std::string("ini/units/bullets/") + file, shooter.ptr(), target, 0, Point(0, 0));
        if (!bullet) {
            std::fprintf(stderr, "bench_bullets: no bullet from [%s]\n", file);
            std::abort();
        }
        bullets.push_back(bullet);
    }

    Unit::Pointer shooter;
    Unit::Pointer near;
    Unit::Pointer far;
    std::vector<Bullet::Pointer> bullets;

private:
    Unit::Pointer unit(const char* file) {
        Unit::Pointer made = Unit::create("ini/units", file);
        if (!made) {
            std::fprintf(stderr, "bench_bullets: no unit from [%s]\n", file);
            std::abort();
        }
        return made;
    }
    void write(const std::string& relative, const std::string& contents) const {
        const std::filesystem::path path = _root + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }

    std::string _root;
};

void BM_BulletsInFlight(benchmark::State& state) {
    seedRandomness(7);
    Range range;
    const auto count = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < count; ++i) {
        switch (i % 4) {
        case 0:
            range.fire("line.xml", range.far.ptr());
            break;
        case 1:
            range.fire("homing.xml", range.far.ptr());
            break;
        default:
            range.fire("arc.xml", range.near.ptr());
            break;
        }
    }
    float phase = 0;
    for (auto _ : state) {
        // The homing bullets' target keeps moving, so their aim is recomputed every frame.
        phase += 1;
        range.far->setPosition(Point(1e7f + phase, 1e7f - phase));
        for (const Bullet::Pointer& bullet : range.bullets) {
            bullet->update(1.f / 60);
        }
    }
    for (const Bullet::Pointer& bullet : range.bullets) {
        if (bullet->getCurrentStateId() != MachineUnit::state_readyfire) {
            state.SkipWithError("a bullet landed: the flights are meant to outlast the run");
            return;
        }
    }
    state.counters["per_bullet"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletsInFlight)->Arg(1000)->Arg(5000);

} // namespace

BENCHMARK_MAIN();
