/*
 * Brackets the ordinary visit of a node and its children with a scissor begin and end command, and
 * leaves both out when the node is hidden or clipping is off.
 */
#include "nodes/ClippingRectNode.h"

#include "base/RefHelpers.h"

namespace sw {

ClippingRectNode* ClippingRectNode::create() {
    auto* node = new ClippingRectNode();
    return autoreleaseIfInit(node, node->init());
}

ClippingRectNode* ClippingRectNode::create(const Rect& region) {
    ClippingRectNode* node = create();
    if (node) {
        node->setClippingRegion(region);
    }
    return node;
}

void ClippingRectNode::setClippingRegion(const Rect& region) {
    _region = region;
    _hasRegion = true;
}

Rect ClippingRectNode::getClippingRegion() const {
    // The content size is read on each call, so without a set region the clip follows later size
    // changes.
    return _hasRegion ? _region : Rect(Point(), _contentSize);
}

void ClippingRectNode::visit(Renderer& renderer, const AffineTransform& parentTransform,
                             uint32_t parentFlags) {
    if (!_visible || !_clippingEnabled) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // This transform serves only the scissor box; Node::visit is handed the parent's transform, as
    // in the unclipped path.
    AffineTransform transform = parentTransform * getNodeToParentTransform();
    _clipper.queueBegin(renderer, _globalZOrder, scissorBoxInWorld(transform, getClippingRegion()));
    Node::visit(renderer, parentTransform, parentFlags);
    _clipper.queueEnd(renderer, _globalZOrder);
}

} // namespace sw
