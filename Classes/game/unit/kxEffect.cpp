/*
 * Keeps a unit's combat numbers in two groups: what it deals and resists, read from "positive",
 * and what it currently suffers, read from "negative". A hit calls computeDamage and applyEffects
 * on the victim's object with the damager's as argument; applyEffects feeds the suffered group,
 * and update counts its timers down.
 */
#include "game/unit/kxEffect.h"

#include "common.h"
#include "nodes/Node.h"
#include "support/support.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

float read(const pugi::xml_node& element, const char* name, float fallback) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? strToFloat(attribute.as_string()) : fallback;
}

} // namespace

void kxEffect::load(const pugi::xml_node& element) {
    // A missing child gives an empty pugixml node without attributes, so every field falls back to
    // its default. Loading therefore resets the whole block and does not merge.
    const pugi::xml_node positive = element.child("positive");
    _damage = read(positive, "damage", 0);
    _armor = read(positive, "armor", 0);
    _crit = read(positive, "crit", 0);
    _critvalue = read(positive, "critvalue", 1);
    _fireRate = read(positive, "fireRate", 0);
    _fireTime = read(positive, "fireTime", 0);
    _iceRate = read(positive, "iceRate", 0);
    _iceTime = read(positive, "iceTime", 0);
    _electroRate = read(positive, "electroRate", 0);
    _electroTime = read(positive, "electroTime", 0);
    _velocityRate = read(positive, "velocityRate", 1);
    _velocityTime = read(positive, "velocityTime", 0);
    _fireResist = read(positive, "fireResist", 1);
    _iceResist = read(positive, "iceResist", 1);
    _electroResist = read(positive, "electroResist", 1);
    _moveResist = read(positive, "moveResist", 1);

    const pugi::xml_node negative = element.child("negative");
    _velocityMoveRate = read(negative, "velocityMoveRate", 1);
    _velocityMoveTimeLeft = read(negative, "velocityMoveTimeLeft", 0);
    _extendedDamageRate = read(negative, "extendedDamageRate", 0);
    _extendedDamageTimeLeft = read(negative, "extendedDamageTimeLeft", 0);
}

void kxEffect::copyFrom(const kxEffect& other) {
    // The owner is the node this block belongs to, so it must survive the copy; otherwise resist()
    // would name the wrong unit in its log.
    const Node* owner = _owner;
    *this = other;
    _owner = owner;
}

float kxEffect::resist(float value, const char* field) const {
    // Resists are divisors: zero, a negative or a non-finite value would spoil the sums, so 1
    // stands in for them.
    if (value > 0 && std::isfinite(value)) {
        return value;
    }
    const std::string name = _owner ? _owner->getName() : std::string();
    log_once("content error: unit [%s] has %s %g, which must be a positive number; 1 is used", name.c_str(),
             field, double(value));
    return 1;
}

void kxEffect::applyEffects(const kxEffect& damager) {
    const kxEffect& e = damager;
    const float fireResist = resist(_fireResist, "fireResist");
    const float iceResist = resist(_iceResist, "iceResist");
    const float electroResist = resist(_electroResist, "electroResist");

    // Accumulators add up over hits, each adding rate × time ÷ resist: an ice rate of 4 for 3
    // seconds against a resist of 2 adds 6.
    _iceAccumulator += std::max(0.f, e._iceRate * e._iceTime / iceResist);
    _fireAccumulator += std::max(0.f, e._fireRate * e._fireTime / fireResist);
    _electroAccumulator += std::max(0.f, e._electroRate * e._electroTime / electroResist);

    // One roll covers all three elements. computeDamage rolls on its own, so the direct damage of
    // the same hit may be critical when this is not.
    const float crit = isRandomBool(e._crit) ? e._critvalue : 1.f;
    const float rate = std::max(0.f, e._fireRate / fireResist) * crit +
                       std::max(0.f, e._iceRate / iceResist) * crit +
                       std::max(0.f, e._electroRate / electroResist) * crit;
    // The element times are summed: 2 seconds of fire and 3 of ice give 5. Against what is already
    // running the larger time and the larger rate win separately, so repeated hits do not stack.
    const float time = std::max(0.f, e._fireTime) + std::max(0.f, e._iceTime) + std::max(0.f, e._electroTime);
    _extendedDamageTimeLeft = std::max(_extendedDamageTimeLeft, time);
    _extendedDamageRate = std::max(_extendedDamageRate, rate);

    _velocityMoveTimeLeft = std::max(_velocityMoveTimeLeft, e._velocityTime);
    // The strongest slow, meaning the lowest rate, wins: with 0.7 in force, a hit of 0.5 and a
    // resist of 1 gives 0.5, while a hit of 0.9 leaves 0.7.
    _velocityMoveRate = std::max(0.f, std::min(_velocityMoveRate, e._velocityRate * _moveResist));
}

float kxEffect::computeDamage(const kxEffect& damager) const {
    const float crit = isRandomBool(damager._crit) ? damager._critvalue : 1.f;
    // Armor is a percentage: 10 damage against 20 armor is 8, or 16 with a critical value of 2.
    return damager._damage * (1 - _armor / 100) * crit;
}

void kxEffect::update(float dt) {
    _extendedDamageTimeLeft = std::max(0.f, _extendedDamageTimeLeft - dt);
    _velocityMoveTimeLeft = std::max(0.f, _velocityMoveTimeLeft - dt);
    // All three accumulators end together, once the shared damage time has run out.
    if (_extendedDamageTimeLeft <= 0) {
        _fireAccumulator = 0;
        _iceAccumulator = 0;
        _electroAccumulator = 0;
    }
}

} // namespace sw
