/*
 * Converts between UTF-8 bytes and code points, reading the length of a sequence from its first
 * byte and six payload bits from each following one.
 */
#include "common/Utf8.h"

namespace sw::tools {

bool decodeUtf8(const std::string& text, std::u32string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        // Rejects a byte that can't start a sequence, and a sequence whose last byte would lie
        // past the end of the text.
        if (extra < 0 || i + std::size_t(extra) >= text.size()) {
            return false;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. E2
        // 82 AC gives 2, 02 and 2C, together 0x20AC.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next >> 6) != 0x2) {
                return false;
            }
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(c);
        i += std::size_t(extra) + 1;
    }
    return true;
}

std::string encodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // Splits off the low six bits: 0xE9 becomes C3 A9.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace sw::tools
