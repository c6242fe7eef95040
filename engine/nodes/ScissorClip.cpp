/*
 * Clips drawing to a box by changing the renderer's scissor rectangle and later restoring what was
 * there. The clipper queues both steps as custom commands that share one saved state, so each
 * queueBegin needs a queueEnd after it.
 */
#include "nodes/ScissorClip.h"

#include "base/Macros.h"
#include "nodes/Node.h"
#include "render/Renderer.h"

namespace sw {

Rect scissorBoxInWorld(const AffineTransform& nodeToWorld, const Rect& localRect) {
    return nodeToWorld.apply(localRect);
}

Rect scissorBoxInWorld(const Node& node, const Rect& localRect) {
    return scissorBoxInWorld(node.getNodeToWorldTransform(), localRect);
}

void beginScissor(Renderer& renderer, const Rect& box, SavedScissor& saved) {
    saved.enabled = renderer.isScissorEnabled();
    saved.rect = renderer.getScissorRect();
    // A nested box can only narrow the enclosing one, never draw outside it.
    renderer.setScissorRect(saved.enabled ? box.intersection(saved.rect) : box);
}

void endScissor(Renderer& renderer, const SavedScissor& saved) {
    if (saved.enabled) {
        renderer.setScissorRect(saved.rect);
    } else {
        renderer.disableScissor();
    }
}

void ScissorClipper::queueBegin(Renderer& renderer, float globalZ, const Rect& worldBox) {
    auto saved = std::make_shared<SavedScissor>();
    _saved = saved;
    renderer.addCustom(globalZ, [saved, worldBox](Renderer& r) { beginScissor(r, worldBox, *saved); });
}

void ScissorClipper::queueEnd(Renderer& renderer, float globalZ) {
    SW_ASSERT(_saved != nullptr);
    // Moving empties _saved, so a second queueEnd without a new begin trips the assertion.
    auto saved = std::move(_saved);
    renderer.addCustom(globalZ, [saved](Renderer& r) { endScissor(r, *saved); });
}

} // namespace sw
