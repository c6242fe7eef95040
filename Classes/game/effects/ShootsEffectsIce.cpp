/*
 * Lays patches of frost round a shooter and keeps them there while it goes on shooting. create()
 * either refreshes the patches registered for the shooter or builds new ones from the ringPoints()
 * that pass isNearRoute(). Each patch enters itself in s_patches in init(), ages in update() and
 * leaves the registry through drop().
 */
#include "game/effects/ShootsEffectsIce.h"

#include "GeometryUtils.h"
#include "ImageManager.h"
#include "actions/ColorActions.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "game/BattleHost.h"
#include "game/effects/ShootsEffects.h"
#include "game/gameboard/GameBoard.h"
#include "game/unit/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace sw {

ShootsEffectsIce::Registry ShootsEffectsIce::s_patches;

namespace {

bool nearRouteOfLayer(const GameBoard::Routes& routes, const Point& point, UnitLayer layer) {
    return std::any_of(routes.begin(), routes.end(), [&](const TripleRoute& route) {
        return route.type == layer && checkPointOnRoute(point, route, ShootsEffectsIce::kRouteDistance);
    });
}

} // namespace

float ShootsEffectsIce::durationFor(const Unit& shooter) {
    return 2 * shooter.getEffect().getVelocityTime();
}

std::vector<Point> ShootsEffectsIce::ringPoints(const Point& center, float radius) {
    std::vector<Point> kept;
    std::vector<Point> ring;
    // Rings are 40 points apart and stay strictly inside the radius: starting at 40 with a radius
    // of 100 gives rings at 40 and 80.
    for (float rho = kRingStep * random(0, 1); rho < radius; rho += kRingStep) {
        // Points sit about 40 apart along the ring: 6 at radius 40, 12 at radius 80. Rings under
        // about 12.7 yield at most one point and are skipped, which also keeps a zero count out of
        // the division below.
        const int count = int(2 * std::numbers::pi_v<float> * rho / kRingStep);
        if (count <= 1) {
            continue;
        }
        computePointsByRadius(ring, rho, count, random(0, 1) * 360 / float(count));
        for (Point point : ring) {
            point.y /= kSquash;
            kept.push_back(center + point);
        }
    }
    return kept;
}

bool ShootsEffectsIce::isNearRoute(const Point& point) {
    // With no running battle there are no routes, so no point qualifies.
    BattleHost* battle = BattleHost::current();
    if (!battle) {
        return false;
    }
    const GameBoard::Routes& routes = battle->getGameBoard().getCreepsRoutes();
    return nearRouteOfLayer(routes, point, UnitLayer::sea) ||
           nearRouteOfLayer(routes, point, UnitLayer::earth);
}

std::vector<ShootsEffectsIce::Pointer> ShootsEffectsIce::create(Unit& shooter) {
    const float duration = durationFor(shooter);
    const int shooterId = shooter.getObjectId();
    const auto found = s_patches.find(shooterId);
    if (found != s_patches.end() && !found->second.empty()) {
        // Copy: the list is the registry's own.
        const std::vector<ShootsEffectsIce*> patches = found->second;
        for (ShootsEffectsIce* patch : patches) {
            patch->refresh(duration);
        }
        return {};
    }
    std::vector<Point> points = ringPoints(shooter.getPosition(), shooter.getRadius());
    std::erase_if(points, [](const Point& point) { return !isNearRoute(point); });
    std::vector<Pointer> made;
    for (const Point& point : points) {
        Pointer patch = make_intrusive<ShootsEffectsIce>();
        // A patch whose init() fails is left out, and its reference ends with the loop pass.
        if (patch->init(shooterId, point, duration)) {
            made.push_back(patch);
        }
    }
    return made;
}

bool ShootsEffectsIce::init(int shooterId, const Point& position, float duration) {
    if (!Sprite::init()) {
        return false;
    }
    const std::string name = "gameother::ice" + std::to_string(lrand48() % 3 + 1) + ".png";
    // The manager logs a picture it cannot find and gives an empty sprite.
    const IntrusivePtr<Sprite> picture = ImageManager::sprite(name);
    // A sprite frame is preferred over a whole texture. With neither, the patch shows nothing but
    // is still registered and timed.
    if (picture->getSpriteFrame()) {
        setSpriteFrame(picture->getSpriteFrame());
    } else if (picture->getTexture()) {
        setTexture(picture->getTexture());
    }
    _shooterId = shooterId;
    _duration = duration;
    // The registry holds a plain pointer and does not keep the patch alive, so drop() must take it
    // out before the patch is destroyed.
    s_patches[shooterId].push_back(this);
    _registered = true;
    setPosition(position);
    setLocalZOrder(kZOrder);
    setOpacity(0);
    runAction(Sequence::create({DelayTime::create(kFadeDelay), FadeTo::create(kFadeTime, kOpacity)}));
    scheduleUpdate();
    return true;
}

ShootsEffectsIce::~ShootsEffectsIce() {
    drop();
}

// Runs from update() and again from the destructor; the flag makes the second call do nothing. The
// entry may already be gone if the registry was cleared meanwhile.
void ShootsEffectsIce::drop() {
    if (!_registered) {
        return;
    }
    _registered = false;
    const auto found = s_patches.find(_shooterId);
    if (found == s_patches.end()) {
        return;
    }
    std::erase(found->second, this);
    if (found->second.empty()) {
        s_patches.erase(found);
    }
}

void ShootsEffectsIce::refresh(float duration) {
    // update() leaves the opacity alone for the next 1.5 seconds, and the fade-in action is not
    // run again.
    _elapsed = 0;
    _duration = duration;
}

void ShootsEffectsIce::update(float dt) {
    _elapsed += dt;
    // Up to 1.5 seconds the fade-in action controls the opacity; writing it here earlier would
    // fight that action. After that, a duration of 6 gives 200 until second 5, then 100 at 5.5.
    // The lower clamp keeps the value from going negative past the end.
    if (_elapsed > kFadeDelay + kFadeTime) {
        const float level = std::clamp(std::min(_duration - _elapsed, 1.0f), 0.0f, 1.0f);
        setOpacity(uint8_t(std::lround(level * kOpacity)));
    }
    if (_elapsed > _duration) {
        // The node outlives its removal until the end of the frame, so it is unregistered first;
        // otherwise create() could refresh a finished patch instead of laying new ones.
        drop();
        removeEffectNode(*this);
    }
}

} // namespace sw
