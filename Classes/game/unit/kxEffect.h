#pragma once

#include <string>

namespace pugi {
class xml_node;
}

namespace sw {

class Node;

// A unit's damage and status block: what its hits deal (attack parameters), what it resists,
// and the damage over time and slow it suffers now.
class kxEffect {
public:
    // `owner` names the unit in diagnostics; it may be null.
    explicit kxEffect(const Node* owner = nullptr) : _owner(owner) {}

    // The "effects" element: the attack parameters and resistances from "positive", the
    // current status from "negative", each attribute with its default when left out.
    void load(const pugi::xml_node& element);
    // The whole block but the owner.
    void copyFrom(const kxEffect& other);

    // Takes a hit's elemental part and slow from `damager`: the accumulators add up, while
    // damage over time and slows keep the strongest rate and the longest time. Rolls one
    // critical hit for the damage-over-time rate.
    void applyEffects(const kxEffect& damager);
    // The direct damage of a hit from `damager` after armour, with a critical roll of its own.
    float computeDamage(const kxEffect& damager) const;
    // Counts the damage-over-time and slow times down; when the damage over time has run
    // out, the accumulators start again from 0.
    void update(float dt);

    float getDamage() const { return _damage; }
    void setDamage(float value) { _damage = value; }
    float getArmor() const { return _armor; }
    void setArmor(float value) { _armor = value; }
    float getCrit() const { return _crit; }
    void setCrit(float value) { _crit = value; }
    float getCritvalue() const { return _critvalue; }
    void setCritvalue(float value) { _critvalue = value; }
    float getFireRate() const { return _fireRate; }
    void setFireRate(float value) { _fireRate = value; }
    float getFireTime() const { return _fireTime; }
    void setFireTime(float value) { _fireTime = value; }
    float getIceRate() const { return _iceRate; }
    void setIceRate(float value) { _iceRate = value; }
    float getIceTime() const { return _iceTime; }
    void setIceTime(float value) { _iceTime = value; }
    float getElectroRate() const { return _electroRate; }
    void setElectroRate(float value) { _electroRate = value; }
    float getElectroTime() const { return _electroTime; }
    void setElectroTime(float value) { _electroTime = value; }
    float getVelocityRate() const { return _velocityRate; }
    void setVelocityRate(float value) { _velocityRate = value; }
    float getVelocityTime() const { return _velocityTime; }
    void setVelocityTime(float value) { _velocityTime = value; }
    float getFireResist() const { return _fireResist; }
    void setFireResist(float value) { _fireResist = value; }
    float getIceResist() const { return _iceResist; }
    void setIceResist(float value) { _iceResist = value; }
    float getElectroResist() const { return _electroResist; }
    void setElectroResist(float value) { _electroResist = value; }
    float getMoveResist() const { return _moveResist; }
    void setMoveResist(float value) { _moveResist = value; }

    float getVelocityMoveRate() const { return _velocityMoveRate; }
    void setVelocityMoveRate(float value) { _velocityMoveRate = value; }
    float getVelocityMoveTimeLeft() const { return _velocityMoveTimeLeft; }
    void setVelocityMoveTimeLeft(float value) { _velocityMoveTimeLeft = value; }
    float getExtendedDamageRate() const { return _extendedDamageRate; }
    void setExtendedDamageRate(float value) { _extendedDamageRate = value; }
    float getExtendedDamageTimeLeft() const { return _extendedDamageTimeLeft; }
    void setExtendedDamageTimeLeft(float value) { _extendedDamageTimeLeft = value; }

    float getFireAccumulator() const { return _fireAccumulator; }
    float getIceAccumulator() const { return _iceAccumulator; }
    float getElectroAccumulator() const { return _electroAccumulator; }

private:
    // A resistance divides what comes in; one that is not a positive finite number would
    // give infinite or NaN damage, so it is reported once per unit and field and read as 1.
    float resist(float value, const char* field) const;

    const Node* _owner = nullptr;

    float _damage = 0;
    float _armor = 0;
    float _crit = 0;
    float _critvalue = 1;
    float _fireRate = 0;
    float _fireTime = 0;
    float _iceRate = 0;
    float _iceTime = 0;
    float _electroRate = 0;
    float _electroTime = 0;
    float _velocityRate = 1;
    // 1 until an "effects" element is read, where leaving it out means 0.
    float _velocityTime = 1;
    float _fireResist = 1;
    float _iceResist = 1;
    float _electroResist = 1;
    float _moveResist = 1;

    float _velocityMoveRate = 1;
    float _velocityMoveTimeLeft = 0;
    float _extendedDamageRate = 0;
    float _extendedDamageTimeLeft = 0;

    float _fireAccumulator = 0;
    float _iceAccumulator = 0;
    float _electroAccumulator = 0;
};

} // namespace sw
