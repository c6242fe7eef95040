#pragma once

#include "IntrusivePtr.h"
#include "Singlton.h"

#include <map>
#include <string>
#include <vector>

namespace sw {

class Animation;
class Sprite;
class SpriteFrame;
class Texture;

// Sprite sheets registered under short atlas names, so an image is named
// "atlas::frame.png" anywhere a file path is accepted. Registrations go to the newest of a
// stack of scopes; look-ups search the first scope only, which holds what was registered
// before any battle opened its own.
class ImageManager : public Singlton<ImageManager> {
public:
    struct Resources {
        // "atlas::frame" -> frame.
        std::map<std::string, IntrusivePtr<SpriteFrame>> frames;
        // Plist path -> the texture of its sheet.
        std::map<std::string, IntrusivePtr<Texture>> textures;
        // Atlas name -> plist path.
        std::map<std::string, std::string> sheets;
    };

    // Drops every scope and opens the first one; installs the loader's frame look-up.
    void onCreate() override;

    void push();
    // Drops unused textures from the texture cache, then the newest scope's sheet textures,
    // then the scope itself.
    void pop();
    std::size_t getScopeCount() const { return _scopes.size(); }

    // Registers the sheet's frames in the newest scope under `atlasName` (the plist path when
    // empty). An atlas name already registered in that scope keeps its first sheet.
    void load_plist(const std::string& plist, const std::string& atlasName);

    // Null when the first scope does not hold the name. A name only a newer scope holds is
    // logged once, as content registered too late.
    SpriteFrame* spriteFrame(const std::string& name) const;
    // Logs a plist the first scope has not registered and returns null.
    Texture* textureForPLIST(const std::string& plist) const;

    // The cache's texture for an image file; null when it does not load or `texture` is a
    // frame name (a content error).
    static Texture* texture(const std::string& texture);
    // From the registered frame of that name, else from the image file. A name that is
    // neither is a content error and gives an empty sprite.
    static IntrusivePtr<Sprite> sprite(const std::string& name);

private:
    friend class Singlton<ImageManager>;
    ImageManager() = default;
    ~ImageManager() override;

    std::vector<Resources> _scopes;
};

// Frame animations played once, `duration` seconds in all. Each name is a registered frame
// or an image file taken whole; null, with a log line, when one is neither or there are no
// names.
IntrusivePtr<Animation> createAnimation(const std::vector<std::string>& names, float duration);
// prefix + name + suffix for each name.
IntrusivePtr<Animation> createAnimation(const std::string& prefix, const std::vector<std::string>& names,
                                        const std::string& suffix, float duration);
// The numbers from `from` to `to` (downward when to < from), zero-padded to the width of the
// wider bound: 1..12 names prefix + "01" + suffix up to prefix + "12" + suffix.
IntrusivePtr<Animation> createAnimation(const std::string& prefix, int from, int to,
                                        const std::string& suffix, float duration);

} // namespace sw
