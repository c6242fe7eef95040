// The per-frame cost of bullets in flight among live shot effects. N bullets, half on a line
// (half of those steering after a moving target) and half on an arc, stand among the battle's
// objects and are updated once a frame as the board does; beside them, 500 shot effects made
// by the game's effect code last the whole run: electric and fire marks on burning targets,
// frost patches along the road round frost towers, and fire streams. A frame is the bullets'
// updates and one engine step, which runs the effects. "per_bullet" is the frame's time per
// bullet; the goal is 0.5 µs at N = 5 000. The runs without effects give the bullets' own
// share, BM_ShotEffects the effects' alone.
#include "GameReset.h"
#include "ImageManager.h"
#include "ScratchPack.h"
#include "core/Director.h"
#include "game/HeadlessBattle.h"
#include "game/effects/ShootsEffects.h"
#include "game/effects/ShootsEffectsIce.h"
#include "game/effects/ShootsEffectsMarks.h"
#include "game/effects/ShootsEffectsWildFire.h"
#include "game/unit/Bullet.h"
#include "game/unit/Unit.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "system/FileUtils.h"
#include "system/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sw;

constexpr float kFrame = 1.f / 60;
constexpr std::size_t kEffects = 500;
// The frost patches come first, up to this many; then the streams and fire marks below; the
// electric marks make up the rest.
constexpr std::size_t kFrostPatches = 100;
constexpr std::size_t kStreams = 10;
constexpr std::size_t kFireMarks = 150;
// Long enough for the lightning beams to go, the frost to fade in and the fire marks' flames
// (three seconds) to burn out: the run then measures a steady battle.
constexpr int kWarmUpFrames = 240;
constexpr float kRoadY = 300;
constexpr float kRoadEnd = 2000;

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
// Its patches stay for twice its slow time.
constexpr char kFrostTower[] = R"(<unit name="frost" unittype="tower" radius="150">
    <effects><positive velocityRate="0.5" velocityTime="1e6"/></effects></unit>)";
// Its hits leave electricity and fire that never run out on a target that is not updated.
constexpr char kZapper[] = R"(<unit name="zapper" unittype="tower"><effects>
    <positive damage="1" electroRate="1" electroTime="1e6" fireRate="1" fireTime="1e6"/></effects></unit>)";
constexpr char kTarget[] = R"(<unit name="runner" health="1e9"><paramcollection><body value="0x20"/>
    <random_bullet value="16x10"/><head value="0x30"/><bodysize value="30x40"/><bodycenter value="0x20"/>
    </paramcollection></unit>)";

// A battle without a level over a resource root of its own, which falls back on the built
// pack for the art the effects show.
class Range {
public:
    Range() {
        resetGame();
        _pack.write("ini/my_mydatabase.xml", "<database/>");
        _pack.write("ini/my_mytowers.xml", bench::kTowerCatalogue);
        _pack.write("ini/units/bullets/line.xml", kLine);
        _pack.write("ini/units/bullets/homing.xml", kHoming);
        _pack.write("ini/units/bullets/arc.xml", kArc);
        _pack.write("ini/units/towers/my_mygun1.xml", kShooter);
        _pack.write("ini/units/frost.xml", kFrostTower);
        _pack.write("ini/units/zapper.xml", kZapper);
        _pack.write("ini/units/runner.xml", kTarget);
        _pack.use();
        FileUtils::instance().setSearchPaths({"", SW_CONTENT_DIR});
        TextureCache::instance().setDeterministic(true);
        for (const char* atlas : {"gameother", "tesla_lighting"}) {
            ImageManager::shared().load_plist(std::string("images/") + atlas + ".plist", atlas);
        }
        _host = std::make_unique<HeadlessBattle>();
        // An earth road across the map, which the frost patches keep to.
        TripleRoute road;
        road.main = {RoutePoint(Point(0, kRoadY)), RoutePoint(Point(kRoadEnd, kRoadY))};
        _host->getGameBoard().setCreepsRoutes({road});

        shooter = unit("towers/my_mygun1.xml", Point(0, 0));
        near = unit("runner.xml", Point(400, 300));
        far = unit("runner.xml", Point(1e7f, 1e7f));
    }
    ~Range() {
        for (Bullet::Pointer& bullet : _bullets) {
            bullet->clear();
        }
        _bullets.clear();
        _units.clear();
        shooter = near = far = nullptr;
        _host.reset();
        resetGame();
    }

    // Half lines (half of those steering), half arcs; each stands among the objects.
    void fire(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const char* file = i % 4 == 0 ? "line.xml" : i % 4 == 1 ? "homing.xml" : "arc.xml";
            Unit* target = i % 4 < 2 ? far.ptr() : near.ptr();
            Bullet::Pointer bullet = Bullet::create(std::string("ini/units/bullets/") + file, shooter.ptr(),
                                                    target, 0, Point(0, 0));
            if (!bullet) {
                std::fprintf(stderr, "bench_bullets: no bullet from [%s]\n", file);
                std::abort();
            }
            _host->addObject(*bullet, bullet->getLocalZOrder());
            _bullets.push_back(bullet);
        }
    }

    // kEffects shot effects through the game's effect code, then the warm-up frames.
    void showEffects() {
        for (float x = 100; liveEffects() < kFrostPatches; x += 200) {
            if (x > kRoadEnd) {
                std::fprintf(stderr, "bench_bullets: the road holds too few frost patches\n");
                std::abort();
            }
            Unit::Pointer frost = unit("frost.xml", Point(x, kRoadY + 40));
            createShootsEffects(*_host, *frost, *near, "type:ice");
        }
        for (std::size_t i = 0; i < kStreams; ++i) {
            Unit::Pointer thrower = unit("zapper.xml", Point(100 + 120 * float(i), kRoadY - 150));
            createShootsEffects(*_host, *thrower, *near, "type:wildfire,offset:0x44,duration:1e6");
        }
        const Unit::Pointer zapper = unit("zapper.xml", Point(700, 500));
        // Every target carries an electric mark, the first ones a fire mark too.
        const std::size_t targets = kEffects - liveEffects() - kFireMarks;
        for (std::size_t i = 0; i < targets; ++i) {
            Unit::Pointer target =
                unit("runner.xml", Point(40 + float(i % 30) * 45, 100 + float(i / 30) * 30));
            target->applyDamage(zapper.ptr(), 1);
            createShootsEffects(*_host, *zapper, *target, "type:lighting,offset:0x56");
            if (i < kFireMarks) {
                createShootsEffects(*_host, *zapper, *target, "type:fire");
            }
        }
        // The lightning beams count until they go.
        for (int i = 0; i < kWarmUpFrames; ++i) {
            Director::getInstance()->stepFrame(kFrame);
        }
    }

    // The nodes among the objects that are no units.
    std::size_t liveEffects() const {
        const auto& children = _host->getObjects()->getChildren();
        return std::size_t(std::count_if(children.begin(), children.end(),
                                         [](Node* child) { return !dynamic_cast<Unit*>(child); }));
    }

    // The live effects of a kind.
    template <class Kind> double count() const {
        const auto& children = _host->getObjects()->getChildren();
        return double(std::count_if(children.begin(), children.end(),
                                    [](Node* child) { return dynamic_cast<Kind*>(child) != nullptr; }));
    }

    void frame() {
        for (const Bullet::Pointer& bullet : _bullets) {
            bullet->update(kFrame);
        }
        Director::getInstance()->stepFrame(kFrame);
    }

    bool allInFlight() const {
        return std::all_of(_bullets.begin(), _bullets.end(), [](const Bullet::Pointer& bullet) {
            return bullet->getCurrentStateId() == MachineUnit::state_readyfire;
        });
    }

    Unit::Pointer shooter;
    Unit::Pointer near;
    Unit::Pointer far;

private:
    Unit::Pointer unit(const char* file, const Point& position) {
        Unit::Pointer made = Unit::create("ini/units", file);
        if (!made) {
            std::fprintf(stderr, "bench_bullets: no unit from [%s]\n", file);
            std::abort();
        }
        made->setPosition(position);
        _host->addObject(*made, 1);
        _units.push_back(made);
        return made;
    }

    bench::ScratchPack _pack{"bullets"};
    std::unique_ptr<HeadlessBattle> _host;
    std::vector<Unit::Pointer> _units;
    std::vector<Bullet::Pointer> _bullets;
};

bool startEffects(benchmark::State& state, Range& range) {
    range.showEffects();
    if (range.liveEffects() != kEffects) {
        state.SkipWithError(("the warm-up left " + std::to_string(range.liveEffects()) + " effects").c_str());
        return false;
    }
    return true;
}

void BM_BulletsInFlight(benchmark::State& state) {
    seedRandomness(7);
    Range range;
    const auto count = static_cast<std::size_t>(state.range(0));
    if (state.range(1) != 0 && !startEffects(state, range)) {
        return;
    }
    range.fire(count);
    float phase = 0;
    for (auto _ : state) {
        // The homing bullets' target keeps moving, so their aim is recomputed every frame.
        phase += 1;
        range.far->setPosition(Point(1e7f + phase, 1e7f - phase));
        range.frame();
    }
    if (!range.allInFlight()) {
        state.SkipWithError("a bullet landed: the flights are meant to outlast the run");
        return;
    }
    if (state.range(1) != 0 && range.liveEffects() != kEffects) {
        state.SkipWithError("an effect went during the run");
        return;
    }
    state.counters["per_bullet"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletsInFlight)
    ->ArgNames({"bullets", "effects"})
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({1000, kEffects})
    ->Args({5000, kEffects});

// The engine step with the effects and no bullet.
void BM_ShotEffects(benchmark::State& state) {
    seedRandomness(7);
    Range range;
    if (!startEffects(state, range)) {
        return;
    }
    for (auto _ : state) {
        range.frame();
    }
    if (range.liveEffects() != kEffects) {
        state.SkipWithError("an effect went during the run");
        return;
    }
    state.counters["frost"] = range.count<ShootsEffectsIce>();
    state.counters["streams"] = range.count<ShootsEffectsWildFire>();
    state.counters["fire_marks"] = range.count<ShootsEffectsFire>();
    state.counters["electric_marks"] = range.count<ShootsEffectsElectro>() - range.count<ShootsEffectsFire>();
}
BENCHMARK(BM_ShotEffects)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
