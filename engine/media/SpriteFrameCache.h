#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace sw {

class SpriteFrame;

// Named frames read from sprite-sheet property lists (format in content/README.md). Not a
// shared cache: each owner keeps its own instance. Holds a reference to every frame.
class SpriteFrameCache {
public:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Reads the sheet; its image is the plist's stem + ".png" beside the plist, loaded
    // through the texture cache. On a bad or missing file logs the path and the element at fault, adds
    // nothing and returns false. A name already present is replaced.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Every name, in the order the files listed them.
    const std::vector<std::string>& getFrameNames() const { return _names; }
    void removeAll();

private:
    std::unordered_map<std::string, SpriteFrame*> _frames;
    std::vector<std::string> _names;
};

} // namespace sw
