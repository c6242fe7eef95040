/*
 * Turns a string into glyph quads or a texture and draws them. A change of text, font or layout
 * setting is stored and followed by relayout, which throws away the former result and rebuilds it
 * for the current font kind: layoutBitmap fills _glyphs, renderTrueType fills _textTexture, and
 * both set the content size. draw then only places and colours what is stored. The font setters
 * also choose the kind, so the last one to succeed decides how the text is made.
 */
#include "nodes/Label.h"

#include "base/Log.h"
#include "base/RefHelpers.h"
#include "core/Director.h"
#include "media/BitmapFont.h"
#include "media/BitmapFontCache.h"
#include "media/BitmapTextLayout.h"
#include "media/Texture.h"
#include "media/TrueTypeText.h"
#include "render/Renderer.h"
#include "system/FileUtils.h"

#include <cmath>

namespace sw {

Label::Label() {
    _anchorPoint = Point(0.5f, 0.5f);
    // The director outlives every reset, and so does this registration.
    static const int purgeHook = Director::getInstance()->addFontCachePurgeHook(&Label::purgeCachedData);
    (void)purgeHook;
}

Label::~Label() {
    reseat<BitmapFont>(_bmFont, nullptr);
    reseat<Texture>(_textTexture, nullptr);
}

Label* Label::create() {
    auto* label = new Label();
    return autoreleaseIfInit(label, label->init());
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                               float maxLineWidth, const Point& imageOffset) {
    auto* label = new Label();
    return autoreleaseIfInit(label,
                             label->initWithBMFont(fntFile, text, alignment, maxLineWidth, imageOffset));
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment alignment,
                            float maxLineWidth) {
    auto* label = new Label();
    return autoreleaseIfInit(label, label->initWithTTF(config, text, alignment, maxLineWidth));
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   TextHAlignment alignment, float maxLineWidth) {
    auto* label = new Label();
    return autoreleaseIfInit(label,
                             label->initWithSystemFont(text, fontName, fontSize, alignment, maxLineWidth));
}

// The init functions set the fields first and lay out once at the end, through the
// virtual setString so a derived label sees its first text like any later one.
bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                           float maxLineWidth, const Point& imageOffset) {
    if (!init()) {
        return false;
    }
    _alignment = alignment;
    _maxLineWidth = maxLineWidth;
    // The string is still empty here, so the layout this triggers is that of an empty text.
    if (!setBMFontFilePath(fntFile, imageOffset)) {
        return false;
    }
    setString(text);
    return true;
}

bool Label::initWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment alignment,
                        float maxLineWidth) {
    if (!init()) {
        return false;
    }
    _alignment = alignment;
    _maxLineWidth = maxLineWidth;
    if (!setTTFConfig(config)) {
        return false;
    }
    setString(text);
    return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               TextHAlignment alignment, float maxLineWidth) {
    if (!init()) {
        return false;
    }
    _alignment = alignment;
    _maxLineWidth = maxLineWidth;
    _systemFontName = fontName;
    _systemFontSize = fontSize;
    // Set directly and not through setSystemFontName and setSystemFontSize, each of which would
    // lay out.
    _kind = FontKind::System;
    setString(text);
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile, const Point& imageOffset) {
    // The cache logs the path of a font that does not load.
    BitmapFont* font = BitmapFontCache::instance().getFont(fntFile);
    // Nothing has been assigned yet, so a failed load leaves the old font and layout in use.
    if (!font) {
        return false;
    }
    // The old glyphs still point to the former font's pages here; relayout clears them before
    // anything is drawn.
    reseat(_bmFont, font);
    _bmFontPath = fntFile;
    _imageOffset = imageOffset;
    // Set only after _bmFont holds a font, because layoutBitmap dereferences the pointer without a
    // check.
    _kind = FontKind::Bitmap;
    relayout();
    return true;
}

bool Label::setTTFConfig(const TTFConfig& config) {
    if (FileUtils::instance().fullPathForFilename(config.fontFilePath).empty()) {
        log("Label: TrueType font file '%s' not found", config.fontFilePath.c_str());
        return false;
    }
    // Rounds the size as renderTrueType does, so the size tried here is the one rendered later:
    // 12.5 becomes 13 in both.
    if (!TrueTypeFontCache::instance().preload(config.fontFilePath, int(std::lround(config.fontSize)))) {
        return false;
    }
    _ttfConfig = config;
    _kind = FontKind::TrueType;
    relayout();
    return true;
}

void Label::setSystemFontName(const std::string& name) {
    _systemFontName = name;
    _kind = FontKind::System;
    relayout();
}

void Label::setSystemFontSize(float size) {
    _systemFontSize = size;
    _kind = FontKind::System;
    relayout();
}

void Label::setString(const std::string& text) {
    if (text == _text) {
        return;
    }
    _text = text;
    relayout();
}

void Label::setAlignment(TextHAlignment alignment) {
    if (alignment == _alignment) {
        return;
    }
    _alignment = alignment;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    if (width == _maxLineWidth) {
        return;
    }
    _maxLineWidth = width;
    relayout();
}

void Label::relayout() {
    // Both forms are dropped whatever the kind, since the previous layout may have used another
    // one and draw prefers a texture to glyphs.
    _glyphs.clear();
    reseat<Texture>(_textTexture, nullptr);
    switch (_kind) {
    case FontKind::None:
        // The text stays in _text and is laid out once a font is chosen.
        setContentSize(Size());
        break;
    case FontKind::Bitmap:
        layoutBitmap();
        break;
    case FontKind::TrueType:
        renderTrueType(_ttfConfig.fontFilePath, _ttfConfig.fontSize);
        break;
    case FontKind::System:
        renderTrueType(_systemFontName, _systemFontSize);
        break;
    }
}

void Label::layoutBitmap() {
    TextLayout layout = layoutBitmapText(*_bmFont, _text, _alignment, _maxLineWidth, _imageOffset);
    _glyphs.reserve(layout.quads.size());
    for (const GlyphQuad& quad : layout.quads) {
        // A quad without a texture has nothing to draw and no size to divide by.
        if (!quad.texture) {
            continue;
        }
        const float tw = float(quad.texture->getPixelsWide());
        const float th = float(quad.texture->getPixelsHigh());
        const Rect& s = quad.source;
        const Rect& d = quad.dest;
        // Turns the source rectangle from pixels into fractions of the page: x from 64 to 96 on a
        // page 256 wide gives u from 0.25 to 0.375.
        float u0 = s.getMinX() / tw, u1 = s.getMaxX() / tw;
        float v0 = s.getMinY() / th, v1 = s.getMaxY() / th;
        // Corners run lower left, lower right, upper left, upper right. Source y grows downwards
        // and node y upwards, so the lower corners take v1, the bottom edge of the glyph.
        _glyphs.push_back({quad.texture,
                           {Point(d.getMinX(), d.getMinY()), Point(d.getMaxX(), d.getMinY()),
                            Point(d.getMinX(), d.getMaxY()), Point(d.getMaxX(), d.getMaxY())},
                           {Point(u0, v1), Point(u1, v1), Point(u0, v0), Point(u1, v0)}});
    }
    setContentSize(layout.contentSize);
}

// `font` is a file path for TrueType and a font name for system text. _textTexture must be null on
// entry, as it is overwritten without a release; relayout sees to that.
void Label::renderTrueType(const std::string& font, float size) {
    Image image = renderTrueTypeText(font, int(std::lround(size)), _text, _alignment, _maxLineWidth);
    // Null for empty text (an empty image): nothing to draw.
    _textTexture = Texture::createWithImage(std::move(image));
    setContentSize(_textTexture ? _textTexture->getContentSize() : Size());
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    // Read at draw time, so a change of colour or opacity needs no new layout.
    const Color4B color(_displayedColor, _displayedOpacity);
    Vertex corners[4];
    auto submit = [&](Texture* texture, const Point* position, const Point* uv) {
        for (int i = 0; i < 4; ++i) {
            corners[i].position = transform.apply(position[i]);
            corners[i].uv = uv[i];
            corners[i].color = color;
        }
        renderer.addQuad(_globalZOrder, texture, corners, _blend);
    };
    // relayout leaves at most one of the two forms filled, so a texture means there are no glyphs
    // to draw.
    if (_textTexture) {
        const Size size = _textTexture->getContentSize();
        const float w = size.width, h = size.height;
        const Point position[4] = {Point(0, 0), Point(w, 0), Point(0, h), Point(w, h)};
        // The whole texture, in the same corner order as the glyphs, with v running from 0 at the
        // top to 1 at the bottom.
        const Point uv[4] = {Point(0, 1), Point(1, 1), Point(0, 0), Point(1, 0)};
        submit(_textTexture, position, uv);
        return;
    }
    for (const Glyph& glyph : _glyphs) {
        submit(glyph.texture, glyph.position, glyph.uv);
    }
}

void Label::purgeCachedData() {
    BitmapFontCache::instance().purge();
    TrueTypeFontCache::instance().purge();
}

} // namespace sw
