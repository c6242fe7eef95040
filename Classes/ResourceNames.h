/*
 * Gives the rest of the game one place for its resource paths, so that callers use a constant
 * instead of repeating a literal. Some constants are complete paths, others are prefixes to which
 * the caller appends an index or a name, and the music names are macros to be resolved elsewhere.
 * Sound paths are put together at start-up by soundPath() from the folder and extension defined
 * above it. As inline variables they are single objects shared by all sources that include the
 * header.
 */
#pragma once

#include <string>
#include <utility>

// The process-wide resource names: fonts, files, atlases, sounds and music. Sounds are
// kPathSound + stem + kSoundsEXT; music names are macros that "ini/my_mysounds.xml" maps to
// files.
namespace sw {

// Bitmap fonts; the stroke variants are separate font files, not an effect applied to the plain
// ones.
inline const std::string kFont = "fonts/whitefont1.fnt";
inline const std::string kFontStroke = "fonts/cooper_outline.fnt";
inline const std::string kFontHelvetica = "fonts/helvetica.fnt";
inline const std::string kFontHelveticaStroke = "fonts/helveticastoke.fnt";

// A level file is this prefix + level index + ".xml"; a map picture + index + ".jpg".
inline const std::string kDirectoryToMaps = "ini/maps/my_mymap";
// Level index 3 gives "images/maps/my_mymap3.jpg", next to the level file
// "ini/maps/my_mymap3.xml".
inline const std::string kDirectoryToMapsImages = "images/maps/my_mymap";
inline const std::string kPathSpriteSquare = "images/my_mysquare.png";

// The title screen's description; a translated one may sit in a language directory below
// kTitleDirectory. The program does not start without the untranslated one.
inline const std::string kTitleDirectory = "ini/titlescene/";
// Only the file name; joined with kTitleDirectory it gives "ini/titlescene/my_mylayer_short.xml".
inline const std::string kTitleFile = "my_mylayer_short.xml";

// (plist, atlas name).
inline const std::pair<std::string, std::string> kAtlasTitleScene{"images/title.plist", "title"};
// Both prefixes end in their separator, so a name can be appended directly.
inline const std::string kAtlasGameScene = "images::gamescene/";
inline const std::string kAtlasImages = "images::";

// The folder and extension must stay above the sound constants. Those are built by soundPath()
// during static initialization, which follows the order of definition here, and would otherwise
// read strings not yet constructed.
inline const std::string kPathSound = "audio/sound/";
inline const std::string kPathMusic = "audio/music/";
// Sounds and music have separate extensions, so one kind can change format without the other.
// GameApp also hands both to the XML files as the macros "sound_ext" and "music_ext".
inline const std::string kSoundsEXT = ".ogg";
inline const std::string kMusicEXT = ".ogg";

// Not paths: the text between the ## marks is a macro name. GameApp::loadXmlValues() has to read
// the sound file before these can resolve to its entries.
inline const std::string kMusicMap = "##music_map##";
inline const std::string kMusicGameBattle1 = "##music_battle1##";
inline const std::string kMusicGameBattle2 = "##music_battle2##";

// soundPath("Click") gives "audio/sound/Click.ogg". The stem is used unchanged, so its upper and
// lower case must match the file name on a case-sensitive file system such as Android's.
inline std::string soundPath(const std::string& stem) {
    return kPathSound + stem + kSoundsEXT;
}

// Buying and upgrading a tower share one file but keep separate names, so either can get its own
// sound without touching the callers.
inline const std::string kSoundGameTowerBuy = soundPath("Building");
inline const std::string kSoundGameTowerUpgrade = soundPath("Building");
inline const std::string kSoundGameTowerPlaceActivate = soundPath("Clearing");
// "Click_2" and "Click" are two different files; the second belongs to the wave icon.
inline const std::string kSoundGameTowerPlaceSelect = soundPath("Click_2");
inline const std::string kSoundGameWaveIcon = soundPath("Click");
inline const std::string kSoundShopShow = soundPath("Shop_Open");
inline const std::string kSoundShopHide = soundPath("Shop_Close");
inline const std::string kSoundShopPurchase = soundPath("Buying");
inline const std::string kSoundLabUpgrade = soundPath("Upgrade_01");
// The on and off sounds of a switch are separate files, here and for the fast mode below.
inline const std::string kSoundGamePauseOn = soundPath("game_pause_on");
inline const std::string kSoundGamePauseOff = soundPath("game_pause_off");
inline const std::string kSoundGameFastModeOn = soundPath("game_fastmode_on");
inline const std::string kSoundGameFastModeOff = soundPath("game_fastmode_off");
inline const std::string kSoundGameSelectTower = soundPath("game_select_tower");
// No stem: the folder followed by the extension names no file, so nothing plays.
inline const std::string kSoundGameTowerBuyCancel = soundPath("");
inline const std::string kSoundGameTowerSelling = soundPath("game_tower_selling");
inline const std::string kSoundGameTowerUpgradeCancel = soundPath("game_tower_upgrade_cancel");
inline const std::string kSoundGameMoneyAdd = soundPath("game_money_add");
inline const std::string kSoundGameCrystalAdd = soundPath("game_crystal_add");
// The result sounds use the stems "game_win" and "game_fail", which differ from the wording of the
// constants, so search for the stem when looking for the file.
inline const std::string kSoundGameFinishSuccess = soundPath("game_win");
inline const std::string kSoundGameFinishFailed = soundPath("game_fail");
inline const std::string kSoundStatisticAppearance = soundPath("statistic_appearance");
inline const std::string kSoundAppearanceText = soundPath("appearance_text");
inline const std::string kSoundAppearanceImage = soundPath("appearance_image");
inline const std::string kSoundGameStart = soundPath("game_start");
inline const std::string kSoundGarageUpgradeYes = soundPath("garage_upgrade_yes");
inline const std::string kSoundGarageUpgradeCancel = soundPath("garage_upgrade_cancel");
// From here on a stem is the tower's name followed by the event, as in "ackack_shoot". Towers
// differ in which events they have, so a new one needs constants only for the sounds it plays.
inline const std::string kSoundTowerAckAckShoot = soundPath("ackack_shoot");
inline const std::string kSoundTowerAckAckBulletHit = soundPath("ackack_bullet_hit");
inline const std::string kSoundTowerFlaregunShoot = soundPath("flaregun_shoot");
inline const std::string kSoundTowerFlaregunRacketHit = soundPath("flaregun_racket_hit");
inline const std::string kSoundTowerFlaregunCocking = soundPath("flaregun_cocking");
inline const std::string kSoundTowerFlaregunRelax = soundPath("flaregun_relax");
inline const std::string kSoundTowerFiregunShoot = soundPath("firegun_shoot");
inline const std::string kSoundTowerTeslaShoot = soundPath("tesla_shoot");
inline const std::string kSoundTowerTeslaRelax = soundPath("tesla_relax");
inline const std::string kSoundTowerLaserShoot = soundPath("laser_shoot");
inline const std::string kSoundTowerLaserCharge = soundPath("laser_charge");
inline const std::string kSoundTowerLaserCocking = soundPath("laser_cocking");
inline const std::string kSoundTowerLaserRelax = soundPath("laser_relax");
inline const std::string kSoundTowerNitrogenShoot = soundPath("nitrogen_shoot");
inline const std::string kSoundTowerHowitzerShoot = soundPath("howitzer_shoot");

} // namespace sw
