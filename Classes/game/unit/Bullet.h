#pragma once

#include "game/unit/Unit.h"

#include <string>

namespace sw {

// A projectile fired by a unit at one target: it flies a line or an arc toward an aim point
// on the target, resolves the hit on arrival with the shooter's damage block as it is at that
// moment, and leaves the board by itself when its death state ends, hit or miss.
class Bullet : public Unit {
public:
    using Pointer = IntrusivePtr<Bullet>;

    enum class Trajectory { line, parabolic };

    // An arc given no height of its own rises this high.
    static constexpr float kDefaultParabolicHeight = 200;
    // The drawing order a stuck bullet takes in the target.
    static constexpr int kStuckZOrder = -10;

    // Null when the description at `path` cannot be read. The rotation is in degrees.
    static Pointer create(const std::string& path, Unit* shooter, Unit* target, float rotation,
                          const Point& start);

    using Unit::init;
    bool init(const std::string& path, Unit* shooter, Unit* target, float rotation, const Point& start);

    // The six attributes of a bullet; every other goes to the unit.
    bool setProperty(const std::string& name, const std::string& value) override;
    // Releases shooter and target, nothing else: a bullet holds no other unit.
    void clear() override;
    // A kill by the bullet is its shooter's.
    void incFrag() override;
    bool isBullet() const override { return true; }

    Trajectory getTrajectory() const { return _trajectory; }
    float getParabolicHeight() const { return _parabolicHeight; }
    float getParabolicDuration() const { return _parabolicDuration; }
    bool getSteering() const { return _steering; }
    const std::string& getBodyPart() const { return _bodyPart; }
    bool getStuck() const { return _stuck; }

    // Null once released (after a hit, at the end of the death state, or by clear()).
    Unit* getShooter() const { return _shooter.ptr(); }
    Unit* getTargetUnit() const { return _targetUnit.ptr(); }
    const Point& getStartPosition() const { return _start; }
    // The body part's offset plus this bullet's share of the target's spread.
    const Point& getAimOffset() const { return _aimOffset; }
    // Where the bullet flies: the target's position plus the aim offset, taken when first
    // needed and again every frame when steering.
    const Point& getAimPoint();
    float getElapsed() const { return _elapsed; }

protected:
    // A bullet fires nothing, whatever type its shooter gives it.
    void on_shoot(int index) override {}
    void readyfire_update(float dt) override;
    void on_die() override;
    void on_die_finish() override;

private:
    void refreshAimPoint();
    // The offset of the target's body part alone, without the spread.
    Point bodyPartOffset() const;
    void place(const Point& position);
    // Into the target's "bullet_node" (or the target), where it stays on screen.
    void stick();
    void releaseUnits();

    Trajectory _trajectory = Trajectory::line;
    // A trajectory that is neither "line" nor "parabolic", reported once the file is read.
    std::string _unknownTrajectory;
    float _parabolicHeight = 0;
    float _parabolicDuration = 0;
    bool _parabolicDurationGiven = false;
    bool _steering = false;
    std::string _bodyPart;
    bool _stuck = false;

    Unit::Pointer _shooter;
    Unit::Pointer _targetUnit;
    Point _start;
    Point _aimOffset;
    Point _aimPoint;
    bool _aimComputed = false;
    float _elapsed = 0;
    bool _finished = false;
};

} // namespace sw
