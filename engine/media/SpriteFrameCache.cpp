/*
 * Loads a sprite sheet in stages: the plist text is parsed, each frame dict becomes a plain
 * FrameEntry, the sheet image is fetched and the entries are measured against it. Only then are
 * frames created and registered, so a bad sheet leaves the existing frames as they were. _frames
 * owns one reference per name and _names keeps the order of first insertion; addSpriteFrame and
 * removeAll keep the two in step.
 */
#include "media/SpriteFrameCache.h"

#include "base/Log.h"
#include "media/PropertyList.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "system/FileUtils.h"

namespace sw {

namespace {

// Parsed form of one frame, kept free of textures so a whole sheet can be checked before a
// SpriteFrame exists.
struct FrameEntry {
    std::string name;
    Rect rect;
    bool rotated = false;
    Point offset;
    Size originalSize;
};

// Swaps the extension for .png. A dot counts only after the last slash: "ui/menu.plist" gives
// "ui/menu.png", while "v1.2/menu" has its last dot in the directory part and becomes
// "v1.2/menu.png".
std::string sheetImagePath(const std::string& plistPath) {
    std::size_t slash = plistPath.find_last_of('/');
    std::size_t dot = plistPath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return plistPath + ".png";
    }
    return plistPath.substr(0, dot) + ".png";
}

// Fills `entry` from the frame's dict; on failure returns the key at fault.
bool readFrame(const PlistValue& dict, FrameEntry& entry, std::string& fault) {
    if (dict.type != PlistValue::Type::Dict) {
        fault = "value is not a <dict>";
        return false;
    }
    const PlistValue* frame = dict.find("frame");
    if (!frame || frame->type != PlistValue::Type::String || !parsePlistRect(frame->string, entry.rect) ||
        entry.rect.size.width <= 0 || entry.rect.size.height <= 0) {
        fault = "frame (expected \"{{x,y},{w,h}}\" with a positive size)";
        return false;
    }
    // The trimmed size stands in for a missing sourceSize, and a missing offset stays at its
    // default, so an untrimmed frame needs only the frame key.
    entry.originalSize = entry.rect.size;
    if (const PlistValue* offset = dict.find("offset")) {
        if (offset->type != PlistValue::Type::String || !parsePlistPoint(offset->string, entry.offset)) {
            fault = "offset (expected \"{x,y}\")";
            return false;
        }
    }
    if (const PlistValue* rotated = dict.find("rotated")) {
        if (rotated->type != PlistValue::Type::Boolean) {
            fault = "rotated (expected <true/> or <false/>)";
            return false;
        }
        entry.rotated = rotated->boolean;
    }
    if (const PlistValue* source = dict.find("sourceSize")) {
        if (source->type != PlistValue::Type::String || !parsePlistSize(source->string, entry.originalSize)) {
            fault = "sourceSize (expected \"{w,h}\")";
            return false;
        }
    }
    return true;
}

// The rect stores the upright size, so width and height swap for a rotated frame: a 30×10 picture
// takes 10 pixels across and 30 down. At x = 95 it needs a texture at least 105 wide. Touching the
// right or bottom edge is allowed.
bool fitsTexture(const FrameEntry& e, const Texture& texture) {
    float w = e.rotated ? e.rect.size.height : e.rect.size.width;
    float h = e.rotated ? e.rect.size.width : e.rect.size.height;
    return e.rect.origin.x >= 0 && e.rect.origin.y >= 0 && e.rect.origin.x + w <= texture.getPixelsWide() &&
           e.rect.origin.y + h <= texture.getPixelsHigh();
}

} // namespace

SpriteFrameCache::~SpriteFrameCache() {
    removeAll();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    const std::string fullPath = FileUtils::instance().fullPathForFilename(plistPath);
    std::string text = fullPath.empty() ? std::string() : FileUtils::instance().getStringFromFile(fullPath);
    if (text.empty()) {
        log("SpriteFrameCache: '%s': file not found or empty", plistPath.c_str());
        return false;
    }
    PlistValue root;
    std::string error;
    if (!parsePropertyList(text, root, &error)) {
        log("SpriteFrameCache: '%s': %s", plistPath.c_str(), error.c_str());
        return false;
    }
    const PlistValue* frames = root.find("frames");
    if (!frames || frames->type != PlistValue::Type::Dict) {
        log("SpriteFrameCache: '%s': <key>frames</key> with a <dict> is missing", plistPath.c_str());
        return false;
    }
    std::vector<FrameEntry> entries;
    for (const auto& [name, value] : frames->dict) {
        FrameEntry entry;
        entry.name = name;
        std::string fault;
        if (!readFrame(value, entry, fault)) {
            log("SpriteFrameCache: '%s': frame '%s': bad %s", plistPath.c_str(), name.c_str(), fault.c_str());
            return false;
        }
        entries.push_back(std::move(entry));
    }
    const std::string imagePath = sheetImagePath(fullPath);
    // The pointer is borrowed from the texture cache; each frame created below takes its own
    // reference.
    Texture* texture = TextureCache::instance().addImage(imagePath);
    if (!texture) {
        log("SpriteFrameCache: '%s': sheet image '%s' does not load", plistPath.c_str(), imagePath.c_str());
        return false;
    }
    for (const FrameEntry& e : entries) {
        if (!fitsTexture(e, *texture)) {
            log("SpriteFrameCache: '%s': frame '%s' lies outside the %dx%d sheet image", plistPath.c_str(),
                e.name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
            return false;
        }
    }
    for (const FrameEntry& e : entries) {
        addSpriteFrame(SpriteFrame::create(texture, e.rect, e.rotated, e.offset, e.originalSize), e.name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        return;
    }
    // Retained before the old frame is released, so adding the same frame again under its name
    // cannot drop its count to zero in between.
    frame->retain();
    auto [it, inserted] = _frames.try_emplace(name, frame);
    if (inserted) {
        _names.push_back(name);
    } else {
        // A replaced name keeps its place in _names, so the list holds no duplicates.
        it->second->release();
        it->second = frame;
    }
}

// The pointer is borrowed: a caller that keeps it past a replacement or removeAll must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeAll() {
    for (auto& [name, frame] : _frames) {
        frame->release();
    }
    _frames.clear();
    _names.clear();
}

} // namespace sw
