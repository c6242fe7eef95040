/*
 * Splits text into line spans that index into the original text. breakLines() cuts it at newlines
 * and breakParagraph() wraps each piece greedily, measuring through the caller's advance function.
 */
#include "media/LineBreaker.h"

namespace sw {

namespace {

std::size_t trimmedEnd(std::u32string_view text, std::size_t begin, std::size_t end) {
    while (end > begin && text[end - 1] == U' ') {
        --end;
    }
    return end;
}

void breakParagraph(std::u32string_view text, std::size_t begin, std::size_t end, float maxWidth,
                    const AdvanceFunction& advance, std::vector<LineSpan>& lines) {
    // An empty paragraph still takes a line, so "a\n\nb" gives three lines and "a\n" gives two.
    if (begin == end) {
        lines.push_back({begin, begin, 0});
        return;
    }
    std::size_t i = begin;
    while (i < end) {
        const std::size_t lineStart = i;
        float width = 0;
        float visibleWidth = 0; // without trailing spaces
        std::size_t breakAt = std::u32string_view::npos;
        float widthAtBreak = 0;
        char32_t previous = 0;
        std::size_t j = lineStart;
        for (; j < end; ++j) {
            const char32_t c = text[j];
            const float step = advance(previous, c);
            // Spaces may overhang the limit since they are trimmed later. Requiring j > lineStart
            // puts at least one character on each line, so the outer loop advances even when a
            // single character is too wide.
            if (maxWidth > 0 && c != U' ' && j > lineStart && width + step > maxWidth) {
                break;
            }
            if (c == U' ' && j > lineStart && text[j - 1] != U' ') {
                breakAt = j;
                widthAtBreak = visibleWidth;
            }
            width += step;
            if (c != U' ') {
                visibleWidth = width;
            }
            previous = c;
        }
        if (j == end) {
            lines.push_back({lineStart, trimmedEnd(text, lineStart, end), visibleWidth});
            return;
        }
        std::size_t next = j;
        if (breakAt != std::u32string_view::npos) {
            // With 10 units per character and maxWidth 50, "aa bb cc" overflows at the first c;
            // the last break is at 5 with width 50, and the next line starts at 6. Characters
            // after the break are measured again, without kerning against the old line.
            lines.push_back({lineStart, breakAt, widthAtBreak});
            next = breakAt;
            while (next < end && text[next] == U' ') {
                ++next;
            }
        } else {
            lines.push_back({lineStart, trimmedEnd(text, lineStart, j), visibleWidth});
        }
        i = next;
    }
}

} // namespace

std::vector<LineSpan> breakLines(std::u32string_view text, float maxWidth, const AdvanceFunction& advance) {
    std::vector<LineSpan> lines;
    if (text.empty()) {
        return lines;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t newline = text.find(U'\n', start);
        std::size_t stop = newline == std::u32string_view::npos ? text.size() : newline;
        breakParagraph(text, start, stop, maxWidth, advance, lines);
        if (newline == std::u32string_view::npos) {
            return lines;
        }
        start = newline + 1;
    }
}

} // namespace sw
