#pragma once

#include "LayerLoader.h"
#include "NodeExt.h"

#include <string>
#include <vector>

namespace sw {

// The first screen: the description "ini/titlescene/<language>/my_mylayer_short.xml" (else
// the one without the language), its appearance, the loading of every atlas the game names,
// its disappearance, then the level map over it.
class TitleLayer : public LayerExt {
public:
    using Pointer = IntrusivePtr<TitleLayer>;

    static constexpr int kLoaderTag = 999;

    static Pointer create();
    bool init() override;

    // Runs the "appearance" list and starts loading once the "appearance" action's time has
    // passed.
    void appearance() override;
    // Once, after loading: the "disappearance" list, then the map after the "disappearance"
    // action's time. Earlier requests (the back key during loading) are ignored.
    void disappearance(bool force) override;

    // "userprofile:<name>" switches the user's profile.
    Callback get_callback_by_description(const std::string& text) override;
    bool loadXmlEntity(const std::string& name, const pugi::xml_node& element) override;

    // Makes `name` the current profile and marks it activated.
    void setProfile(const std::string& name);

    const std::vector<std::string>& getTextures() const { return _textures; }
    const std::vector<LayerLoader::Atlas>& getAtlases() const { return _atlases; }

private:
    void loadResources();
    void onResourcesLoaded();
    float actionDuration(const std::string& name);

    std::vector<std::string> _textures;
    std::vector<LayerLoader::Atlas> _atlases;
    bool _loaded = false;
    bool _leaving = false;
};

} // namespace sw
