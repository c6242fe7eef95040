/*
 * Loads each bitmap font on the first request for its resolved path and hands out the same object
 * until purge().
 */
#include "media/BitmapFontCache.h"

#include "media/BitmapFont.h"
#include "system/FileUtils.h"

namespace sw {

BitmapFontCache& BitmapFontCache::instance() {
    static BitmapFontCache cache;
    return cache;
}

BitmapFontCache::~BitmapFontCache() {
    purge();
}

BitmapFont* BitmapFontCache::getFont(const std::string& path) {
    const std::string key = FileUtils::instance().fullPathForFilename(path);
    if (auto it = _fonts.find(key); !key.empty() && it != _fonts.end()) {
        return it->second;
    }
    BitmapFont* font = BitmapFont::createWithFile(path);
    if (font) {
        // The loader returns an autoreleased font; this extra reference keeps it alive until
        // purge() releases it.
        font->retain();
        _fonts.emplace(key, font);
    }
    return font;
}

void BitmapFontCache::purge() {
    for (auto& [key, font] : _fonts) {
        font->release();
    }
    _fonts.clear();
}

} // namespace sw
