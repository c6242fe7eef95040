/*
 * Holds the tables of what the game's code expects from its content, such as document roles,
 * files, frames, glyphs, macros and text keys, and answers lookups against them. Each table is a
 * static built on the first call of its function and handed out by const reference. findRole()
 * goes through the roles in the order makeRoles() pushed them and stops at the first pattern that
 * decides, so that order is part of the behaviour. Some tables feed others: isCodeMacro() joins
 * runtimeMacros() with the macros of the roles, and bonusItems() is derived from startupMacros().
 */
#include "sw-check/Inventory.h"

#include "game/DataBase.h"
#include "game/TowersInfo.h"
#include "layers/DialogConfirm.h"
#include "support/UnitEquipment/GearsBase.h"

#include <algorithm>

namespace sw::check {

namespace {

// The list starts with one empty step, so it is never empty: "" gives one empty step, "a/b" gives
// "a" and "b", and a trailing slash adds an empty last step.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> steps(1);
    for (char c : path) {
        if (c == '/') {
            steps.emplace_back();
        } else {
            steps.back() += c;
        }
    }
    return steps;
}

// '*' stands for any run of characters.
bool glob(const char* pattern, const char* text) {
    if (*pattern == '\0') {
        return *text == '\0';
    }
    if (*pattern == '*') {
        // Tries the rest of the pattern at each position, the terminator included, so a star may
        // also stand for nothing: "gear*" matches "gear". The terminator has to be tried before
        // giving up, or a star at the end of a pattern would fail.
        for (const char* t = text;; ++t) {
            if (glob(pattern + 1, t)) {
                return true;
            }
            if (*t == '\0') {
                return false;
            }
        }
    }
    // The pattern is not at its end here, so a text that has ended fails the comparison and &&
    // keeps the recursion from stepping past its terminator.
    return *pattern == *text && glob(pattern + 1, text + 1);
}

constexpr const char* kLanguageStep = "{lang}";

bool matchSteps(const std::vector<std::string>& pattern, std::size_t p, const std::vector<std::string>& path,
                std::size_t s, std::string* language) {
    if (p == pattern.size()) {
        return s == path.size();
    }
    if (pattern[p] == "**") {
        for (std::size_t next = s; next <= path.size(); ++next) {
            if (matchSteps(pattern, p + 1, path, next, language)) {
                return true;
            }
        }
        return false;
    }
    if (s == path.size()) {
        return false;
    }
    // Takes any single step as the language code; findRole() is what compares it with the known
    // languages.
    if (pattern[p] == kLanguageStep) {
        if (language) {
            *language = path[s];
        }
    } else if (!glob(pattern[p].c_str(), path[s].c_str())) {
        return false;
    }
    return matchSteps(pattern, p + 1, path, s + 1, language);
}

// Sets only the pattern and the kind, so usage and required are up to the caller.
DocumentRole data(const char* pattern) {
    DocumentRole role;
    role.pattern = pattern;
    role.kind = DocumentKind::Data;
    return role;
}

DocumentRole scoreBar(const char* pattern) {
    DocumentRole role;
    role.pattern = pattern;
    role.usage = "a currency bar";
    role.loadsInto = "layerext";
    role.optionalLabels = {"valuegold", "valuecoins", "valuefuel", "valuetime"};
    return role;
}

DocumentRole titleScreen(const char* pattern, bool required) {
    DocumentRole role;
    role.pattern = pattern;
    role.usage = "the title screen";
    role.loadsInto = "layerext";
    role.ownElements = {"resources"};
    role.callbacks = {"userprofile:"};
    role.required = required;
    return role;
}

DocumentRole confirmationDialog(const char* pattern, bool required) {
    DocumentRole role;
    role.pattern = pattern;
    role.usage = "a confirmation dialog";
    role.loadsInto = "layerext";
    // The path is an argument and not captured from the role, since one role with a star in its
    // pattern serves many files.
    role.build = [](const std::string& path) -> IntrusivePtr<Node> {
        return DialogConfirm::create(path, "", true);
    };
    role.callbacks = {"ok", "cancel", "dontask"};
    // These macros also reach isCodeMacro(), which searches the macros of every role.
    role.macros = {{"dontask_visible", "no"}};
    role.params = {{"on", ParamKind::Image}, {"off", ParamKind::Image}};
    role.requiredNodes = {"menu"};
    role.required = required;
    return role;
}

// Push a narrow pattern before a wider one that covers the same path, because findRole() takes the
// first match.
std::vector<DocumentRole> makeRoles() {
    std::vector<DocumentRole> roles;

    DocumentRole sounds;
    sounds.pattern = kSoundsFile;
    sounds.kind = DocumentKind::KeyValue;
    sounds.usage = "the sound and music macros";
    sounds.required = true;
    roles.push_back(sounds);

    // The two title patterns differ in their number of steps, four against three, so no path
    // matches both. Only the plain one is required, and it names the variant as its alternative.
    roles.push_back(titleScreen(kTitleScreenVariant, false));
    DocumentRole title = titleScreen(kTitleScreen, true);
    title.alternative = kTitleScreenVariant;
    roles.push_back(title);

    DocumentRole loading;
    loading.pattern = kLoadingScreen;
    loading.loadsInto = "nodeext";
    loading.usage = "the level-loading screen";
    loading.ownElements = {"resources"};
    // The stars are prefixes for ParamRule::matches(): "advice*" covers "advice1" as well as
    // "advice".
    loading.params = {{"advice*", ParamKind::TextKey}, {"character*", ParamKind::ChildNode}};
    loading.codeNodes = {{"progress", "node"}, {"progress/bar", "progresstimer"}};
    loading.required = true;
    roles.push_back(loading);

    DocumentRole restart = confirmationDialog("ini/dialogs/my_myrestart_app.xml", true);
    restart.usage = "the dialog after switching the screen mode";
    roles.push_back(restart);
    roles.push_back(confirmationDialog("ini/dialogs/*.xml", false));
    roles.push_back(confirmationDialog("ini/inventory/my_mydialog_*.xml", false));

    DocumentRole mapPath;
    mapPath.pattern = "ini/mapscene/my_myactionpath.xml";
    mapPath.kind = DocumentKind::Action;
    mapPath.usage = "the level map's path animation";
    roles.push_back(mapPath);

    // The level map's, the gear shop's and the inventory's currency bars.
    roles.push_back(scoreBar("ini/my_myscores_*.xml"));

    // Read by the battle's and the meta-game's code in formats of their own, not as
    // descriptions; NamePass is where their names are checked. The catalogues read the first
    // four at start-up.
    for (const auto& [pattern, usage] : {std::pair{kTowersFile.c_str(), "the tower catalogue"},
                                         std::pair{"ini/my_mylevels.xml", "the level list"},
                                         std::pair{kDataBaseFile.c_str(), "the numeric tables"},
                                         std::pair{kGearsFile.c_str(), "the gear catalogue"}}) {
        // The loop's initializer list needs one pair type, which is why the std::string constants
        // are passed as c_str() beside the literals.
        DocumentRole role = data(pattern);
        role.usage = usage;
        role.required = true;
        roles.push_back(role);
    }
    for (const char* pattern : {"ini/my_myrealgold.xml", "ini/my_mygameparams.xml",
                                "ini/my_myachievements.xml", "ini/my_mychest.xml", "ini/maps/*.xml",
                                "ini/tutorial/my_mytutorials.xml", "ini/quests/my_mytree.xml"}) {
        roles.push_back(data(pattern));
    }

    // Towers, creeps, bullets, the hero and placed units: the unit classes read the machine,
    // the damage block, the mover, the mark anchors and the skills, and their own root
    // attributes; every unit makes its health bar before it loads. NamePass holds the unit
    // rules (machines, bullets, effect descriptions, resistances).
    DocumentRole unit;
    // The double star takes in files at any depth below the folder, where "*.xml" would stop at
    // its first level.
    unit.pattern = "ini/units/**";
    unit.usage = "a unit description";
    unit.loadsInto = "nodeext";
    unit.ownElements = {"machine_unit", "effects", "mover", "extraproperties", "skills"};
    unit.ownAttributes = {// Every unit.
                          "radius", "health", "velocity", "unittype", "effect_on_shoot", "level", "maxlevel",
                          "damagebysector", "sectorangle", "maxtargets", "unitlayer", "sound_onmove",
                          "lifecost", "allowtargets", "bullet", "bullet_params", "additionalZorder",
                          "fsm.push_event", "fsm.state_move.alwaysmove", "pairunitname", "name2",
                          // Creeps: the elemental tint.
                          "color_fire", "color_ice", "color_electro",
                          // Bullets.
                          "trajectory", "parabolicheight", "parabolicduration", "steering", "bodypart",
                          "stuck",
                          // The hero.
                          "regeneration", "skill"};
    // The attribute is listed in ownAttributes as well; a new sound attribute of the unit classes
    // belongs in both lists.
    unit.soundAttributes = {"sound_onmove"};
    unit.callbacks = {"push_event:"};
    unit.codeNodes = {{"health_indicator", "node"}};
    roles.push_back(unit);
    return roles;
}

} // namespace

const char* const kTitleScreen = "ini/titlescene/my_mylayer_short.xml";
// The language step must be spelled exactly like kLanguageStep and fill a whole step, since
// matchSteps() compares entire steps.
const char* const kTitleScreenVariant = "ini/titlescene/{lang}/my_mylayer_short.xml";
const char* const kLoadingScreen = "ini/my_mylevelloadingscene.xml";
const char* const kSoundsFile = "ini/my_mysounds.xml";

// Only a star at the end is special, unlike in glob(): it is cut off and the rest must begin the
// parameter's name. For "advice*" the prefix is "advice", so "advice2" matches and "my_advice"
// does not. A star elsewhere is compared literally, and an empty name matches only an empty
// parameter.
bool ParamRule::matches(const std::string& param) const {
    if (!name.empty() && name.back() == '*') {
        return param.rfind(name.substr(0, name.size() - 1), 0) == 0;
    }
    return param == name;
}

// Replaces the first language step only and returns a pattern without one unchanged. With "en",
// kTitleScreenVariant becomes "ini/titlescene/en/my_mylayer_short.xml".
std::string forLanguage(std::string pattern, const std::string& language) {
    if (const std::size_t at = pattern.find(kLanguageStep); at != std::string::npos) {
        pattern.replace(at, std::string(kLanguageStep).size(), language);
    }
    return pattern;
}

// The vector is const and lives until the program ends, so the pointers findRole() returns into it
// stay valid.
const std::vector<DocumentRole>& documentRoles() {
    static const std::vector<DocumentRole> roles = makeRoles();
    return roles;
}

// Null means either that no role fits or that the file belongs to another language; the optional
// flag tells the two apart. With languages "en" and "ru" and the current one "en", the title
// variant under "ru" gives null with the flag set, while the same file under a folder "old" gives
// null with the flag clear.
const DocumentRole* findRole(const std::string& path, const std::string& language,
                             const std::vector<std::string>& languages, bool* otherLanguage) {
    if (otherLanguage) {
        *otherLanguage = false;
    }
    const std::vector<std::string> steps = split(path);
    for (const DocumentRole& role : documentRoles()) {
        // Declared inside the loop so that a code left by a failed match of an earlier role cannot
        // be taken for this one's.
        std::string code;
        if (!matchSteps(split(role.pattern), 0, steps, 0, &code)) {
            continue;
        }
        // A pattern without a language step leaves the code empty, and its match is final.
        if (code.empty()) {
            return &role;
        }
        // A folder that is no known language does not count as a match, so the search goes on to
        // later roles. The test also comes before the comparison with the current language, which
        // must therefore be in the list itself.
        if (std::find(languages.begin(), languages.end(), code) == languages.end()) {
            continue;
        }
        if (code == language) {
            return &role;
        }
        if (otherLanguage) {
            *otherLanguage = true;
        }
        // Ends the search, so a wider role further down cannot claim a file of another language.
        return nullptr;
    }
    return nullptr;
}

// Some paths are repeated in other tables: the main font in requiredGlyphs() and the title atlas
// in codeAtlases(). Rename them together.
const std::vector<NamedFile>& requiredFiles() {
    static const std::vector<NamedFile> files = {
        {"fonts/whitefont1.fnt", "the main font"},
        {"fonts/cooper_outline.fnt", "the outlined font"},
        {"fonts/helvetica.fnt", "the plain font"},
        {"fonts/helveticastoke.fnt", "the stroked plain font"},
        {"images/my_mysquare.png", "shadows, health bars and lasers"},
        {"images/my_myprogbar1.png", "the loading bar's background"},
        {"images/my_myprogbar2.png", "the loading bar"},
        {"images/fire.png", "fire particles"},
        {"images/title.plist", "the title atlas"},
    };
    return files;
}

// Each pair is a font file and the characters it must contain. The escaped literal holds three:
// '@', '&' and one backslash.
const std::vector<std::pair<std::string, std::string>>& requiredGlyphs() {
    // Crystals, level money and reserve money are written as these characters.
    static const std::vector<std::pair<std::string, std::string>> glyphs = {{"fonts/whitefont1.fnt", "@&\\"}};
    return glyphs;
}

const std::vector<std::pair<std::string, std::string>>& codeAtlases() {
    // The title screen registers its own sheet before it reads its description.
    static const std::vector<std::pair<std::string, std::string>> atlases = {{"images/title.plist", "title"}};
    return atlases;
}

// Each pair is an atlas name and a frame in it. The frames numbered in sequence are generated, so
// a changed frame count means changing a loop bound.
const std::vector<std::pair<std::string, std::string>>& requiredFrames() {
    // Frames the code names itself; the game's screens take the rest from descriptions.
    static const std::vector<std::pair<std::string, std::string>> frames = [] {
        std::vector<std::pair<std::string, std::string>> list = {
            // A tower's range, shown while a menu is open on it.
            {"images", "gamescene/circle.png"},
        };
        // The shot effects: the impact splash, the short and the long lightning (the long
        // one has no 8), the ground frost of the ice patches.
        for (int i = 1; i <= 11; ++i) {
            // Pads the number to four digits: 9 gives "splash1_0009.png" and 10 gives
            // "splash1_0010.png".
            list.emplace_back("splash",
                              "splash1_" + std::string(i < 10 ? "000" : "00") + std::to_string(i) + ".png");
        }
        for (int i = 1; i <= 5; ++i) {
            list.emplace_back("tesla_lighting", "s" + std::to_string(i) + ".png");
        }
        // Shares the atlas with the loop above, whose names carry an "s": "s3.png" there, "3.png"
        // here. Skipping 8 leaves eleven frames.
        for (int i = 1; i <= 12; ++i) {
            if (i != 8) {
                list.emplace_back("tesla_lighting", std::to_string(i) + ".png");
            }
        }
        for (int i = 1; i <= 3; ++i) {
            list.emplace_back("gameother", "ice" + std::to_string(i) + ".png");
        }
        return list;
    }();
    return frames;
}

// None of these is set by startupMacros(), so their values have to come from content, such as the
// required document at kSoundsFile.
const std::vector<std::string>& requiredSoundMacros() {
    static const std::vector<std::string> names = {"music_map",         "music_battle1", "music_battle2",
                                                   "sound_button",      "wave_start",    "finish_level_win",
                                                   "finish_level_fail", "select_place",  "sell_gear",
                                                   "inventory_action",  "buy_gear"};
    return names;
}

// Pairs of name and value. An entry named "bonusitem_..._level" also adds an item to bonusItems().
const std::vector<std::pair<std::string, std::string>>& startupMacros() {
    static const std::vector<std::pair<std::string, std::string>> macros = {
        {"sound_dir", "audio/sound/"},
        {"sound_ext", ".ogg"},
        {"music_dir", "audio/music/"},
        {"music_ext", ".ogg"},
        {"MOBILE_visible", "yes"},
        {"PLATFORM_PC", "no"},
        {"PLATFORM_MOBILE", "yes"},
        {"PLATFORM_ANDROID", "yes"},
        {"fullscreen", "on"},
        {"bonusitem_lighting_level", "1"},
        {"bonusitem_dynamit_level", "1"},
        {"bonusitem_landmine_level", "1"},
        {"bonusitem_firerain_level", "1"},
        {"bonusitem_firebomb_level", "1"},
        {"bonusitem_icebomb_level", "1"},
    };
    return macros;
}

// Patterns for glob(), so a star may lead as well as trail: "*_enabled" covers "award_enabled",
// and "gear*" covers "gearvisible1". Keep them narrow, since any macro that fits one counts as set
// by the code.
const std::vector<std::string>& runtimeMacros() {
    static const std::vector<std::string> names = {
        // Confirmation dialogs and the map's action path.
        "dontask_visible", "predelay", "cost", "count", "capacity", "add", "gearname", "gearlevel",
        // Battle screens.
        "scores", "position", "gear*", "level*", "gearvisible*", "money_count", "money_type",
        "awardtype_scores", "awardtype_gear", "gear_name", "gear_level", "*_enabled", "*_radiusforcreate",
        // Level map, inventory, quests.
        "flag_position", "star_visible*", "fuel_for_level", "ratemebutton_visible", "image", "count_visibled",
        "bg_opacity", "time", "timevisibled", "award_enabled", "award_icon*", "award_text*", "award_visible*",
        "award_visibled", "awardlock_visibled", "progress1", "progress2", "showprogress", "caption",
        "description", "character"};
    return names;
}

// The runtime names are matched as patterns, the macros of the roles by equality. startupMacros()
// is not consulted, so "sound_dir" gives false.
bool isCodeMacro(const std::string& name) {
    for (const std::string& pattern : runtimeMacros()) {
        if (glob(pattern.c_str(), name.c_str())) {
            return true;
        }
    }
    for (const DocumentRole& role : documentRoles()) {
        for (const auto& [macro, value] : role.macros) {
            if (macro == name) {
                return true;
            }
        }
    }
    return false;
}

// requiredTextKeys() spells this marker out inside its own literals, so a change here has to be
// made there too.
const char* const kTowerInKey = "<tower>";

const std::vector<std::string>& requiredTextKeys() {
    // The window title, each tower's name and description for the build and tower menus, and
    // each gear kind's caption for the inventory, the gear shop and the result cards.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list = {"Stonewatch", "<tower>_name", "<tower>_desc"};
        // Relies on the GearKind values running from 0 without gaps up to kGearKinds - 1; a kind
        // added within that range gets its caption key without an edit here.
        for (size_t kind = 0; kind < kGearKinds; ++kind) {
            list.push_back("gear" + gearKindName(static_cast<GearKind>(kind)) + "_caption");
        }
        return list;
    }();
    return keys;
}

const std::vector<std::string>& bonusItems() {
    static const std::vector<std::string> items = [] {
        const std::string prefix = "bonusitem_";
        const std::string suffix = "_level";
        std::vector<std::string> list;
        for (const auto& [macro, value] : startupMacros()) {
            // The length test does two jobs. It keeps the subtraction below from wrapping around
            // on short names, and it demands text between prefix and suffix: "bonusitem_level" has
            // 15 characters, begins with the one and ends with the other by sharing an underscore,
            // but needs more than 10 + 6.
            if (macro.rfind(prefix, 0) == 0 && macro.size() > prefix.size() + suffix.size() &&
                macro.compare(macro.size() - suffix.size(), suffix.size(), suffix) == 0) {
                // Cuts off the suffix and keeps the prefix: "bonusitem_lighting_level" becomes
                // "bonusitem_lighting".
                list.push_back(macro.substr(0, macro.size() - suffix.size()));
            }
        }
        return list;
    }();
    return items;
}

const char* const kAchievementPrefix = "ach_";

// The names stand without kAchievementPrefix.
const std::vector<std::string>& achievementEvents() {
    static const std::vector<std::string> events = {"kill_enemies", "collect_gold",  "spend_gold",
                                                    "build_tower",  "upgrade_tower", "upgrade_towermax",
                                                    "sell_tower",   "skip_enemies",  "level_failed"};
    return events;
}

const std::vector<std::string>& skillsWithEventLists() {
    static const std::vector<std::string> skills = {"runeventsbytime"};
    return skills;
}

const std::vector<std::string>& sceneNames() {
    static const std::vector<std::string> names = {"inventory", "game0", "map"};
    return names;
}

// Written in the same form as the callbacks of the roles, where a trailing colon is part of the
// entry.
const std::vector<std::string>& frameworkCallbacks() {
    static const std::vector<std::string> callbacks = {"close", "pushlayer:", "runevent:", "openurl:"};
    return callbacks;
}

// A flat list of names: it does not record which element an attribute belongs to, so the grouping
// below is only for the reader.
const std::vector<std::string>& namedAttributes() {
    static const std::vector<std::string> names = {
        // Read by the loader for parallax children.
        "ratio", "offset",
        // Menu items, cooldown items, the item shop and the inventory.
        "onselected", "imageFill", "imageOnfill", "activeitem", "showdialogs", "dispatchkey",
        // Tutorial windows.
        "autopos", "parent", "asblockinglayer", "closebytap", "nexttutorial", "shopgift", "blockgamelayer",
        "excludetower", "unexcludetower", "addgold", "minsilver", "wavespause", "addgears"};
    return names;
}

} // namespace sw::check
