#pragma once

#include "IntrusivePtr.h"
#include "base/Geometry.h"
#include "game/unit/Unit.h"
#include "nodes/Sprite.h"

#include <map>

namespace sw {

class FireCircle;

// A mark that follows a unit while the unit suffers its element: at most one of a kind per
// unit. Each frame it goes when the unit has left the running scene or has no health left,
// resists the element above kMaxResist, or its accumulator of the element has fallen to
// kMinAccumulator; otherwise it stands at the unit's anchor for the mark.
//
// The electric mark is an empty sprite above everything: it marks the unit and shows nothing.
class ShootsEffectsElectro : public Sprite {
public:
    using Pointer = IntrusivePtr<ShootsEffectsElectro>;
    // Marked units by object id (an address could be reused by a later unit), each with its
    // mark. A mark drops its entry when it goes and when it is destroyed.
    using Registry = std::map<int, const ShootsEffectsElectro*>;
    static Registry s_units;

    static constexpr int kZOrder = 9999;
    static constexpr float kMaxResist = 1.01f;
    static constexpr float kMinAccumulator = 0.001f;

    enum class Element { electro, fire };

    // Null when the unit is marked already or the mark would go at once.
    static Pointer create(Unit& unit);
    // Whether a mark of that element on the unit goes.
    static bool isCleared(const Unit& unit, Element element);

    void update(float dt) override;
    Unit* getUnit() const { return _unit.ptr(); }
    Element getElement() const { return _element; }

    ShootsEffectsElectro() = default;
    ~ShootsEffectsElectro() override;

protected:
    using Sprite::init;
    bool init(Unit& unit, Element element, Registry& registry);
    // Places the mark at the unit; a kind adds what else it follows.
    virtual void follow();

    Unit::Pointer _unit;

private:
    void drop();

    Element _element = Element::electro;
    Registry* _registry = nullptr;
    int _unitId = -1;
};

// The fire mark: flames over the unit's body, anchored at its middle bottom and drawn 2 above
// the unit.
class ShootsEffectsFire : public ShootsEffectsElectro {
public:
    using Pointer = IntrusivePtr<ShootsEffectsFire>;
    static Registry s_units;

    static constexpr int kAboveUnit = 2;
    // The flames: no delay, a short growth and a few seconds of emission.
    static constexpr float kGrowTime = 0.1f;
    static constexpr float kTime = 3;
    static constexpr float kSizeDivisor = 5;

    static Pointer create(Unit& unit);

    FireCircle* getFlames() const { return _flames.ptr(); }

    ShootsEffectsFire() = default;

protected:
    bool init(Unit& unit);
    void follow() override;

private:
    IntrusivePtr<FireCircle> _flames;
};

} // namespace sw
