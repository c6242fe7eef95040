/*
 * Keeps sprite-sheet frames and textures in a stack of scopes and turns names into frames,
 * textures, sprites and animations. onCreate opens the first scope, load_plist writes to the
 * newest one, and name look-ups read the first. A name that is no registered frame is then tried
 * as an image file, both by the loader hook and by the sprite and animation builders. Scopes own
 * references to what they registered, so a frame pointer taken from one should be retained if it
 * must outlive the matching pop.
 */
#include "ImageManager.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "loadxml/xmlHooks.h"
#include "media/Animation.h"
#include "media/SpriteFrame.h"
#include "media/SpriteFrameCache.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "nodes/Sprite.h"

#include <algorithm>
#include <cstdio>

namespace sw {

ImageManager::~ImageManager() = default;

// The first scope has to exist before any load_plist, which asserts on an empty stack. The hook
// goes through shared() instead of capturing this, so it holds no pointer to a particular
// instance.
void ImageManager::onCreate() {
    _scopes.clear();
    push();
    xmlLoader::setFrameLookup([](const std::string& name) -> SpriteFrame* {
        if (SpriteFrame* frame = ImageManager::shared().spriteFrame(name)) {
            return frame;
        }
        return xmlLoader::imageFileFrame(name);
    });
}

void ImageManager::push() {
    _scopes.emplace_back();
}

// The scope still holds its references while unused textures are purged, so its sheet textures are
// taken out of the cache by name in the loop; pop_back then releases the scope's own references.
// After the last scope is popped, look-ups give null and load_plist asserts.
void ImageManager::pop() {
    SW_ASSERT(!_scopes.empty());
    TextureCache& cache = TextureCache::instance();
    cache.removeUnusedTextures();
    for (const auto& [plist, texture] : _scopes.back().textures) {
        cache.removeTexture(texture);
    }
    _scopes.pop_back();
}

void ImageManager::load_plist(const std::string& plist, const std::string& atlasName) {
    SW_ASSERT(!_scopes.empty());
    const std::string& atlas = atlasName.empty() ? plist : atlasName;
    Resources& scope = _scopes.back();
    // The atlas name is claimed before the file is read, so a repeated call in the same scope
    // costs no parsing. Another scope may register the same name again.
    if (!scope.sheets.emplace(atlas, plist).second) {
        return;
    }
    // A private cache: the sheet's frames are reached only under their atlas name.
    SpriteFrameCache sheet;
    sheet.addSpriteFramesWithFile(plist);
    for (const std::string& name : sheet.getFrameNames()) {
        // emplace keeps the first frame under a full name: atlas "a" with frame "b::c" and atlas
        // "a::b" with frame "c" both make "a::b::c". The map's own reference keeps the frame alive
        // after the local cache is gone.
        const auto result = scope.frames.emplace(atlas + "::" + name, sheet.getSpriteFrameByName(name));
        // Only names that themselves hold "::" can collide across atlases.
        if (!SW_CONTENT_ERROR(result.second)) {
            log("ImageManager: frame [%s::%s] of [%s] is registered already", atlas.c_str(), name.c_str(),
                plist.c_str());
        }
    }
    // The first frame's texture stands for the whole sheet; a sheet without frames leaves no entry
    // here.
    if (!sheet.getFrameNames().empty()) {
        scope.textures[plist] = sheet.getSpriteFrameByName(sheet.getFrameNames().front())->getTexture();
    }
}

SpriteFrame* ImageManager::spriteFrame(const std::string& name) const {
    if (_scopes.empty()) {
        return nullptr;
    }
    const auto& frames = _scopes.front().frames;
    const auto found = frames.find(name);
    if (found != frames.end()) {
        return found->second;
    }
    // This search serves only the log line; the result stays null, so callers go on to treat the
    // name as a file. Starting at begin() + 1 is valid because an empty stack has already
    // returned.
    const bool inNewerScope = std::any_of(_scopes.begin() + 1, _scopes.end(), [&](const Resources& scope) {
        return scope.frames.count(name) != 0;
    });
    if (inNewerScope) {
        log_once("ImageManager: frame [%s] was registered after the first image scope; look-ups search only "
                 "the first, so it is taken as a file name",
                 name.c_str());
    }
    return nullptr;
}

// Keyed by plist path, even when the sheet was registered under a separate atlas name.
Texture* ImageManager::textureForPLIST(const std::string& plist) const {
    if (!_scopes.empty()) {
        const auto& textures = _scopes.front().textures;
        const auto found = textures.find(plist);
        if (found != textures.end()) {
            return found->second;
        }
    }
    log("texture for plist[%s] not found", plist.c_str());
    return nullptr;
}

// The condition is spelled as the diagnostics name it.
// clang-format off
Texture* ImageManager::texture(const std::string& texture) {
    // A registered frame name is turned away before the cache is asked to open it as a file.
    if (!SW_CONTENT_ERROR(shared( ).spriteFrame( texture ) == nullptr)) {
        return nullptr;
    }
    return TextureCache::instance().addImage(texture);
}
// clang-format on

IntrusivePtr<Sprite> ImageManager::sprite(const std::string& name) {
    IntrusivePtr<Sprite> sprite;
    if (SpriteFrame* frame = shared().spriteFrame(name)) {
        sprite = Sprite::createWithSpriteFrame(frame);
    } else {
        sprite = Sprite::create(name);
    }
    if (!sprite) {
        log("Sprite with resource [%s] not created.", name.c_str());
    }
    // Callers get a blank sprite in place of null when neither source worked.
    if (!SW_CONTENT_ERROR(sprite)) {
        sprite = Sprite::create();
    }
    return sprite;
}

// One unresolved name cancels the whole animation instead of leaving a gap.
IntrusivePtr<Animation> createAnimation(const std::vector<std::string>& names, float duration) {
    if (!SW_CONTENT_ERROR(!names.empty())) {
        return nullptr;
    }
    std::vector<IntrusivePtr<SpriteFrame>> frames;
    frames.reserve(names.size());
    for (const std::string& name : names) {
        IntrusivePtr<SpriteFrame> frame = ImageManager::shared().spriteFrame(name);
        if (!frame) {
            frame = xmlLoader::imageFileFrame(name);
        }
        if (!frame) {
            log("cannot create animation. Path [%s].", name.c_str());
            return nullptr;
        }
        frames.push_back(frame);
    }
    // The list only borrows its pointers; frames holds the references until create has returned.
    const std::vector<SpriteFrame*> list(frames.begin(), frames.end());
    // The total time is split evenly: 12 names over 0.6 s give 0.05 s each. The empty check above
    // keeps the divisor above zero.
    return Animation::create(list, duration / float(list.size()));
}

IntrusivePtr<Animation> createAnimation(const std::string& prefix, const std::vector<std::string>& names,
                                        const std::string& suffix, float duration) {
    std::vector<std::string> frames;
    frames.reserve(names.size());
    for (const std::string& name : names) {
        frames.push_back(prefix + name + suffix);
    }
    return createAnimation(frames, duration);
}

// 8 to 11 gives 08, 09, 10, 11, and 3 to 1 gives 3, 2, 1. The exit test sits inside the loop so
// that the last bound is included in either direction, and equal bounds give one name. A minus
// sign counts towards the width.
IntrusivePtr<Animation> createAnimation(const std::string& prefix, int from, int to,
                                        const std::string& suffix, float duration) {
    const int width = int(std::max(toStr(from).size(), toStr(to).size()));
    const int step = to < from ? -1 : 1;
    std::vector<std::string> names;
    for (int i = from;; i += step) {
        char number[16];
        std::snprintf(number, sizeof number, "%0*d", width, i);
        names.push_back(number);
        if (i == to) {
            break;
        }
    }
    return createAnimation(prefix, names, suffix, duration);
}

} // namespace sw
