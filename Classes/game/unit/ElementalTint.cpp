/*
 * Chooses one element to show per frame and turns its phase into a colour between white and the
 * element's own. update() reads the effect, settles the three flags, then advances the phase of
 * whichever element getSelected() reports and passes it to tint(). Flags and phases persist
 * between calls, and the choice among several active elements depends on both.
 */
#include "game/unit/ElementalTint.h"

#include "game/unit/kxEffect.h"

#include <algorithm>
#include <cstdint>

namespace sw {

namespace {

Color3B tint(const Color3B& color, float phase) {
    float t = phase / 0.5f;
    if (t > 1) {
        t = 2 - t;
    }
    // The fire phase reaches 1 + dt once a second, which would take t below 0 and the
    // channels past 255; that frame is white, as the triangle intends.
    t = std::clamp(t, 0.f, 1.f);
    // At t = 0 a channel is 255 and at t = 1 it is the element's value: a value of 0 at phase 0.25
    // has t = 0.5 and gives 127.
    auto channel = [t](uint8_t value) { return static_cast<uint8_t>(255 * (1 + (value / 255.f - 1) * t)); };
    return Color3B(channel(color.r), channel(color.g), channel(color.b));
}

} // namespace

void ElementalTint::select(bool fire, bool ice, bool electro) {
    _fire = fire;
    _ice = ice;
    _electro = electro;
}

ElementalTint::Element ElementalTint::getSelected() const {
    if (_fire) {
        return Element::fire;
    }
    if (_ice) {
        return Element::ice;
    }
    return _electro ? Element::electro : Element::none;
}

Color3B ElementalTint::update(float dt, const kxEffect& effect) {
    // Returning here leaves the phases alone, so a later effect resumes the pulse where it
    // stopped.
    if (!(effect.getExtendedDamageTimeLeft() > 0)) {
        return Color3B();
    }
    const bool fire = effect.getFireAccumulator() > 0 && effect.getFireResist() == 1;
    const bool ice = effect.getIceAccumulator() > 0 && effect.getIceResist() == 1;
    const bool electro = effect.getElectroAccumulator() > 0 && effect.getElectroResist() == 1;
    const int active = int(fire) + int(ice) + int(electro);
    if (active <= 1) {
        select(fire, ice, electro);
    } else {
        // Fire is tested first and takes over while its phase is below 1. A phase left at 1.02 by
        // the previous call clears its flag instead, so ice can be selected in this same pass.
        if (fire && _firePhase < 1) {
            select(true, false, false);
        } else if (fire && _fire && _firePhase > 1) {
            _fire = false;
        }
        if (ice && !_fire && _icePhase < 1) {
            select(false, true, false);
        } else if (ice && !_fire && _ice && _icePhase > 1) {
            _ice = false;
        }
        if (electro && !_fire && !_ice && _electroPhase < 1) {
            select(false, false, true);
        } else if (electro && !_fire && !_ice && _electro && _electroPhase > 1) {
            _electro = false;
        }
    }

    switch (getSelected()) {
    case Element::fire:
        // Wrapping before the step lets the phase end a call above 1, which the selection above
        // tests for.
        if (_firePhase > 1) {
            _firePhase -= 1;
        }
        _firePhase += dt;
        return tint(_fireColor, _firePhase);
    case Element::ice:
        _icePhase += dt;
        if (_icePhase > 1) {
            _icePhase -= 1;
        }
        return tint(_iceColor, _icePhase);
    case Element::electro:
        _electroPhase += dt;
        if (_electroPhase > 1) {
            _electroPhase -= 1;
        }
        return tint(_electroColor, _electroPhase);
    case Element::none:
        break;
    }
    return Color3B();
}

} // namespace sw
