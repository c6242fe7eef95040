#pragma once

#include "IntrusivePtr.h"
#include "nodes/Layer.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sw {

class ProgressTimer;
class Texture;

// Loads images in the background behind a progress bar and registers sprite sheets with the
// image manager as their pictures arrive. The layer covers the design area; the bar sits a
// quarter of the height below its centre.
//
// The bar eases towards the loaded share instead of jumping, and the completion callback
// waits until it is full: decoding often finishes within a frame, and a bar the player never
// sees filling tells nothing.
class LayerLoader : public Layer {
public:
    using Pointer = IntrusivePtr<LayerLoader>;
    // (plist path, atlas name); an empty atlas name stands for the plist path.
    using Atlas = std::pair<std::string, std::string>;

    static constexpr float kFillPercentPerSecond = 80;

    static Pointer create(const std::vector<std::string>& textures, std::function<void()> onLoaded);
    using Layer::init;
    bool init(const std::vector<std::string>& textures, std::function<void()> onLoaded);

    // A sheet's picture is the plist's stem + ".png"; the sheet is registered once it loaded.
    void addPlists(const std::vector<Atlas>& atlases);

    const std::vector<Atlas>& getAtlases() const { return _atlases; }
    std::size_t getTextureCount() const { return _textures.size(); }
    std::size_t getLoadedCount() const { return _loaded; }
    // The share the bar is heading for: (loaded + 1) / textures, at most 100.
    float getTargetPercent() const { return _target; }
    ProgressTimer* getBar() const { return _bar; }

    void update(float dt) override;

private:
    void loadTexture(const std::string& path, const std::string& atlasName);
    void onTextureLoaded(Texture* texture, const std::string& path, const std::string& atlasName);

    std::vector<std::string> _textures;
    std::vector<Atlas> _atlases;
    std::size_t _loaded = 0;
    float _target = 0;
    bool _completed = false;
    std::function<void()> _onLoaded;
    ProgressTimer* _bar = nullptr;
};

} // namespace sw
