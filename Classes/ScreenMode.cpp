/*
 * Flips the stored full-screen flag, changes the menu item's picture to match and offers a dialog
 * about quitting. The flag is written and saved before any interface work, so the new value holds
 * whatever the player answers, and also when no dialog or scene is there to ask.
 */
#include "ScreenMode.h"

#include "SmartScene.h"
#include "UserData.h"
#include "core/Director.h"
#include "layers/DialogConfirm.h"
#include "loadxml/xmlLoader.h"
#include "loadxml/xmlNodeKinds.h"

namespace sw {

namespace {

constexpr char kFullscreenKey[] = "use_fullscreen";
constexpr char kRestartDialog[] = "ini/dialogs/my_myrestart_app.xml";

} // namespace

void switchScreenMode(Node* item) {
    kxUserData* data = kxUserData::getInstance();
    SW_ASSERT(data);
    // A store without the key counts as full-screen, so the very first switch turns the mode off.
    const bool fullscreen = !data->get<bool>(kFullscreenKey, true);
    data->write(kFullscreenKey, fullscreen);
    data->save();
    const char* state = fullscreen ? "on" : "off";
    xmlLoader::macros::set("fullscreen", state);

    auto* params = dynamic_cast<NodeExt*>(item);
    auto* images = dynamic_cast<MenuItemProperties*>(item);
    // The item must offer both interfaces: the picture's name comes from one and is applied
    // through the other. A null item fails both casts and skips only this step.
    if (params && images) {
        images->setImageNormal(params->getParamCollection().get(state));
    }

    DialogConfirm::Pointer dialog = DialogConfirm::create(kRestartDialog, "", false);
    auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
    if (!dialog || !scene) {
        return;
    }
    dialog->observer.add(dialog->getObjectId(), [](int answer) {
        if (answer & DialogConfirm::Yes) {
            Director::getInstance()->end();
        }
        return true;
    });
    scene->pushLayer(dialog, true);
}

} // namespace sw
