/*
 * Returns process-wide state to its initial condition through one fixed sequence of resets.
 */
#include "FrameworkReset.h"

#include "AudioEngine.h"
#include "Events.h"
#include "PlatformReset.h"
#include "Singlton.h"
#include "Statistic.h"
#include "UserData.h"
#include "common.h"
#include "loadxml/xmlHooks.h"
#include "loadxml/xmlLoader.h"

namespace sw {

void resetFramework() {
    resetPlatform();
    singlton::dropAll();
    xmlLoader::macros::clear();
    // ImageManager and Language install these hooks in onCreate; left in place, a later load would
    // call shared() and bring a dropped service back.
    xmlLoader::setFrameLookup({});
    xmlLoader::setTranslator({});
    EventScene::GetScene = nullptr;
    AudioEngine::IsSoundEnabled = nullptr;
    AudioEngine::IsMusicEnabled = nullptr;
    AudioEngine::SoundEnableChanged = {};
    AudioEngine::MusicEnableChanged = {};
    kxStatistic::clear();
    __userdata::reset();
    kxUserData::onChangeProfile = {};
    resetDesignSizeCache();
}

} // namespace sw
