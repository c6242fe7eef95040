#pragma once

#include "base/AffineTransform.h"
#include "base/Geometry.h"

#include <memory>

namespace sw {

class Node;
class Renderer;

// The axis-aligned world box (design points) of `localRect` given in the space of a node
// whose node-to-world transform is `nodeToWorld`.
Rect scissorBoxInWorld(const AffineTransform& nodeToWorld, const Rect& localRect);
// The same from the node's current place in the tree.
Rect scissorBoxInWorld(const Node& node, const Rect& localRect);

// The scissor state a clip replaced, so its end can put it back.
struct SavedScissor {
    bool enabled = false;
    Rect rect;
};

// Render-time halves of one clip. Begin clips to `box`, intersected with the enclosing clip
// when there is one, and remembers the enclosing state; end restores it. So clips nest.
void beginScissor(Renderer& renderer, const Rect& box, SavedScissor& saved);
void endScissor(Renderer& renderer, const SavedScissor& saved);

// Queues the begin and end commands of one clip around what a node queues in between.
// Each begin starts a fresh saved state shared with the matching end, so one clipper can
// be reused every frame.
class ScissorClipper {
public:
    void queueBegin(Renderer& renderer, float globalZ, const Rect& worldBox);
    void queueEnd(Renderer& renderer, float globalZ);

private:
    std::shared_ptr<SavedScissor> _saved;
};

} // namespace sw
