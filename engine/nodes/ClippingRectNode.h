#pragma once

#include "nodes/Node.h"
#include "nodes/ScissorClip.h"

namespace sw {

// Clips its own drawing and its children's to a rectangle of its space (the axis-aligned
// world box of it, since the scissor is axis-aligned). Its begin and end commands are queued
// at its global z-order; nested clipping nodes clip to the intersection.
class ClippingRectNode : public Node {
public:
    static ClippingRectNode* create();
    // `region` in the node's own space.
    static ClippingRectNode* create(const Rect& region);

    // Until a region is set, the node clips to its content rectangle.
    void setClippingRegion(const Rect& region);
    Rect getClippingRegion() const;
    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

protected:
    ClippingRectNode() = default;

    Rect _region;
    bool _hasRegion = false;
    bool _clippingEnabled = true;
    ScissorClipper _clipper;
};

} // namespace sw
