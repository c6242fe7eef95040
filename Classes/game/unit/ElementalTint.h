#pragma once

#include "base/Color.h"

namespace sw {

class kxEffect;

// The colour a creep shows while burning, frozen or electrified: a triangle from white to the
// element's colour and back over one second, for one element at a time. An element shows only
// while damage over time runs, it has been given some, and the creep does not resist it.
class ElementalTint {
public:
    enum class Element { none, fire, ice, electro };

    // The colour for this frame (white when nothing shows), advancing the shown element's
    // phase by dt.
    Color3B update(float dt, const kxEffect& effect);

    void setFireColor(const Color3B& color) { _fireColor = color; }
    void setIceColor(const Color3B& color) { _iceColor = color; }
    void setElectroColor(const Color3B& color) { _electroColor = color; }
    const Color3B& getFireColor() const { return _fireColor; }
    const Color3B& getIceColor() const { return _iceColor; }
    const Color3B& getElectroColor() const { return _electroColor; }

    Element getSelected() const;
    float getFirePhase() const { return _firePhase; }
    float getIcePhase() const { return _icePhase; }
    float getElectroPhase() const { return _electroPhase; }

private:
    void select(bool fire, bool ice, bool electro);

    Color3B _fireColor{255, 0, 0};
    Color3B _iceColor{0, 255, 255};
    Color3B _electroColor{255, 255, 0};
    float _firePhase = 0;
    float _icePhase = 0;
    float _electroPhase = 0;
    bool _fire = false;
    bool _ice = false;
    bool _electro = false;
};

} // namespace sw
