/*
 * Puts process-wide singletons back one after another, holders before what they hold: the director
 * goes first, and draining the pool right after it frees objects waiting there before the caches
 * are emptied.
 */
#include "core/Reset.h"

#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "media/BitmapFontCache.h"
#include "media/TextureCache.h"
#include "media/TrueTypeText.h"
#include "system/AudioPlayer.h"
#include "system/Clock.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"
#include "system/Preferences.h"
#include "system/Random.h"

namespace sw {

void resetEngine() {
    Director::getInstance()->reset();
    AutoreleasePool::instance().drain();
    // Fonts go before textures because a BitmapFont releases its page textures when destroyed.
    BitmapFontCache::instance().purge();
    TrueTypeFontCache::instance().purge();
    TextureCache::instance().reset();
    AudioPlayer::instance().reset();
    Preferences::instance().reset();
    FileUtils::instance().reset();
    setDeviceLanguageOverride("");
    resetRandomness();
    resetWallClock();
}

} // namespace sw
