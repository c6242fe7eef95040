#pragma once

#include "media/TextAlignment.h"
#include "nodes/Node.h"

#include <string>
#include <vector>

namespace sw {

class BitmapFont;
class Texture;

// A TrueType face by file and size (points; points equal pixels).
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
};

// Text in one of three kinds of font: a bitmap font (".fnt"), a TrueType file, or a system
// font by name ("Arial" and any other name map to DejaVu Sans). Every change lays the text
// out at once, so the content size is always that of the current text. Bitmap glyphs are
// drawn as quads of the font's pages; TrueType and system text as one quad of a texture that
// is rendered again only when the text, font, size, alignment or line width change. The
// glyphs are white in the font and take the node's displayed colour and opacity.
class Label : public Node {
public:
    enum class FontKind { None, Bitmap, TrueType, System };

    // No font yet: holds a string, measures and draws nothing.
    static Label* create();
    // Null when the font does not load, so callers can fall back to another font.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::Left, float maxLineWidth = 0,
                                   const Point& imageOffset = {});
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment alignment = TextHAlignment::Left, float maxLineWidth = 0);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       TextHAlignment alignment = TextHAlignment::Left,
                                       float maxLineWidth = 0);

    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                        float maxLineWidth, const Point& imageOffset);
    bool initWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment alignment,
                     float maxLineWidth);
    bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                            TextHAlignment alignment, float maxLineWidth);

    // Switches to the bitmap font (loading it again through the search paths, so a change of
    // language can pick another file of the same name). False, and nothing changes, when it
    // does not load.
    bool setBMFontFilePath(const std::string& fntFile, const Point& imageOffset = {});
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    // Switches to the TrueType file. False, and nothing changes, when the file is missing or
    // cannot be opened at that size.
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    // Switches to the system font.
    void setSystemFontName(const std::string& name);
    void setSystemFontSize(float size);
    const std::string& getSystemFontName() const { return _systemFontName; }
    float getSystemFontSize() const { return _systemFontSize; }
    FontKind getFontKind() const { return _kind; }

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return _text; }

    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return _alignment; }
    // 0 = no wrapping; otherwise lines wrap at spaces to fit the width.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

    // Drops the shared bitmap and TrueType font caches; live labels keep what they use.
    static void purgeCachedData();

    ~Label() override;

protected:
    Label();

    struct Glyph {
        Texture* texture; // a page of _bmFont, which keeps it alive
        Point position[4];
        Point uv[4];
    };

    void relayout();
    void layoutBitmap();
    void renderTrueType(const std::string& font, float size);

    FontKind _kind = FontKind::None;
    std::string _text;
    TextHAlignment _alignment = TextHAlignment::Left;
    float _maxLineWidth = 0;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;

    std::string _bmFontPath;
    Point _imageOffset;
    BitmapFont* _bmFont = nullptr; // retained
    std::vector<Glyph> _glyphs;

    TTFConfig _ttfConfig;
    std::string _systemFontName = "Arial";
    float _systemFontSize = 27;
    Texture* _textTexture = nullptr; // owned; the rendered TrueType or system text
};

} // namespace sw
