#pragma once

#include "nodes/Node.h"

#include <string>

namespace sw {

class SpriteFrame;
class Texture;

// A textured quad in the sprite's content space: corners bottom-left, bottom-right,
// top-left, top-right (the order of Renderer::addQuad), texture coordinates with v down.
struct SpriteQuad {
    Point position[4];
    Point uv[4];
};

// A node that draws one rectangle of a texture, or nothing while it has no texture.
// The anchor defaults to the centre. Colour and opacity are the node's displayed values.
class Sprite : public Node {
public:
    // An empty sprite: no texture, zero size, draws nothing until given one.
    static Sprite* create();
    // Null (and one log line with the path) when the image cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // The whole image becomes the rectangle and the content size. The path form leaves the
    // sprite as it was and returns false when the image cannot be loaded; null empties it.
    bool setTexture(const std::string& file);
    virtual void setTexture(Texture* texture);
    Texture* getTexture() const { return _texture; }

    // Rectangle in texture pixels, origin at the top-left of the image. `rotated` means the
    // rectangle holds the picture turned 90° clockwise (its width and height are those of the
    // picture, not of the region in the image). The content size becomes `untrimmedSize`.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    // Texture, rectangle, rotation, trim offset and original size from the frame; the
    // content size becomes the original size and the trimmed picture sits at its offset.
    virtual void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return _frame; }
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Our textures hold straight alpha, so the default is non-premultiplied blending.
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    // Mirrors the picture inside the content rectangle (the trim offset is mirrored too).
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // The picture in content space, as draw() submits it before the node transform.
    const SpriteQuad& getLocalQuad() const;

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

    ~Sprite() override;

protected:
    Sprite();

    void setTextureWithoutRect(Texture* texture);
    void updateQuad() const;

    Texture* _texture = nullptr;   // retained
    SpriteFrame* _frame = nullptr; // retained; the frame last set, if any
    Rect _rect;
    bool _rectRotated = false;
    Point _offset; // of the trimmed picture's centre from the content centre, y up
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _flippedX = false;
    bool _flippedY = false;

    mutable SpriteQuad _quad;
    mutable bool _quadDirty = true;
};

} // namespace sw
