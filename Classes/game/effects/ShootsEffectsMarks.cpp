/*
 * Puts a mark on a burning or electrified unit and keeps it there until the effect ends. Creation
 * checks the registry and the unit's state, then init records the mark and schedules update, which
 * either moves the mark with its unit or takes it away. The fire kind runs through the same steps
 * with a registry of its own and adds flames as a child.
 */
#include "game/effects/ShootsEffectsMarks.h"

#include "ParamCollection.h"
#include "common.h"
#include "game/effects/Fire.h"
#include "game/effects/ShootsEffects.h"

namespace sw {

ShootsEffectsElectro::Registry ShootsEffectsElectro::s_units;
ShootsEffectsElectro::Registry ShootsEffectsFire::s_units;

// The limits differ at equality: a resist of exactly kMaxResist keeps the mark, while an
// accumulator of exactly kMinAccumulator clears it.
bool ShootsEffectsElectro::isCleared(const Unit& unit, Element element) {
    if (!unit.isRunning() || unit.getCurrentHealth() <= 0) {
        return true;
    }
    const kxEffect& effect = unit.getEffect();
    if (element == Element::electro) {
        return effect.getElectroResist() > kMaxResist || effect.getElectroAccumulator() <= kMinAccumulator;
    }
    return effect.getFireResist() > kMaxResist || effect.getFireAccumulator() <= kMinAccumulator;
}

ShootsEffectsElectro::Pointer ShootsEffectsElectro::create(Unit& unit) {
    if (s_units.count(unit.getObjectId()) || isCleared(unit, Element::electro)) {
        return nullptr;
    }
    Pointer mark = make_intrusive<ShootsEffectsElectro>();
    return mark->init(unit, Element::electro, s_units) ? mark : nullptr;
}

bool ShootsEffectsElectro::init(Unit& unit, Element element, Registry& registry) {
    if (!Sprite::init()) {
        return false;
    }
    _unit = &unit;
    _unitId = unit.getObjectId();
    _element = element;
    _registry = &registry;
    // The entry is a plain pointer that does not keep the mark alive, so drop must erase it before
    // the mark is destroyed.
    registry[_unitId] = this;
    setLocalZOrder(kZOrder);
    // This call is virtual and must come after setLocalZOrder: the fire mark's version replaces
    // kZOrder with an order relative to its unit.
    follow();
    scheduleUpdate();
    return true;
}

ShootsEffectsElectro::~ShootsEffectsElectro() {
    drop();
}

void ShootsEffectsElectro::drop() {
    if (!_registry) {
        return;
    }
    const auto found = _registry->find(_unitId);
    // After a clear the unit may carry a newer mark, whose entry stays.
    if (found != _registry->end() && found->second == this) {
        _registry->erase(found);
    }
    _registry = nullptr;
}

void ShootsEffectsElectro::follow() {
    const Unit::Extra& extra = _unit->extra();
    const bool electro = _element == Element::electro;
    setPosition(_unit->getPosition() + (electro ? extra.electroPosition : extra.firePosition));
    setScale(electro ? extra.electroScale : extra.fireScale);
}

void ShootsEffectsElectro::update(float dt) {
    if (!_unit) {
        return;
    }
    if (isCleared(*_unit, _element)) {
        // Dropping the entry first lets the unit be marked anew even while something still holds
        // this mark. Clearing _unit turns later updates into no-ops.
        drop();
        _unit = nullptr;
        removeEffectNode(*this);
        return;
    }
    follow();
}

ShootsEffectsFire::Pointer ShootsEffectsFire::create(Unit& unit) {
    // This s_units hides the base class's, so an electric mark does not block a fire mark on the
    // same unit.
    if (s_units.count(unit.getObjectId()) || isCleared(unit, Element::fire)) {
        return nullptr;
    }
    Pointer mark = make_intrusive<ShootsEffectsFire>();
    return mark->init(unit) ? mark : nullptr;
}

bool ShootsEffectsFire::init(Unit& unit) {
    if (!ShootsEffectsElectro::init(unit, Element::fire, s_units)) {
        return false;
    }
    setAnchorPoint(Point(0.5f, 0));
    const ParamCollection& params = unit.getParamCollection();
    const Point body = strToPoint(params.get("bodysize"));
    // The flames scale with the unit: a body of 50 by 30 gives a size of 10 by 6. Without flames
    // the mark still registers and follows.
    _flames =
        FireCircle::create(0, kGrowTime, kTime, Point(), Size(body.x / kSizeDivisor, body.y / kSizeDivisor));
    if (_flames) {
        _flames->setPosition(strToPoint(params.get("bodycenter")));
        addChild(_flames.ptr());
    }
    return true;
}

void ShootsEffectsFire::follow() {
    ShootsEffectsElectro::follow();
    setLocalZOrder(_unit->getLocalZOrder() + kAboveUnit);
}

} // namespace sw
