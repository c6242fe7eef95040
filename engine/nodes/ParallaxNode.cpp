/*
 * Moves listed children against the node's own movement to give layers of different speed. The
 * four-argument addChild records ratio and offset, and setPosition places each recorded child
 * again.
 */
#include "nodes/ParallaxNode.h"

#include "base/Macros.h"
#include "base/RefHelpers.h"

namespace sw {

ParallaxNode* ParallaxNode::create() {
    auto* node = new ParallaxNode();
    return autoreleaseIfInit(node, node->init());
}

void ParallaxNode::addChild(Node* child, int localZOrder, const Point& ratio, const Point& offset) {
    SW_ASSERT(child != nullptr);
    Node::addChild(child, localZOrder);
    _entries.push_back({child, ratio, offset});
    place(_entries.back());
}

void ParallaxNode::setPosition(const Point& position) {
    Node::setPosition(position);
    for (const Entry& entry : _entries) {
        place(entry);
    }
}

void ParallaxNode::place(const Entry& entry) const {
    // Position 100, ratio 0.5 and offset 10 give 10 - 50 = -40 here, which is 60 in the parent's
    // space when the node adds only its position.
    entry.child->setPosition(entry.offset.x + _position.x * (entry.ratio.x - 1),
                             entry.offset.y + _position.y * (entry.ratio.y - 1));
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    // Dropped before the base call, which may destroy the child.
    std::erase_if(_entries, [child](const Entry& e) { return e.child == child; });
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildren(bool cleanup) {
    _entries.clear();
    Node::removeAllChildren(cleanup);
}

} // namespace sw
