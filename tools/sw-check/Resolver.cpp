/*
 * Decides whether an image, font, sound or document named somewhere can be used, and returns an
 * empty string if so or a finished message if not. Images and fonts are looked for under the root
 * before they are loaded, which separates "not found" from "does not load"; in the second case the
 * first captured log line gives the reason. The atlas lists do not decide whether a frame
 * resolves, they only explain why it did not, so setAtlases must run before image for its messages
 * to be accurate. Apart from document, the checks let an empty path pass.
 */
#include "sw-check/Resolver.h"

#include "loadxml/Crypto.h"
#include "loadxml/xmlHooks.h"
#include "media/BitmapFont.h"
#include "media/BitmapFontCache.h"
#include "media/TextureCache.h"
#include "media/Utf8.h"
#include "sw-check/ContentRoot.h"
#include "sw-check/LogTap.h"

#include <pugixml.hpp>

#include <cstdio>
#include <set>

namespace sw::check {

namespace {

// Returns a suffix that starts with ": ", or nothing when no line was logged, so callers can
// append it as it is.
std::string firstLine(const LogTap& tap) {
    const std::vector<std::string> messages = tap.messages();
    return messages.empty() ? std::string() : ": " + messages.front();
}

// Printable characters as themselves and by code, others by code only.
std::string describeCharacter(char32_t c) {
    // The longest result, "U+" with eight hex digits and the terminator, takes 11 bytes. Short
    // codes are padded to four digits: "A" gives U+0041.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    if (c < 0x20 || c == 0x7F) {
        return code;
    }
    return "\"" + encodeUtf8(c) + "\" (" + code + ")";
}

} // namespace

void Resolver::setAtlases(std::vector<AtlasEntry> title, std::vector<AtlasEntry> loading,
                          std::string titleFile) {
    _title = std::move(title);
    _loading = std::move(loading);
    _titleFile = std::move(titleFile);
}

// The pointer leads into the list itself, so it must not be kept across a call to setAtlases.
const AtlasEntry* Resolver::find(const std::vector<AtlasEntry>& atlases, const std::string& name) const {
    for (const AtlasEntry& atlas : atlases) {
        if (atlas.name == name) {
            return &atlas;
        }
    }
    return nullptr;
}

std::string Resolver::image(const std::string& name) const {
    if (name.empty()) {
        return {};
    }
    {
        // A miss is described by the message returned below, so what the lookup logs is dropped.
        const LogTap quiet;
        if (xmlLoader::findSpriteFrame(name)) {
            return {};
        }
    }
    // A name without "::" is a plain image file. Otherwise "ui::ok" splits into "ui" and "ok", the
    // + 2 stepping over both colons.
    const std::size_t separator = name.find("::");
    if (separator == std::string::npos) {
        return imageFile(name);
    }
    const std::string atlas = name.substr(0, separator);
    const std::string frame = name.substr(separator + 2);
    // The frame lookup has already failed, so finding the atlas among the title's means that only
    // the frame is missing. This list goes first because an atlas in both lists is not exclusive
    // to the loading screen.
    if (const AtlasEntry* entry = find(_title, atlas)) {
        return "frame " + quoted(frame) + " is not in atlas " + quoted(atlas) + " (" + entry->plist + ")";
    }
    if (const AtlasEntry* entry = find(_loading, atlas)) {
        return "atlas " + quoted(atlas) + " is registered by the level-loading screen only (" +
               entry->listedIn + "); frames are looked up in the title's atlases, so " + quoted(name) +
               " is not found";
    }
    const std::string where = _titleFile.empty() ? std::string("the title screen") : _titleFile;
    return "image " + quoted(name) + ": atlas " + quoted(atlas) + " is not registered by " + where;
}

std::string Resolver::imageFile(const std::string& path) const {
    if (path.empty()) {
        return {};
    }
    if (!_root.exists(path)) {
        return "image " + quoted(path) + " not found";
    }
    // Must exist before the load, or firstLine would have nothing to quote.
    const LogTap tap;
    if (TextureCache::instance().addImage(path)) {
        return {};
    }
    return "image " + quoted(path) + " does not load" + firstLine(tap);
}

std::string Resolver::font(const std::string& path) const {
    if (path.empty()) {
        return {};
    }
    if (!_root.exists(path)) {
        return "font " + quoted(path) + " not found";
    }
    const LogTap tap;
    if (BitmapFontCache::instance().getFont(path)) {
        return {};
    }
    return "font " + quoted(path) + " does not load" + firstLine(tap);
}

std::string Resolver::missingGlyphs(const std::string& fontPath, const std::string& text) const {
    BitmapFont* font = nullptr;
    {
        const LogTap quiet;
        font = _root.exists(fontPath) ? BitmapFontCache::instance().getFont(fontPath) : nullptr;
    }
    // No font means no answer about glyphs; font() is the check that reports the font itself.
    if (!font) {
        return {};
    }
    std::set<char32_t> seen;
    std::string missing;
    for (char32_t c : decodeUtf8(text)) {
        // The insert comes last, so only characters without a glyph enter the set and each is
        // listed once, however often the text repeats it.
        if (c != '\n' && !font->getGlyph(c) && seen.insert(c).second) {
            missing += (missing.empty() ? "" : ", ") + describeCharacter(c);
        }
    }
    return missing.empty() ? std::string() : "font " + quoted(fontPath) + " has no glyph for " + missing;
}

// Only existence is tested; the sound is not decoded.
std::string Resolver::sound(const std::string& path) const {
    if (path.empty() || _root.exists(path)) {
        return {};
    }
    return "sound " + quoted(path) + " not found";
}

std::string Resolver::document(const std::string& path) const {
    // Either form will do, the plain file or its container, but the read below is given the plain
    // path in both cases.
    if (!_root.exists(path) && !_root.exists(containerPathFor(path))) {
        return quoted(path) + " not found";
    }
    const LogTap quiet;
    if (!_root.read(path)->document_element()) {
        return quoted(path) + " holds no description (empty or not well-formed)";
    }
    return {};
}

} // namespace sw::check
