#pragma once

#include "IntrusivePtr.h"
#include "nodes/Node.h"

namespace sw {

class Sprite;

// A unit's health bar: a red background and a green foreground made from the one-point white
// square, anchored at their lower left, 30 × 4 points. Units add it hidden as the child
// "health_indicator", which descriptions place by name.
class IndicatorNode : public Node {
public:
    using Pointer = IntrusivePtr<IndicatorNode>;
    static constexpr float kWidth = 30;
    static constexpr float kHeight = 4;

    static Pointer create() { return makeAndInit<IndicatorNode>(); }
    bool init() override;

    // Clamped to [0, 1], NaN reading 0; the foreground is that share of the width.
    void setProgress(float progress);
    float getProgress() const { return _progress; }

    Sprite* getBackground() const { return _background; }
    Sprite* getForeground() const { return _foreground; }

private:
    Sprite* _background = nullptr;
    Sprite* _foreground = nullptr;
    float _progress = 1;
};

} // namespace sw
