#pragma once

#include "nodes/Node.h"

#include <vector>

namespace sw {

// A node whose parallax children move by a fraction of its own movement. A child added with
// ratio r and offset o is kept at o + p × (r − 1) in the node's space, p being the node's
// position: in the parent's space it sits at p × r + o (ratio 1 moves with the node, ratio
// 0 stays put). Children added the ordinary way are ordinary children.
class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    using Node::addChild;
    void addChild(Node* child, int localZOrder, const Point& ratio, const Point& offset);

    using Node::setPosition;
    void setPosition(const Point& position) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

protected:
    ParallaxNode() = default;

    struct Entry {
        Node* child; // not retained: a child of this node while listed
        Point ratio;
        Point offset;
    };

    void place(const Entry& entry) const;

    std::vector<Entry> _entries;
};

} // namespace sw
