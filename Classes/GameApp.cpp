/*
 * Runs the application from launch to its first scene and reacts when it leaves or returns to the
 * screen. Launch is a fixed chain: stored user data and search paths come first, then the macros
 * read from them, then the process-wide services and their callbacks, then the window and design
 * size, and last the title scene. Later steps lean on earlier ones through shared singletons and
 * the macro table rather than through arguments. The sound and music switches, the sign-in flag
 * and the gift flag all live in the user data store.
 */
#include "GameApp.h"

#include "AppWindow.h"
#include "AudioEngine.h"
#include "Events.h"
#include "GameServices.h"
#include "Language.h"
#include "ParamCollection.h"
#include "ResourceNames.h"
#include "SceneBuilder.h"
#include "SmartScene.h"
#include "Statistic.h"
#include "TitleLayer.h"
#include "common.h"
#include "core/Director.h"
#include "game/BonusItems.h"
#include "game/DataBase.h"
#include "game/LevelParams.h"
#include "game/TowersInfo.h"
#include "loadxml/xmlLoader.h"
#include "registration.h"
#include "support/ScoreCounter.h"
#include "support/UnitEquipment.h"
#include "support/UserData.h"
#include "system/FileUtils.h"
#include "system/Preferences.h"
#include "system/Random.h"

#include <algorithm>

namespace sw {

namespace {

constexpr float kDesignHeight = 768;
// Wider frames keep this width and show borders at the sides.
constexpr float kMaxDesignWidth = 1366;
// Key of this class's entry in the language observer list.
constexpr int kLanguageObserverId = 0;
// Count given of each bonus item, not of all items together.
constexpr int kBonusItemGift = 10;
constexpr char kSoundsFile[] = "ini/my_mysounds.xml";

UserData& userData() {
    return UserData::shared();
}

} // namespace

// The defaults equal the largest design area, so a frame of this size gives 768 * 1366 / 768 =
// 1366 and shows no side borders.
int GameApp::screenResolutionX = 1366;
int GameApp::screenResolutionY = 768;

GameApp::GameApp() {
    seedRandomnessFromClockUnlessSeeded();
}

GameApp::~GameApp() = default;

// The order matters: the XML files are looked up through the search paths, so configurePath()
// precedes loadXmlValues(), and the macros must be set before the title layer is created in
// startScene(). The design size is also fixed before that layer exists.
bool GameApp::applicationDidFinishLaunching() {
    UserData::shared();
    configurePath();
    // The observer only covers later changes of language, which is why configurePath() is also
    // called directly above. It is static, so the list holds no pointer to this object.
    Language::shared().observer.add(kLanguageObserverId, &GameApp::configurePath);
    loadXmlValues();
    registration();
    prepare();
    initWindow();
    initDesignResolution();
    startScene();
    return true;
}

void GameApp::applicationDidEnterBackground() {
    kxStatistic::clear();
    Director::getInstance()->stopAnimation();
    AudioEngine::shared().pauseAllEffects();
    AudioEngine::shared().pauseMusic();
}

// Mirrors applicationDidEnterBackground(): whatever is stopped or paused there needs its
// counterpart here, or it stays silent or frozen after the return.
void GameApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    AudioEngine::shared().resumeAllEffects();
    AudioEngine::shared().resumeMusic();
}

void GameApp::configurePath() {
    FileUtils::instance().setSearchPaths({"mobile", Language::shared().getCurrentLanguage(), ""});
}

void GameApp::loadXmlValues() {
    namespace macros = xmlLoader::macros;
    ParamCollection sounds;
    xmlLoader::load(&sounds, kSoundsFile);
    // Each entry of the sound file becomes a macro under its own name, so a new sound or music
    // name needs no code here.
    for (const auto& [name, value] : sounds) {
        macros::set(name, value);
    }
    macros::set("sound_dir", kPathSound);
    macros::set("sound_ext", kSoundsEXT);
    macros::set("music_dir", kPathMusic);
    macros::set("music_ext", kMusicEXT);
    macros::set("MOBILE_visible", "yes");
    // The platform macros are constants, not detected at run time.
    macros::set("PLATFORM_PC", "no");
    macros::set("PLATFORM_MOBILE", "yes");
    macros::set("PLATFORM_ANDROID", "yes");
    UserData& data = userData();
    // A store without this setting counts as fullscreen.
    macros::set("fullscreen", data.get<bool>("use_fullscreen", true) ? "on" : "off");

    for (const char* item : kBonusItems) {
        const int level = data.get<int>(std::string("BonusItemLevel") + item, 0);
        // Three levels share a tier, and the integer division does the grouping: levels 0 to 3
        // give tier 1, 4 to 6 give tier 2, and 7 starts tier 3. The max() keeps level 0, an item
        // never upgraded, in tier 1.
        macros::set(std::string(item) + "_level", toStr(std::max(level - 1, 0) / 3 + 1));
    }
    // The flag and the gift are written to the same store and saved together by the one save()
    // below.
    if (!data.get<bool>("ItemShop_award", false)) {
        data.write("ItemShop_award", true);
        for (const char* item : kBonusItems) {
            data.bonusitem_add(item, kBonusItemGift);
        }
        // Saved now, so the gift is given once even if nothing else is saved this session.
        data.save();
    }
}

void GameApp::prepare() {
    // The process-wide services, in this order. The user data came first, so the currencies
    // read a loaded store.
    ScoreCounter::shared();
    LevelParams::shared();
    Language::shared();
    kxTowersInfo::shared();
    InventoryGear::shared();
    TowerEquipment::shared();
    GearsBase::shared();
    DataBase::shared();
    // The quest manager joins here.

    EventScene::GetScene = buildScene;

    // The handlers write the switch to the store but do not save it; the value reaches storage
    // with the next save().
    AudioEngine::SoundEnableChanged.add(0, [](bool on) { userData().write("sound_enabled", on); });
    AudioEngine::MusicEnableChanged.add(0, [](bool on) { userData().write("music_enabled", on); });
    // Both readers answer true when nothing is stored, so a first launch has sound and music on.
    AudioEngine::IsSoundEnabled = [] { return userData().get<bool>("sound_enabled", true); };
    AudioEngine::IsMusicEnabled = [] { return userData().get<bool>("music_enabled", true); };
    // Creating the service applies the stored switches; apply them again in case it was
    // created before this wiring.
    AudioEngine& audio = AudioEngine::shared();
    audio.soundEnabled(audio.isSoundEnabled());
    audio.musicEnabled(audio.isMusicEnabled());

    // Set before signIn() below, so a connection made by that call is recorded too.
    GameServices::setConnectionCallback([] {
        userData().write("playServesesIsWasConnected", true);
        userData().save();
    });
    // Signs in at launch only if a connection was recorded before; otherwise start-up leaves the
    // service alone.
    if (userData().get<bool>("playServesesIsWasConnected", false)) {
        GameServices::signIn();
    }
}

void GameApp::initWindow() {
    Preferences::instance().flush();
    AppWindow::setTitle(Language::shared().string("Stonewatch", 10));
}

void GameApp::initDesignResolution() {
    Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    // The width that keeps the frame's aspect ratio at height 768, then the cap. A 1024 by 768
    // frame gives 1024; a 2400 by 1080 frame gives about 1707, which is cut to 1366.
    const float width = std::min(kDesignHeight * frame.width / frame.height, kMaxDesignWidth);
    director->setDesignResolutionSize(width, kDesignHeight, ResolutionPolicy::ShowAll);
    resetDesignSizeCache();
}

void GameApp::startScene() {
    SmartScene::Pointer scene = SmartScene::create(TitleLayer::create());
    Director::getInstance()->runWithScene(scene);
}

} // namespace sw
