/*
 * Queues images for asynchronous loading, registers sprite sheets as their pictures arrive and
 * reports completion once. Plain images come in through init() and sheets through addPlists();
 * both end in loadTexture(), whose callback counts the result and moves the bar's target. update()
 * then moves the bar towards that target and decides when everything is done. Sheets should be
 * added before the first update, because completion is final.
 */
#include "LayerLoader.h"

#include "ImageManager.h"
#include "base/Log.h"
#include "common.h"
#include "core/Director.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "nodes/ProgressTimer.h"
#include "nodes/Sprite.h"

#include <algorithm>

namespace sw {

namespace {

constexpr char kBarBackground[] = "images/my_myprogbar1.png";
constexpr char kBarFill[] = "images/my_myprogbar2.png";
constexpr char kPlistExtension[] = ".plist";

} // namespace

LayerLoader::Pointer LayerLoader::create(const std::vector<std::string>& textures,
                                         std::function<void()> onLoaded) {
    return makeAndInit<LayerLoader>(textures, std::move(onLoaded));
}

bool LayerLoader::init(const std::vector<std::string>& textures, std::function<void()> onLoaded) {
    if (!Layer::init()) {
        return false;
    }
    _onLoaded = std::move(onLoaded);

    const Size design = Director::getInstance()->getDesignResolutionSize();
    Node* holder = Node::create();
    holder->setName("holder");
    holder->setPosition(Point(design.width / 2, design.height / 2) + strToPoint("frame:0x-0.25"));
    addChild(holder);

    IntrusivePtr<Sprite> background = ImageManager::sprite(kBarBackground);
    holder->addChild(background, 0);
    _bar = ProgressTimer::create(ImageManager::sprite(kBarFill));
    _bar->setType(ProgressTimer::Type::Bar);
    _bar->setMidpoint(Point(0, 0.5f));
    // Changes only the width; with the midpoint at the left edge the bar grows from left to right.
    _bar->setBarChangeRate(Point(1, 0));
    _bar->setPercentage(0);
    _bar->setName("bar");
    holder->addChild(_bar, 1);

    for (const std::string& texture : textures) {
        // The empty atlas name marks a plain image, for which no sheet is registered.
        loadTexture(texture, "");
    }
    scheduleUpdate();
    return true;
}

void LayerLoader::addPlists(const std::vector<Atlas>& atlases) {
    // Taken by value, because an empty name is filled in before the pair is stored.
    for (Atlas atlas : atlases) {
        if (atlas.second.empty()) {
            atlas.second = atlas.first;
        }
        _atlases.push_back(atlas);
        const std::string& plist = atlas.first;
        // "images/title.plist" queues "images/title.png". A path with another ending is kept in
        // the list but queues no picture.
        if (plist.ends_with(kPlistExtension)) {
            loadTexture(plist.substr(0, plist.size() - std::string(kPlistExtension).size()) + ".png",
                        atlas.second);
        }
    }
}

void LayerLoader::loadTexture(const std::string& path, const std::string& atlasName) {
    // Counted before the request, so the total already includes this image when its callback runs.
    _textures.push_back(path);
    // The callback holds a reference, so the layer outlives a pending load even if it has been
    // removed from its scene.
    IntrusivePtr<LayerLoader> self(this);
    TextureCache::instance().addImageAsync(
        path, [self, path, atlasName](Texture* texture) { self->onTextureLoaded(texture, path, atlasName); });
}

void LayerLoader::onTextureLoaded(Texture* texture, const std::string& path, const std::string& atlasName) {
    // Failures count as well; otherwise one missing image would keep the loader from ever
    // completing.
    ++_loaded;
    if (!texture) {
        log("LayerLoader: image [%s] did not load; its sheet is not registered", path.c_str());
    } else if (!atlasName.empty()) {
        for (const Atlas& atlas : _atlases) {
            if (atlas.second == atlasName) {
                ImageManager::shared().load_plist(atlas.first, atlas.second);
            }
        }
    }
    // Runs one image ahead: with 4 images, the first arrival sets 50 and the third already 100.
    // The cap holds the value when the last one arrives. Completion therefore can't rest on the
    // bar alone.
    _target = std::min(100.f, float(_loaded + 1) / float(_textures.size()) * 100.f);
}

void LayerLoader::update(float dt) {
    const float shown = std::min(_target, _bar->getPercentage() + kFillPercentPerSecond * dt);
    _bar->setPercentage(shown);
    // All images must have answered and the bar must be full. With no images the target stays 0
    // and the bar never fills, so that test is skipped and the first update completes.
    if (_completed || _loaded < _textures.size() || (!_textures.empty() && shown < 100)) {
        return;
    }
    // Set before the callback, so a further update can't call it again.
    _completed = true;
    if (_onLoaded) {
        // Keeps the layer alive until the callback returns, even if the callback removes it from
        // its parent.
        IntrusivePtr<LayerLoader> keep(this);
        _onLoaded();
    }
}

} // namespace sw
