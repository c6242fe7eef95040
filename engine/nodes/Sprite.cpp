/*
 * Turns a rectangle of a texture into four coloured vertices and queues them with the renderer.
 * The setters store the texture, rectangle, rotation, offset and flips and mark the cached quad
 * stale; getLocalQuad rebuilds it on the next request, so several changes between two draws cost
 * one rebuild. draw then applies the node transform and the displayed colour to the corners.
 * Setting a frame and setting a plain texture share setTextureWithoutRect and setTextureRect, and
 * differ in whether the frame and its trim offset are kept.
 */
#include "nodes/Sprite.h"

#include "base/RefHelpers.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "render/Renderer.h"

#include <utility>

namespace sw {

Sprite::Sprite() {
    _anchorPoint = Point(0.5f, 0.5f);
}

Sprite::~Sprite() {
    reseat<Texture>(_texture, nullptr);
    reseat<SpriteFrame>(_frame, nullptr);
}

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    return autoreleaseIfInit(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new Sprite();
    return autoreleaseIfInit(sprite, sprite->initWithFile(file));
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) {
        return nullptr;
    }
    return createWithTexture(texture, Rect(Point(), texture->getContentSize()), false);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    auto* sprite = new Sprite();
    return autoreleaseIfInit(sprite, sprite->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* sprite = new Sprite();
    return autoreleaseIfInit(sprite, sprite->initWithSpriteFrame(frame));
}

bool Sprite::initWithFile(const std::string& file) {
    return init() && setTexture(file);
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    // The null test comes first, so init() does not run for a texture that is refused.
    if (!texture || !init()) {
        return false;
    }
    setTextureWithoutRect(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    // The cache logs the path of an image it cannot load.
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) {
        return false;
    }
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    // The rectangle set below is the whole image and no longer comes from a frame, so the frame is
    // let go.
    reseat<SpriteFrame>(_frame, nullptr);
    setTextureWithoutRect(texture);
    // A trim offset left by an earlier frame would push the whole image off centre.
    _offset = Point();
    Size size = texture ? texture->getContentSize() : Size();
    setTextureRect(Rect(Point(), size), false, size);
}

void Sprite::setTextureWithoutRect(Texture* texture) {
    reseat(_texture, texture);
    _quadDirty = true;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    _quadDirty = true;
    // The qualified call bypasses overrides of setContentSize, so a subclass's version does not
    // run when only the rectangle changes.
    Node::setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        return;
    }
    reseat(_frame, frame);
    // Not setTexture(): that would drop the frame just stored and clear the offset.
    setTextureWithoutRect(frame->getTexture());
    _offset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame || !_texture) {
        return false;
    }
    // A different frame object also counts when it describes the same region of the same texture.
    // The original size is not compared.
    return frame == _frame || (frame->getTexture() == _texture && frame->getRect() == _rect &&
                               frame->isRotated() == _rectRotated && frame->getOffset() == _offset);
}

void Sprite::setFlippedX(bool flipped) {
    _flippedX = flipped;
    _quadDirty = true;
}

void Sprite::setFlippedY(bool flipped) {
    _flippedY = flipped;
    _quadDirty = true;
}

void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // The picture is centred in the content size, so a new size moves it but does not stretch it.
    _quadDirty = true;
}

const SpriteQuad& Sprite::getLocalQuad() const {
    if (_quadDirty) {
        updateQuad();
    }
    return _quad;
}

void Sprite::updateQuad() const {
    _quadDirty = false;
    const float w = _rect.size.width;
    const float h = _rect.size.height;
    Point offset(_flippedX ? -_offset.x : _offset.x, _flippedY ? -_offset.y : _offset.y);
    // With content 100 wide, a picture 60 wide and an offset of 10, left is 20 + 10 = 30, leaving
    // 10 free on the right. Flipped, left is 20 - 10 = 10, the mirror image.
    float left = (_contentSize.width - w) / 2 + offset.x;
    float bottom = (_contentSize.height - h) / 2 + offset.y;
    _quad.position[0] = Point(left, bottom);
    _quad.position[1] = Point(left + w, bottom);
    _quad.position[2] = Point(left, bottom + h);
    _quad.position[3] = Point(left + w, bottom + h);

    // The positions above hold without a texture, but the coordinates below divide by its size.
    if (!_texture) {
        for (Point& uv : _quad.uv) {
            uv = Point();
        }
        return;
    }
    const float tw = float(_texture->getPixelsWide());
    const float th = float(_texture->getPixelsHigh());
    // In the image the region is the picture's size, or its transpose when rotated.
    float regionW = _rectRotated ? h : w;
    // A picture 40 by 30 stored rotated at (10, 20) in a 100 by 100 image covers 30 by 40 pixels
    // there, so u runs from 0.1 to 0.4 and v from 0.2 to 0.6.
    float regionH = _rectRotated ? w : h;
    float u0 = _rect.origin.x / tw;
    float u1 = (_rect.origin.x + regionW) / tw;
    float v0 = _rect.origin.y / th;
    float v1 = (_rect.origin.y + regionH) / th;
    // Picture corners bl, br, tl, tr; a picture turned clockwise has its top-left corner at
    // the region's top-right, and so on round.
    Point uv[4];
    if (_rectRotated) {
        uv[0] = Point(u0, v0);
        uv[1] = Point(u0, v1);
        uv[2] = Point(u1, v0);
        uv[3] = Point(u1, v1);
    } else {
        uv[0] = Point(u0, v1);
        uv[1] = Point(u1, v1);
        uv[2] = Point(u0, v0);
        uv[3] = Point(u1, v0);
    }
    // The swaps follow the rotation, so they exchange the picture's own left and right (or top and
    // bottom) whichever way it lies in the image. Positions keep their corner order.
    if (_flippedX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (_flippedY) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    for (int i = 0; i < 4; ++i) {
        _quad.uv[i] = uv[i];
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    if (!_texture) {
        return;
    }
    const SpriteQuad& quad = getLocalQuad();
    Color4B color(_displayedColor, _displayedOpacity);
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i].position = transform.apply(quad.position[i]);
        corners[i].uv = quad.uv[i];
        corners[i].color = color;
    }
    // The renderer copies the four vertices but keeps the bare texture pointer, so the texture
    // must live until the queue is rendered or cleared.
    renderer.addQuad(_globalZOrder, _texture, corners, _blend);
}

} // namespace sw
