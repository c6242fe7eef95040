/*
 * Turns UTF-8 text into positioned glyph quads. breakLines() first chooses the lines, measuring
 * with the font's advances, then a pen walks each line and places its glyphs. Both passes must
 * count advances and kerning alike, or the measured widths and the drawn positions would disagree.
 */
#include "media/BitmapTextLayout.h"

#include "media/BitmapFont.h"
#include "media/LineBreaker.h"
#include "media/Utf8.h"

#include <algorithm>

namespace sw {

TextLayout layoutBitmapText(const BitmapFont& font, std::string_view utf8, TextHAlignment alignment,
                            float maxLineWidth, const Point& imageOffset) {
    const std::u32string text = decodeUtf8(utf8);
    auto advance = [&font](char32_t previous, char32_t current) {
        const BitmapGlyph* glyph = font.getGlyph(current);
        if (!glyph) {
            font.reportMissingGlyph(current);
            return 0.0f;
        }
        return glyph->xAdvance + font.getKerning(previous, current);
    };
    const std::vector<LineSpan> lines = breakLines(text, maxLineWidth, advance);

    TextLayout layout;
    layout.lineCount = int(lines.size());
    for (const LineSpan& line : lines) {
        layout.contentSize.width = std::max(layout.contentSize.width, line.width);
    }
    const float lineHeight = font.getLineHeight();
    layout.contentSize.height = float(lines.size()) * lineHeight;
    const float factor = alignmentFactor(alignment);

    // With y pointing up, the first line starts at the full height: two lines of height 20 have
    // tops at 40 and 20.
    float lineTop = layout.contentSize.height;
    for (const LineSpan& line : lines) {
        float pen = (layout.contentSize.width - line.width) * factor;
        char32_t previous = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = text[i];
            const BitmapGlyph* glyph = font.getGlyph(c);
            if (glyph) {
                pen += font.getKerning(previous, c);
                if (glyph->rect.size.width > 0 && glyph->rect.size.height > 0) {
                    GlyphQuad quad;
                    quad.texture = font.getPageTexture(glyph->page);
                    quad.source = Rect(glyph->rect.origin + imageOffset, glyph->rect.size);
                    // yOffset runs down from the line top while dest needs the bottom edge: top
                    // 40, offset 3 and height 10 give y = 27.
                    quad.dest = Rect(pen + glyph->xOffset, lineTop - glyph->yOffset - glyph->rect.size.height,
                                     glyph->rect.size.width, glyph->rect.size.height);
                    layout.quads.push_back(quad);
                }
                pen += glyph->xAdvance;
            }
            // Set even for a missing glyph, because breakLines() does the same when it measures.
            previous = c;
        }
        lineTop -= lineHeight;
    }
    return layout;
}

} // namespace sw
