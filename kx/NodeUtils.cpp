/*
 * Stateless helpers for the node tree: a point test, two ways to find a node from a root, and
 * scaling a node to a box. A null node is accepted throughout and gives false, null or no change.
 */
#include "NodeUtils.h"

#include "common.h"
#include "core/Director.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"

#include <algorithm>

namespace sw {

bool checkPointInNode(const Node* node, const Point& point) {
    if (!node) {
        return false;
    }
    // A hidden ancestor hides the node too, so the whole chain of parents is checked.
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    const Rect box = node->getBoundingBox();
    // The box is in the parent's coordinates, so the point must be as well. Edges count as
    // outside, so a box of zero width contains no point.
    return point.x > box.getMinX() && point.x < box.getMaxX() && point.y > box.getMinY() &&
           point.y < box.getMaxY();
}

Node* getNodeByPath(Node* root, const std::string& path) {
    std::vector<std::string> pieces;
    split(pieces, path, '/');
    Node* node = root;
    // From a button, "../title" goes to the parent and then to its child "title". A step that
    // finds nothing ends the walk with null.
    for (const std::string& piece : pieces) {
        if (!node) {
            break;
        }
        if (piece == "..") {
            node = node->getParent();
        } else if (piece == ".") {
            continue;
        } else if (piece.empty()) {
            // An empty piece restarts the walk at the node's scene, or at the running scene when
            // the node is in none.
            Scene* scene = node->getScene();
            node = scene ? scene : Director::getInstance()->getRunningScene();
        } else {
            node = node->getChildByName(piece);
        }
    }
    return node;
}

Node* getNodeByTagsPath(Node* root, const std::vector<int>& tags) {
    Node* node = root;
    for (auto it = tags.begin(); node && it != tags.end(); ++it) {
        node = node->getChildByTag(*it);
    }
    return node;
}

void strechNode(Node* node, const Strech& strech) {
    if (!node) {
        return;
    }
    const Size& content = node->getContentSize();
    // Prevents a division by zero below; an empty node keeps its scale.
    if (content.width == 0 || content.height == 0) {
        return;
    }
    const float sx = strech.size.width / content.width;
    const float sy = strech.size.height / content.height;
    float scaleX = node->getScaleX();
    float scaleY = node->getScaleY();
    // A mirrored x carries its sign over to y, not to x: content is laid out against this.
    const bool mirrored = scaleX < 0;
    // Content of 200 by 50 in a box of 100 by 100 gives sx = 0.5 and sy = 2: Min takes 0.5 and
    // fits inside, Max takes 2 and covers the box.
    switch (strech.mode) {
    case Strech::Mode::Min:
        scaleX = scaleY = std::min(sx, sy);
        break;
    case Strech::Mode::Max:
        scaleX = scaleY = std::max(sx, sy);
        break;
    case Strech::Mode::X:
        scaleX = sx;
        break;
    case Strech::Mode::Y:
        scaleY = sy;
        break;
    case Strech::Mode::XY:
        scaleX = sx;
        scaleY = sy;
        break;
    case Strech::Mode::None:
        break;
    }
    if (mirrored) {
        scaleY = -scaleY;
    }
    // A limit of -1 means none. The minimum is applied after the maximum, so it wins when the two
    // conflict.
    if (strech.maxx != -1) {
        scaleX = std::min(scaleX, strech.maxx);
    }
    if (strech.maxy != -1) {
        scaleY = std::min(scaleY, strech.maxy);
    }
    if (strech.minx != -1) {
        scaleX = std::max(scaleX, strech.minx);
    }
    if (strech.miny != -1) {
        scaleY = std::max(scaleY, strech.miny);
    }
    node->setScale(scaleX, scaleY);
}

} // namespace sw
