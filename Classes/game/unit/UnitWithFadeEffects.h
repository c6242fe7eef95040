#pragma once

#include "game/unit/ElementalTint.h"
#include "game/unit/Unit.h"

namespace sw {

// A creep: a unit that shows the element it burns, freezes or crackles with as a tint, which
// its children take too.
class UnitWithFadeEffects : public Unit {
public:
    using Pointer = IntrusivePtr<UnitWithFadeEffects>;
    static Pointer create(const std::string& directory, const std::string& file) {
        return makeAndInit<UnitWithFadeEffects>(directory, file);
    }

    using Unit::init;
    bool init(const std::string& directory, const std::string& file);
    // "color_fire", "color_ice", "color_electro", then what a unit takes.
    bool setProperty(const std::string& name, const std::string& value) override;
    using Unit::setProperty;
    // The unit's frame, then this frame's tint.
    void update(float dt) override;

    const ElementalTint& getTint() const { return _tint; }

private:
    ElementalTint _tint;
};

} // namespace sw
