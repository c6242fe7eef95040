#pragma once

#include "IntrusivePtr.h"
#include "base/Geometry.h"
#include "nodes/Sprite.h"

#include <map>
#include <vector>

namespace sw {

class Unit;

// Frost on the ground round a shooter: patches on rings about it, kept where they lie near a
// route that ground creeps use. A patch fades in after a second, stays for twice the shooter's
// slow time and fades out over its last second. A shooter that still has patches refreshes
// them instead of laying new ones.
class ShootsEffectsIce : public Sprite {
public:
    using Pointer = IntrusivePtr<ShootsEffectsIce>;
    // Each shooter's live patches, by the shooter's object id. A patch drops its entry when it
    // goes and when it is destroyed; an emptied list is dropped with it.
    using Registry = std::map<int, std::vector<ShootsEffectsIce*>>;
    static Registry s_patches;

    static constexpr float kRingStep = 40;
    static constexpr float kRouteDistance = 35;
    static constexpr float kSquash = 1.5f;
    static constexpr int kZOrder = -9999;
    static constexpr uint8_t kOpacity = 200;
    static constexpr float kFadeDelay = 1;
    static constexpr float kFadeTime = 0.5f;

    // The new patches; none when the shooter's patches were only refreshed, or no ring point
    // lies near a route.
    static std::vector<Pointer> create(Unit& shooter);

    // The ring points round `center` within `radius`, squashed into the ground's perspective;
    // draws the first ring's radius and each ring's start angle.
    static std::vector<Point> ringPoints(const Point& center, float radius);
    // Near a sea route, or failing that an earth route, of the running battle.
    static bool isNearRoute(const Point& point);
    // How long the shooter's patches stay: twice its slow time.
    static float durationFor(const Unit& shooter);

    // Starts the patch's time again, for `duration` seconds.
    void refresh(float duration);
    float getElapsed() const { return _elapsed; }
    float getDuration() const { return _duration; }
    int getShooterId() const { return _shooterId; }

    void update(float dt) override;

    ShootsEffectsIce() = default;
    ~ShootsEffectsIce() override;

private:
    using Sprite::init;
    bool init(int shooterId, const Point& position, float duration);
    void drop();

    int _shooterId = -1;
    bool _registered = false;
    float _elapsed = 0;
    float _duration = 0;
};

} // namespace sw
