#pragma once

#include "base/Geometry.h"
#include "base/Ref.h"

#include <string>

namespace sw {

class Texture;

// A picture inside a texture. `rect` is in texture pixels with the origin at the top-left of
// the image, and its size is the picture's upright size. A rotated frame was packed turned
// 90° clockwise, so its pixels cover rect.size.height × rect.size.width at rect.origin.
// `offset` is where the centre of the trimmed picture sits relative to the centre of the
// original (points, y up); `originalSize` is the untrimmed size.
class SpriteFrame : public Ref {
public:
    // Every create function returns an autoreleased frame that retains its texture; null
    // when `texture` is null.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize);
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture* texture);
    // The whole image of `path`, through the texture cache; null when it does not load.
    static SpriteFrame* createWithFile(const std::string& path);

    Texture* getTexture() const { return _texture; }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Point& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }

    ~SpriteFrame() override;

private:
    SpriteFrame(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                const Size& originalSize);

    Texture* _texture;
    Rect _rect;
    bool _rotated;
    Point _offset;
    Size _originalSize;
};

} // namespace sw
