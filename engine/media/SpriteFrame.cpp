/*
 * Pairs a texture with the region and trimming data of one picture. The shorter factories fill in
 * defaults and end in the five-argument create, which rejects a null texture; the constructor can
 * therefore retain without a test, and the destructor gives that reference back.
 */
#include "media/SpriteFrame.h"

#include "base/RefHelpers.h"
#include "media/Texture.h"
#include "media/TextureCache.h"

namespace sw {

SpriteFrame::SpriteFrame(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize)
    : _texture(texture), _rect(rect), _rotated(rotated), _offset(offset), _originalSize(originalSize) {
    _texture->retain();
}

SpriteFrame::~SpriteFrame() {
    _texture->release();
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    if (!texture) {
        return nullptr;
    }
    return autoreleased(new SpriteFrame(texture, rect, rotated, offset, originalSize));
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    return create(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    // Tested here as well, because getContentSize is called before the full create could reject
    // null.
    if (!texture) {
        return nullptr;
    }
    return create(texture, Rect(Point(), texture->getContentSize()));
}

SpriteFrame* SpriteFrame::createWithFile(const std::string& path) {
    return createWithTexture(TextureCache::instance().addImage(path));
}

} // namespace sw
