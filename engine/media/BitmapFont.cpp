/*
 * Turns a text font description into glyph, kerning and page tables that are then only looked up.
 * The factory reads the file and passes its text to parse, which splits each line into a tag and
 * values, checks them and fills the tables; page images load only after the whole text has been
 * accepted. The common line must come before page and char lines, since it sets the page count
 * they are checked against. The font holds a reference to each page texture until it is destroyed.
 */
#include "media/BitmapFont.h"

#include "base/Log.h"
#include "base/RefHelpers.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "media/Utf8.h"
#include "system/FileUtils.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>
#include <string_view>

namespace sw {

namespace {

// One ".fnt" line: a tag followed by key=value pairs; values may be quoted.
struct FntLine {
    std::string tag;
    std::map<std::string, std::string, std::less<>> values;

    // Null means the key is absent; a key written without a value gives an empty string instead.
    const std::string* find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
};

// Splits on spaces, tabs and carriage returns, so files with Windows line ends parse too. The line
// `char id=65 x=2` gives the tag "char" and the values id "65" and x "2". Spaces around '=' are
// not accepted: they would split the pair into separate keys.
FntLine splitLine(std::string_view line) {
    FntLine out;
    std::size_t i = 0;
    auto skipSpaces = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
    };
    skipSpaces();
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        out.tag.push_back(line[i++]);
    }
    // Every pass consumes at least one character, a lone '=' included, so the loop ends on
    // malformed lines too.
    for (skipSpaces(); i < line.size(); skipSpaces()) {
        std::string key;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            key.push_back(line[i++]);
        }
        std::string value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                // Quotes let a value contain spaces, as face and file names may. Without a closing
                // quote the value runs to the end of the line.
                std::size_t close = line.find('"', i + 1);
                std::size_t stop = close == std::string_view::npos ? line.size() : close;
                value = line.substr(i + 1, stop - i - 1);
                i = close == std::string_view::npos ? line.size() : close + 1;
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                    value.push_back(line[i++]);
                }
            }
        }
        // A key repeated on one line keeps its last value.
        out.values[key] = value;
    }
    return out;
}

// The whole text must be a number: "12" passes, while "", "12px", "1.5" and "+3" fail. Values too
// large for a long fail as well.
bool toInt(const std::string& text, long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Packs the ordered pair into one map key, the first character in the upper 32 bits: 'A' (0x41)
// before 'V' (0x56) gives 0x0000004100000056, which differs from the key for "VA".
uint64_t kerningKey(char32_t first, char32_t second) {
    return (uint64_t(first) << 32) | second;
}

// Gives "U+0041 'A'" for a letter, but only the code for control characters, which would garble
// the log line.
std::string describe(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    if (c >= 0x20 && c != 0x7F) {
        return std::string(code) + " '" + encodeUtf8(std::u32string(1, c)) + "'";
    }
    return code;
}

} // namespace

BitmapFont* BitmapFont::createWithFile(const std::string& path) {
    const std::string fullPath = FileUtils::instance().fullPathForFilename(path);
    std::string text = fullPath.empty() ? std::string() : FileUtils::instance().getStringFromFile(fullPath);
    if (text.empty()) {
        log("BitmapFont '%s': file not found or empty", path.c_str());
        return nullptr;
    }
    auto* font = new BitmapFont();
    font->_path = path;
    // The directory keeps its trailing slash so page names can be appended directly: "fonts/a.fnt"
    // gives "fonts/".
    std::size_t slash = fullPath.find_last_of('/');
    return autoreleaseIfInit(
        font, font->parse(text, slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1)));
}

bool BitmapFont::parse(const std::string& text, const std::string& directory) {
    const char* path = _path.c_str();
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    // -1 means no common line has been seen yet.
    long pageCount = -1;
    std::vector<std::string> pageFiles;
    auto bad = [&](const char* what) {
        log("BitmapFont '%s': line %d: %s", path, lineNumber, what);
        return false;
    };
    // False when `key` is malformed, or absent and required.
    auto number = [&](const FntLine& line, std::string_view key, long& out, bool required = true) {
        const std::string* value = line.find(key);
        if (!value) {
            return !required;
        }
        // An absent optional key leaves `out` untouched, so the values callers initialise it with
        // act as the defaults.
        return toInt(*value, out);
    };
    while (std::getline(lines, raw)) {
        ++lineNumber;
        // Blank lines and lines with tags not handled below are skipped without an error.
        FntLine line = splitLine(raw);
        if (line.tag == "info") {
            if (const std::string* face = line.find("face")) {
                _face = *face;
            }
            long size = 0;
            // A malformed size does not reject the font, it just leaves _size unchanged; an absent
            // one sets it to 0.
            if (number(line, "size", size, false)) {
                _size = int(size);
            }
        } else if (line.tag == "common") {
            long lineHeight = 0, base = 0, pages = 1;
            if (!number(line, "lineHeight", lineHeight) || lineHeight <= 0 ||
                !number(line, "base", base, false) || !number(line, "pages", pages, false) || pages < 1) {
                return bad("common needs a positive lineHeight and pages >= 1");
            }
            _lineHeight = float(lineHeight);
            _base = float(base);
            pageCount = pages;
            // One empty slot per page; a slot still empty after the last line reveals a page that
            // was declared but never named.
            pageFiles.assign(std::size_t(pages), std::string());
        } else if (line.tag == "page") {
            long id = 0;
            const std::string* file = line.find("file");
            if (pageCount < 0) {
                return bad("page before common");
            }
            if (!number(line, "id", id) || id < 0 || id >= pageCount || !file || file->empty()) {
                return bad("page needs an id below common's pages and a file");
            }
            pageFiles[std::size_t(id)] = *file;
        } else if (line.tag == "char") {
            long id = 0, x = 0, y = 0, w = 0, h = 0, xo = 0, yo = 0, adv = 0, page = 0;
            if (!number(line, "id", id) || !number(line, "x", x) || !number(line, "y", y) ||
                !number(line, "width", w) || !number(line, "height", h) ||
                !number(line, "xoffset", xo, false) || !number(line, "yoffset", yo, false) ||
                !number(line, "xadvance", adv, false) || !number(line, "page", page, false) || id < 0 ||
                w < 0 || h < 0) {
                return bad("char needs integer id, x, y, width and height");
            }
            // This also rejects a char line before common: pageCount is then -1, and no page
            // number is below it.
            if (page < 0 || page >= pageCount) {
                return bad("char refers to a page the font does not have");
            }
            BitmapGlyph glyph;
            glyph.rect = Rect(float(x), float(y), float(w), float(h));
            glyph.xOffset = float(xo);
            glyph.yOffset = float(yo);
            glyph.xAdvance = float(adv);
            glyph.page = int(page);
            // A repeated id replaces the earlier glyph.
            _glyphs[char32_t(id)] = glyph;
        } else if (line.tag == "kerning") {
            long first = 0, second = 0, amount = 0;
            if (!number(line, "first", first) || !number(line, "second", second) ||
                !number(line, "amount", amount)) {
                return bad("kerning needs integer first, second and amount");
            }
            _kerning[kerningKey(char32_t(first), char32_t(second))] = float(amount);
        }
    }
    if (pageCount < 0) {
        log("BitmapFont '%s': no common line", path);
        return false;
    }
    // Pages load in id order and any gap fails the font, so an index into _pages equals the page
    // id that glyphs carry.
    for (std::size_t i = 0; i < pageFiles.size(); ++i) {
        if (pageFiles[i].empty()) {
            log("BitmapFont '%s': page %zu has no file", path, i);
            return false;
        }
        Texture* texture = TextureCache::instance().addImage(directory + pageFiles[i]);
        if (!texture) {
            log("BitmapFont '%s': page image '%s' does not load", path, pageFiles[i].c_str());
            return false;
        }
        // The font's own reference, given back in the destructor; it also covers pages loaded
        // before a later one fails.
        texture->retain();
        _pages.push_back(texture);
    }
    return true;
}

BitmapFont::~BitmapFont() {
    for (Texture* page : _pages) {
        page->release();
    }
}

// The caller gets the pointer without an added reference, so it must retain the texture to keep it
// beyond the font's lifetime.
Texture* BitmapFont::getPageTexture(int page) const {
    return page >= 0 && page < int(_pages.size()) ? _pages[std::size_t(page)] : nullptr;
}

// Null for a character the font lacks. The pointer refers into the font's own table and is valid
// only while the font lives.
const BitmapGlyph* BitmapFont::getGlyph(char32_t c) const {
    auto it = _glyphs.find(c);
    return it == _glyphs.end() ? nullptr : &it->second;
}

float BitmapFont::getKerning(char32_t first, char32_t second) const {
    if (_kerning.empty()) {
        return 0;
    }
    // Order matters here: a pair listed as first, second does not apply to the reverse. Unlisted
    // pairs need no adjustment.
    auto it = _kerning.find(kerningKey(first, second));
    return it == _kerning.end() ? 0 : it->second;
}

void BitmapFont::reportMissingGlyph(char32_t c) const {
    // The insert succeeds only the first time, so each missing character is logged once per font
    // instead of on every request.
    if (_reportedMissing.insert(c).second) {
        log("BitmapFont '%s': no glyph for %s", _path.c_str(), describe(c).c_str());
    }
}

} // namespace sw
