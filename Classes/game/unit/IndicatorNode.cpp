/*
 * Builds a two-layer bar from a pair of tinted square sprites and shows progress by stretching the
 * front one.
 */
#include "game/unit/IndicatorNode.h"

#include "ResourceNames.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "nodes/Sprite.h"

#include <algorithm>

namespace sw {

namespace {

Sprite* bar(const Color3B& color, int z) {
    Sprite* sprite = Sprite::create(kPathSpriteSquare);
    if (!SW_CONTENT_ERROR_AT(sprite, kPathSpriteSquare, "")) {
        // The bar keeps its place and size; it only draws nothing.
        sprite = Sprite::create();
    }
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setScale(IndicatorNode::kWidth, IndicatorNode::kHeight);
    sprite->setColor(color);
    sprite->setLocalZOrder(z);
    return sprite;
}

} // namespace

bool IndicatorNode::init() {
    if (!Node::init()) {
        return false;
    }
    setName("health_indicator");
    // The z orders keep the foreground above the background whatever order they are added in.
    _background = bar(Color3B(220, 0, 0), -1);
    _foreground = bar(Color3B(0, 192, 0), 1);
    addChild(_background);
    addChild(_foreground);
    return true;
}

void IndicatorNode::setProgress(float progress) {
    _progress = progress > 0 ? std::min(progress, 1.f) : 0.f;
    // With the anchor at the left edge, the bar shortens from the right: progress 0.5 leaves 15 of
    // 30 points.
    _foreground->setScale(_progress * kWidth, kHeight);
}

} // namespace sw
