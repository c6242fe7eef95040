#pragma once

#include "game/unit/UnitDesant.h"

#include <string>
#include <vector>

namespace sw {

// The player's walking guard: sent along the creep routes by a tap, it regenerates while it
// stands and revives after its death duration with full health, keeping its base.
class Hero : public UnitDesant {
public:
    using Pointer = IntrusivePtr<Hero>;
    using Path = std::vector<Point>;

    // The machine event pushed when the hero revives.
    static constexpr FiniteState::Tag event_live = 100;
    // A point is on a route closer than this to its main lane.
    static constexpr float kRouteWidth = 50;

    static Pointer create(const std::string& directory, const std::string& file);

    using UnitDesant::init;
    bool init(const std::string& directory, const std::string& file, Unit* previous);
    bool setProperty(const std::string& name, const std::string& value) override;
    bool loadXmlEntity(const std::string& name, const pugi::xml_node& element) override;

    // Over the running battle's routes; false without a battle.
    bool moveTo(const Point& point);
    // Sends the hero along at most two of the routes' main lanes to the point. True when a
    // path was found: the base becomes the point and the hero walks. Otherwise nothing changes.
    bool moveTo(const Point& point, const std::vector<TripleRoute>& routes);
    // The main-lane points from the one nearest a toward the one nearest b, the latter
    // excluded; empty unless both lie on the route.
    static Path checkRoute(const TripleRoute& route, const Point& a, const Point& b);

    const std::string& getSkill() const { return _skill; }
    float getRegeneration() const { return _regeneration; }
    float getDeathTime() const { return _deathTime; }
    // The path the last successful moveTo gave the mover, before the mover's jitter.
    const Path& getPath() const { return _path; }

protected:
    void stop_update(float dt) override;
    void die_update(float dt) override;
    void on_die() override;
    void on_die_finish() override;

private:
    void lockHealth();
    void unlockHealth();
    float fullHealth() const { return getDefaultHealth() * getRate(); }

    float _regeneration = 0;
    std::string _skill;
    float _deathTime = 0;
    Path _path;
    bool _healthLocked = false;
    bool _finishingDeath = false;
};

} // namespace sw
