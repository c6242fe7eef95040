/*
 * Converts between UTF-8 bytes and code points. Both decoders step through the text with
 * decodeOne, which reports malformed bytes as length 0; they differ in what follows, since
 * decodeUtf8 puts in a replacement and goes on while decodeUtf8Strict stops and fails. Both
 * encoders append through appendUtf8, which picks one to four bytes by the size of the code point.
 */
#include "media/Utf8.h"

namespace sw {

namespace {

// The length of the well-formed sequence at text[i], its code point in `cp`; 0 when the bytes
// there are malformed.
std::size_t decodeOne(std::string_view text, std::size_t i, char32_t& cp) {
    auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a stray
    // continuation byte or a lead that fits no form.
    int extra = byte < 0x80           ? 0
                : (byte >> 5) == 0x6  ? 1
                : (byte >> 4) == 0xE  ? 2
                : (byte >> 3) == 0x1E ? 3
                                      : -1;
    if (extra < 0 || i + std::size_t(extra) >= text.size()) {
        return 0;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = extra == 0 ? byte : char32_t(byte & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    // The minimum rejects overlong forms: C0 80 decodes to 0, below the two-byte minimum of 0x80.
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return std::size_t(extra) + 1;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::u32string decodeUtf8(std::string_view text) {
    constexpr char32_t replacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        std::size_t length = decodeOne(text, i, cp);
        if (length == 0) {
            out.push_back(replacement);
            // Just one byte is skipped, so a valid character right after a broken lead is still
            // found: C3 41 gives U+FFFD and then A.
            ++i;
            continue;
        }
        if (cp != U'\r') {
            out.push_back(cp);
        }
        i += length;
    }
    return out;
}

bool decodeUtf8Strict(std::string_view text, std::u32string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        std::size_t length = decodeOne(text, i, cp);
        if (length == 0) {
            return false;
        }
        out.push_back(cp);
        i += length;
    }
    return true;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        appendUtf8(out, cp);
    }
    return out;
}

std::string encodeUtf8(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

} // namespace sw
