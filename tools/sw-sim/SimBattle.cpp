/*
 * Plays one level without a window, driven by a script of timed actions, and fills a SimReport
 * with what happened. playBattle resets the game, sets up the services on a resource root and a
 * temporary store, opens the level and steps the director frame by frame. Player puts the due
 * actions through the build checks and the board, while SimHost overrides the battle's callbacks
 * to book creeps, waves and lost lives into the same report. The loop sets the clocks of both, and
 * the wave records can be made only after the level is open.
 */
#include "sw-sim/SimBattle.h"

#include "GameApp.h"
#include "GameReset.h"
#include "ImageManager.h"
#include "ParamCollection.h"
#include "ResourceNames.h"
#include "base/Log.h"
#include "common.h"
#include "core/Director.h"
#include "game/BuildChecks.h"
#include "game/Collection.h"
#include "game/HeadlessBattle.h"
#include "game/LevelParams.h"
#include "game/LevelUnitCount.h"
#include "game/TowersInfo.h"
#include "game/WaveGenerator.h"
#include "loadxml/Crypto.h"
#include "loadxml/xmlLoader.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "registration.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"
#include "sw-sim/SimActions.h"
#include "sw-sim/StateHash.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"
#include "system/Random.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace sw::sim {

namespace {

constexpr float kDesignWidth = 1366;
constexpr float kDesignHeight = 768;
constexpr char kSoundsFile[] = "ini/my_mysounds.xml";
constexpr char kTitleScreenFile[] = "ini/titlescene/my_mylayer_short.xml";
constexpr char kLoadingScreenFile[] = "ini/my_mylevelloadingscene.xml";
// After the finish, the dying get this long to end their deaths.
constexpr double kDyingGrace = 10;

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

int money(int currency) {
    return ScoreCounter::shared().getMoney(currency);
}

// A fresh writable directory for the store, removed when the battle is over.
class TemporaryStore {
public:
    // mkdtemp writes the final name over the X's, so it needs a mutable buffer. If it fails, _path
    // stays empty, which playBattle reports as an error.
    TemporaryStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sw-sim-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            _path = pattern + "/";
        }
    }
    ~TemporaryStore() {
        if (!_path.empty()) {
            // The error_code overload reports a failed removal through ec instead of throwing from
            // a destructor. An empty path means there is nothing to remove.
            std::error_code ec;
            std::filesystem::remove_all(_path, ec);
        }
    }
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// The game reset on the way in and on the way out, whatever way out is taken.
struct GameSession {
    // Reset on entry as well as on exit, because the services are process-wide singletons: a
    // battle must not start from what earlier code in the process left in them.
    GameSession() { resetGame(); }
    ~GameSession() { resetGame(); }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;
};

// The services a battle reads, set up as the game sets them up at start-up, minus the
// window, the audio wiring and the title screen.
void startServices(const std::string& root, const std::string& writable) {
    // Both paths are set before anything is loaded, since the relative names below are looked up
    // through FileUtils and the player's data belongs in the temporary store.
    FileUtils& files = FileUtils::instance();
    files.setResourceRoot(root);
    files.setWritablePath(writable);
    setDeviceLanguageOverride("en");
    TextureCache::instance().setDeterministic(true);
    Director* director = Director::getInstance();
    // Frame and design size are equal, so the design resolution is fitted at a scale of 1, without
    // borders.
    director->setFrameSize(kDesignWidth, kDesignHeight);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::ShowAll);
    resetDesignSizeCache();

    UserData::shared();
    GameApp::configurePath();
    namespace macros = xmlLoader::macros;
    ParamCollection sounds;
    xmlLoader::load(&sounds, kSoundsFile);
    // Each sound entry becomes a macro under its own name. This and the four directory and
    // extension macros come before registration and the tables that follow.
    for (const auto& [name, value] : sounds) {
        macros::set(name, value);
    }
    macros::set("sound_dir", kPathSound);
    macros::set("sound_ext", kSoundsEXT);
    macros::set("music_dir", kPathMusic);
    macros::set("music_ext", kMusicEXT);
    registration();
    ScoreCounter::shared();
    LevelParams::shared();
    kxTowersInfo::shared();
}

// The sprite sheets a battle finds registered in the game: those of the title screen, then
// the loading screen's and its optional sheets of the units on the level. Animations and the
// lengths of deaths come from them.
void loadBattleSheets(const std::map<std::string, unsigned>& units) {
    // A vector rather than a set, so the sheets load in the order the documents first mention
    // them. The pair of path and name is the key: the same path under two names is loaded twice.
    std::vector<std::pair<std::string, std::string>> sheets;
    auto add = [&](const pugi::xml_node& atlas) {
        const std::pair<std::string, std::string> sheet(atlas.attribute("path").as_string(),
                                                        atlas.attribute("name").as_string());
        if (!sheet.first.empty() && std::find(sheets.begin(), sheets.end(), sheet) == sheets.end()) {
            sheets.push_back(sheet);
        }
    };
    for (const char* screen : {kTitleScreenFile, kLoadingScreenFile}) {
        const std::shared_ptr<pugi::xml_document> document = loadDoc("", screen);
        const pugi::xml_node resources = document->document_element().child("resources");
        for (const pugi::xml_node& atlas : resources.child("atlases").children()) {
            add(atlas);
        }
        // An optional sheet is taken only when its bundle is the name of a unit counted on this
        // level.
        for (const pugi::xml_node& atlas : resources.child("optional").children()) {
            if (units.count(atlas.attribute("bundle").as_string()) != 0) {
                add(atlas);
            }
        }
    }
    for (const auto& [path, name] : sheets) {
        ImageManager::shared().load_plist(path, name);
    }
}

// The player's progress before the battle: passed levels unlock towers and set the
// difficulty factor; reserve money is saved money.
void setProgress(const SimOptions& options) {
    UserData& user = UserData::shared();
    // The count is stored before the towers are checked, because the passed levels decide which
    // towers are unlocked.
    user.level_setCountPassed(options.passed);
    kxTowersInfo::shared().checkAvailabledTowers();
    ScoreCounter::shared().setMoney(currency::kReserveMoney, options.reserve, true);
}

// A level that cannot be played: missing, or not a document.
bool checkLevelFile(int index, std::string& error) {
    // Returns true only for a level file that exists and has a root element; otherwise error names
    // the file and, for bad XML, the line and the parser's reason.
    const std::string path = GameBoard::levelFilePath(index);
    if (!isFileExist(path)) {
        error = "level " + toStr(index) + ": " + path + " does not exist under " +
                FileUtils::instance().getResourceRoot();
        return false;
    }
    const std::shared_ptr<pugi::xml_document> document = loadDoc("", path);
    if (document && document->document_element()) {
        return true;
    }
    // Parsed again for the place of the fault.
    const std::string full = FileUtils::instance().fullPathForFilename(path);
    pugi::xml_document plain;
    const pugi::xml_parse_result parsed = plain.load_file(full.c_str());
    error = full;
    if (!parsed) {
        int line = 1;
        if (std::FILE* file = std::fopen(full.c_str(), "rb")) {
            for (std::ptrdiff_t at = 0; at < parsed.offset; ++at) {
                const int c = std::fgetc(file);
                if (c == EOF) {
                    break;
                }
                line += c == '\n' ? 1 : 0;
            }
            std::fclose(file);
        }
        error += ":" + toStr(line) + ": " + parsed.description();
    } else {
        // The text parsed this time, so what is missing is the root element, not well-formed XML.
        error += ": no level element";
    }
    return false;
}

// The headless battle with the simulator's bookkeeping: which wave each creep belongs to and
// what became of it, when waves are announced and started.
class SimHost : public HeadlessBattle {
public:
    // onDeathUnit turns alive into dying and onDeathCanceled turns it back. Removal from the board
    // settles the rest: a creep still alive then has arrived, one that was dying is killed.
    enum class Fate { alive, dying, killed, arrived };
    struct Creep {
        // Index of the wave from 0; -1 for a creep that belongs to no wave.
        int wave = -1;
        Fate fate = Fate::alive;
    };

    // Forwards the wave generator to the board and tells creeps it emits from the rest.
    class Emitter : public WaveGeneratorClient {
    public:
        explicit Emitter(SimHost& host) : _host(host) {}
        void createCreep(const std::string& name, RouteSubType lane, unsigned routeIndex, unsigned score,
                         float healthRate) override {
            // The flag is up only during this call, so onCreateUnit counts creeps created within
            // it as emitted and creeps from any other source as spawned.
            _host._emitting = true;
            _host.getGameBoard().createCreep(name, lane, routeIndex, score, healthRate);
            _host._emitting = false;
        }
        void onPredelayWave(const WaveInfo& wave, float delay) override {
            _host.getGameBoard().onPredelayWave(wave, delay);
        }
        void onStartWave(const WaveInfo& wave) override { _host.getGameBoard().onStartWave(wave); }
        void onFinishWave() override { _host.getGameBoard().onFinishWave(); }
        void onFinishWaves() override { _host.getGameBoard().onFinishWaves(); }

    private:
        SimHost& _host;
    };

    explicit SimHost(SimReport& report) : _report(report), _emitter(*this) {
        // From here on the wave generator reports to the emitter, which passes each call on to the
        // board, so the board still does its usual work.
        WaveGeneratorClient::setCurrent(&_emitter);
    }
    ~SimHost() override {
        // The emitter dies with this object, so the board takes its place as client; otherwise the
        // generator would keep a dangling pointer. A client set by someone else meanwhile is left
        // alone.
        if (WaveGeneratorClient::current() == &_emitter) {
            WaveGeneratorClient::setCurrent(&getGameBoard());
        }
    }

    void setClock(double time) { _clock = time; }

    // Takes the index from 0, while WaveRecord::number counts from 1. Out of range gives null,
    // which covers -1 for placed creeps and the time before playBattle has made the records. The
    // sign is tested before the cast to an unsigned type.
    WaveRecord* wave(int index) {
        return index >= 0 && std::size_t(index) < _report.waves.size() ? &_report.waves[std::size_t(index)]
                                                                       : nullptr;
    }
    // The wave announced last that nobody has called yet.
    WaveRecord* uncalledWave() {
        // Searches from the back and stops at the latest announced wave. If that one has been
        // called, the answer is null even when an earlier wave was not called.
        for (auto it = _report.waves.rbegin(); it != _report.waves.rend(); ++it) {
            if (it->announcedAt >= 0) {
                return it->calledBy.empty() ? &*it : nullptr;
            }
        }
        return nullptr;
    }
    void closeWave(WaveRecord& record) {
        // Only the first closing counts. A wave closed when the next was announced keeps those
        // figures when the finish closes all announced waves again.
        if (record.closed) {
            return;
        }
        record.closed = true;
        record.lives = money(currency::kLives);
        record.levelMoney = money(currency::kLevelMoney);
        record.reserveMoney = money(currency::kReserveMoney);
    }

    void createIconForWave(const Route& lane, const WaveInfo& info, UnitLayer layer,
                           const std::vector<std::string>& names, float delay) override {
        // The announcement of a wave ends the one before it. For the first wave the index is -1,
        // so there is nothing to close.
        if (WaveRecord* previous = wave(info.index - 1)) {
            closeWave(*previous);
        }
        // Further icons for the same wave, such as one for another lane, leave the first
        // announcement time and delay in place.
        if (WaveRecord* record = wave(info.index); record && record->announcedAt < 0) {
            record->announcedAt = _clock;
            record->preDelay = delay;
        }
        HeadlessBattle::createIconForWave(lane, info, layer, names, delay);
    }

    void onStartWave(const WaveInfo& info) override {
        // Creeps created from now until the next start are booked to this wave, whoever creates
        // them.
        _current = info.index;
        if (WaveRecord* record = wave(info.index)) {
            record->startedAt = _clock;
        }
        HeadlessBattle::onStartWave(info);
    }

    void onCreateUnit(Unit& unit) override {
        if (unit.getType() == UnitType::creep) {
            _creeps[unit.getObjectId()] = Creep{_current, Fate::alive};
            if (WaveRecord* record = wave(_current)) {
                // The condition picks which of the two counters is incremented. Before the first
                // wave starts _current is -1, so no record is found and the creep counts as
                // placed.
                ++(_emitting ? record->emitted : record->spawned);
            }
        }
        HeadlessBattle::onCreateUnit(unit);
    }

    void onDeathUnit(Unit& unit) override {
        if (unit.getType() == UnitType::creep) {
            creep(unit).fate = Fate::dying;
        }
        HeadlessBattle::onDeathUnit(unit);
    }

    void onDeathCanceled(Unit& unit) override {
        if (unit.getType() == UnitType::creep) {
            creep(unit).fate = Fate::alive;
        }
        HeadlessBattle::onDeathCanceled(unit);
    }

    void removeObject(Node& node) override {
        if (auto* unit = dynamic_cast<Unit*>(&node); unit && unit->getType() == UnitType::creep) {
            Creep& held = creep(*unit);
            // No death was reported for this creep, or it was cancelled, so it left the board by
            // reaching the end of its route.
            if (held.fate == Fate::alive) {
                held.fate = Fate::arrived;
                // The board takes a positive life cost just before it removes the creep.
                if (unit->getLifeCost() > 0) {
                    _report.lifeCosts += unit->getLifeCost();
                    // The board has already reported this loss through onPlayerDamaged; claiming
                    // it here keeps settleDamage from counting it again as event damage.
                    claimDamage(unit->getLifeCost());
                }
            } else {
                held.fate = Fate::killed;
            }
        }
        HeadlessBattle::removeObject(node);
    }

    void loadLevel(int index, const pugi::xml_node& root) override {
        // The level's lives are set by now; every later change comes with onPlayerDamaged.
        _lives = money(currency::kLives);
        HeadlessBattle::loadLevel(index, root);
    }

    void addObject(Node& node, int zOrder) override {
        if (auto* unit = dynamic_cast<Unit*>(&node); unit && unit->getType() == UnitType::base) {
            // The board gives the base's lives just before it shows the base.
            const int health = strToInt(unit->getParamCollection().get("levelhealth"));
            _report.levelHealth += health;
            // A gain of lives is a negative loss. With a levelhealth of 20 the lives go from 0 to
            // 20, onPlayerDamaged notes -20, and this claim takes that -20 out again.
            claimDamage(-health);
        }
        HeadlessBattle::addObject(node, zOrder);
    }

    void onPlayerDamaged() override {
        const int lives = money(currency::kLives);
        // Stores the loss as a positive number: from 20 lives to 17 gives 3. It waits there until
        // an arrival or the base claims it, or settleDamage books it.
        _unclaimed.push_back(_lives - lives);
        _lives = lives;
        HeadlessBattle::onPlayerDamaged();
    }

    // Lives lost that neither an arrival nor the base accounted for came from battle events.
    void settleDamage() {
        // Call this only between frames. A loss is noted before the removal that explains it, so
        // settling halfway through a step would book an arrival as event damage.
        for (int damage : _unclaimed) {
            _report.eventDamage += damage;
        }
        _unclaimed.clear();
    }

    // Counts what became of the creeps into the waves, as things stand.
    void countFates() {
        settleDamage();
        _report.creepsOnBoard = 0;
        for (const Unit::Pointer& unit : getGameBoard().getUnits()) {
            if (unit->getType() == UnitType::creep) {
                // Called for its side effect: a creep placed by the level that has not been seen
                // yet gets its entry here, and so is counted below.
                creep(*unit);
                ++_report.creepsOnBoard;
            }
        }
        for (WaveRecord& record : _report.waves) {
            // The totals are built anew from _creeps, so calling this again does not count a creep
            // twice.
            record.killed = record.arrived = 0;
        }
        _report.placedCreeps = 0;
        _report.placedKilled = 0;
        _report.placedArrived = 0;
        _report.creepsAlive = 0;
        for (const auto& [id, held] : _creeps) {
            if (held.fate == Fate::alive) {
                ++_report.creepsAlive;
            }
            WaveRecord* record = wave(held.wave);
            if (!record) {
                // Placed by the level: counted apart from every wave.
                ++_report.placedCreeps;
                // A creep still dying counts as killed, here and for the waves below, because its
                // death has been reported even if it is still on the board.
                _report.placedKilled += held.fate == Fate::killed || held.fate == Fate::dying ? 1 : 0;
                _report.placedArrived += held.fate == Fate::arrived ? 1 : 0;
            } else if (held.fate == Fate::arrived) {
                ++record->arrived;
            } else if (held.fate != Fate::alive) {
                ++record->killed;
            }
        }
    }

private:
    // The latest change of lives of that size, taken as accounted for.
    void claimDamage(int damage) {
        // The search runs from the back. With {3, 1, 3} and a damage of 3 the last entry goes and
        // {3, 1} stays. std::next(found).base() is the forward iterator to the element that found
        // points to; found.base() would be one past it. No match changes nothing.
        const auto found = std::find(_unclaimed.rbegin(), _unclaimed.rend(), damage);
        if (found != _unclaimed.rend()) {
            _unclaimed.erase(std::next(found).base());
        }
    }

    // A creep not seen before came with the level (placed units are not announced).
    Creep& creep(Unit& unit) {
        // try_emplace leaves an existing entry as it is, so the wave and fate booked earlier
        // survive.
        auto [it, added] = _creeps.try_emplace(unit.getObjectId(), Creep{-1, Fate::alive});
        return it->second;
    }

    SimReport& _report;
    Emitter _emitter;
    double _clock = 0;
    int _current = -1;
    bool _emitting = false;
    // Keyed by object id, not by pointer: entries must outlast the units, since countFates still
    // reads the fates of creeps already removed.
    std::map<int, Creep> _creeps;
    int _lives = 0;
    // Changes of lives noted in this frame and not yet explained.
    std::vector<int> _unclaimed;
};

std::string actionText(const Action& action) {
    std::string text = actionName(action.kind);
    // Place 0 is a real place and is printed; a negative number means that the action names none.
    if (action.place >= 0) {
        text += " place=" + toStr(action.place);
    }
    if (!action.tower.empty()) {
        text += " tower=" + action.tower;
    }
    for (const auto& [key, value] : action.arguments) {
        text += " " + key + "=" + value;
    }
    return text;
}

std::string refused(buildchecks::Refusal refusal, const std::string& detail = {}) {
    return std::string("refused: ") + buildchecks::refusalText(refusal) +
           (detail.empty() ? "" : " (" + detail + ")");
}

class Player {
public:
    // Holds references only, so the host and the report must outlive the player; playBattle
    // declares the host first for that reason.
    Player(SimHost& host, SimReport& report) : _host(host), _board(host.getGameBoard()), _report(report) {}

    // Runs one action through the menus' checks, then the board; the result's text.
    std::string run(const Action& action, const char* caller) {
        switch (action.kind) {
        case ActionKind::Build:
            return build(action);
        case ActionKind::Upgrade:
            return upgrade(action);
        case ActionKind::Sell:
            return sell(action);
        case ActionKind::Dig:
            return dig(action);
        case ActionKind::Call:
            return call(caller);
        case ActionKind::Hero:
            return sendHero(_board.getHero(), Point(action.x, action.y));
        case ActionKind::Item:
            return _items.use(_board, action.item, Point(action.x, action.y), _clock);
        }
        // Every case above returns, so only a value outside them gets here.
        return "refused: unknown action";
    }

    std::string call(const char* caller) {
        const std::vector<HeadlessBattle::WaveIcon>& icons = _host.getWaveIcons();
        if (icons.empty()) {
            return "refused: no wave announced";
        }
        // The record and a copy of the timing are taken before callWave, because the call itself
        // may change the icons and the waves.
        WaveRecord* record = _host.uncalledWave();
        const WaveIconTiming timing = icons.front().timing;
        const std::optional<int> bonus = _host.callWave();
        if (!bonus) {
            // With a show delay of 3 s and 1.25 s elapsed the text says 1.750 s later. The record
            // stays untouched, so the wave can still be called.
            return "refused: the icon does not show yet (it shows " +
                   seconds(double(timing.showDelay() - timing.elapsed())) + " s later)";
        }
        _report.bonuses += *bonus;
        if (record) {
            record->calledAt = _clock;
            record->calledBy = caller;
            record->bonus = *bonus;
        }
        return "called wave " + (record ? toStr(record->number) : std::string("?")) + ", bonus " +
               toStr(*bonus);
    }

    void setClock(double time) { _clock = time; }

private:
    std::string build(const Action& action) {
        // A place of -1 becomes the largest size_t, fails the range test and leaves place null for
        // checkBuild to judge.
        const std::size_t number = std::size_t(action.place);
        const bool exists = number < _host.getTowerPlaceCount();
        TowerPlace* place = exists ? _host.getTowerPlace(number) : nullptr;
        const bool occupied = exists && _host.getTowerOnPlace(number) != nullptr;
        const int available = _board.getMoneyLevel();
        buildchecks::Refusal refusal = buildchecks::Refusal::none;
        if (!place && occupied) {
            // The place is gone while a tower stands on it.
            refusal = buildchecks::Refusal::occupiedPlace;
        } else {
            refusal =
                buildchecks::checkBuild(place, occupied, action.tower, _host.getExcludedTowers(), available);
        }
        const unsigned price = buildchecks::buildPrice(action.tower);
        if (refusal == buildchecks::Refusal::unaffordable) {
            return refused(refusal, "price " + toStr(price) + ", money " + toStr(available));
        }
        if (refusal != buildchecks::Refusal::none) {
            return refused(refusal);
        }
        // createTower is given only the tower's name, so the place reaches the board through the
        // host's selection. It is cleared whether or not a tower was built, so it cannot leak into
        // a later action.
        _host.selectPlace(number);
        Unit* tower = _board.createTower(action.tower);
        _host.resetSelectedPlace();
        if (!tower) {
            return "failed: the board built nothing (see the log)";
        }
        return "built " + tower->getName() + " level " + toStr(tower->getLevel()) + " for " + toStr(price);
    }

    std::string upgrade(const Action& action) {
        Unit* tower = _host.getTowerOnPlace(std::size_t(action.place));
        const int available = _board.getMoneyLevel();
        // Relies on checkUpgrade returning neither none nor unaffordable for a null tower, since
        // the code after both results dereferences it.
        const buildchecks::Refusal refusal = buildchecks::checkUpgrade(tower, available);
        if (refusal == buildchecks::Refusal::unaffordable) {
            return refused(refusal, "price " + toStr(buildchecks::upgradePrice(*tower)) + ", money " +
                                        toStr(available));
        }
        if (refusal != buildchecks::Refusal::none) {
            return refused(refusal);
        }
        // Read before the upgrade: it is the price of the step from the old tower, and the board
        // hands back another pointer for the new one.
        const unsigned price = buildchecks::upgradePrice(*tower);
        Unit* next = _board.upgradeTower(tower);
        if (!next) {
            return "failed: the board upgraded nothing (see the log)";
        }
        return "upgraded " + next->getName() + " to level " + toStr(next->getLevel()) + " for " +
               toStr(price);
    }

    std::string sell(const Action& action) {
        Unit* tower = _host.getTowerOnPlace(std::size_t(action.place));
        const buildchecks::Refusal refusal = buildchecks::checkSell(tower, _board.getCurrentLevelIndex());
        if (refusal != buildchecks::Refusal::none) {
            return refused(refusal);
        }
        // Name and level are copied first because the tower may be gone after removeTower. The
        // refund is measured, not computed: money going from 100 to 140 is reported as 40.
        const std::string name = tower->getName();
        const int level = tower->getLevel();
        const int before = money(currency::kLevelMoney);
        _board.removeTower(tower);
        return "sold " + name + " level " + toStr(level) + " for " +
               toStr(money(currency::kLevelMoney) - before);
    }

    std::string dig(const Action& action) {
        const std::size_t number = std::size_t(action.place);
        TowerPlace* place = _host.getTowerPlace(number);
        const int available = _board.getMoneyLevel();
        // A place with a tower on it is gone for now, and it is no inactive place.
        const buildchecks::Refusal refusal = !place && _host.getTowerOnPlace(number)
                                                 ? buildchecks::Refusal::notInactive
                                                 : buildchecks::checkDig(place, available);
        const unsigned price = buildchecks::digPrice();
        if (refusal == buildchecks::Refusal::unaffordable) {
            return refused(refusal, "price " + toStr(price) + ", money " + toStr(available));
        }
        if (refusal != buildchecks::Refusal::none) {
            return refused(refusal);
        }
        _board.activateTowerPlace(place);
        // Booked only after the check has passed, so refused digs leave the total alone.
        _report.digCosts += int(price);
        return "dug for " + toStr(price);
    }

    SimHost& _host;
    GameBoard& _board;
    SimReport& _report;
    ItemBox _items;
    double _clock = 0;
};

// The end state: every unit in board order (the units, then the dying in creation order,
// then the base), the level money, lives and reserve money, the finish record.
std::string endStateHash(const GameBoard& board, const FinishLevelParams& finish) {
    // The order of the additions is part of the result, so changing it, or adding a field, changes
    // the hash of every battle and breaks comparison with hashes stored earlier.
    StateHash hash;
    auto addUnit = [&](const Unit& unit) {
        hash.addString(unit.getName());
        hash.addInt(static_cast<std::int64_t>(static_cast<unsigned>(unit.getType())));
        hash.addInt(unit.getLevel());
        hash.addHundredths(unit.getPositionX());
        hash.addHundredths(unit.getPositionY());
        hash.addHundredths(unit.getCurrentHealth());
    };
    // The size goes in before the units, so that the same units split differently between board
    // and dying list give a different sequence.
    hash.addInt(static_cast<std::int64_t>(board.getUnits().size()));
    for (const Unit::Pointer& unit : board.getUnits()) {
        addUnit(*unit);
    }
    const std::vector<Unit::Pointer> dying = board.getDying();
    hash.addInt(static_cast<std::int64_t>(dying.size()));
    for (const Unit::Pointer& unit : dying) {
        addUnit(*unit);
    }
    // The flag marks whether a base follows, so a board without one still adds a value at this
    // point.
    hash.addInt(board.getBase() ? 1 : 0);
    if (Unit* base = board.getBase()) {
        addUnit(*base);
    }
    for (int currency : {currency::kLevelMoney, currency::kLives, currency::kReserveMoney}) {
        hash.addInt(money(currency));
    }
    for (int value : finish.values) {
        hash.addInt(value);
    }
    return hash.hex();
}

// After the finish playBattle waits for this to reach 0 along with the dying, so that shots in
// flight can land.
int countBullets(const GameBoard& board) {
    const std::vector<Unit::Pointer>& units = board.getUnits();
    return int(std::count_if(units.begin(), units.end(),
                             [](const Unit::Pointer& unit) { return unit->isBullet(); }));
}

std::string traceLine(const HeadlessBattle::Event& event) {
    using Kind = HeadlessBattle::Event::Kind;
    const auto at = [&] { return "(" + seconds(event.position.x) + ", " + seconds(event.position.y) + ")"; };
    // Valid only for events whose value carries a unit type, here the created and killed ones;
    // other kinds keep a number in the same field.
    const auto type = [&] { return unitTypeToStr(static_cast<UnitType>(unsigned(event.value))); };
    std::string text;
    switch (event.kind) {
    case Kind::unitCreated:
        text = "created " + type() + " " + event.name + " at " + at();
        break;
    case Kind::unitKilled:
        text = "killed " + type() + " " + event.name + " at " + at();
        break;
    case Kind::deathCanceled:
        text = "death canceled " + event.name;
        break;
    case Kind::creepArrived:
        text = "arrived " + event.name;
        break;
    case Kind::playerDamaged:
        text = "player damaged, lives " + toStr(int(event.value));
        break;
    case Kind::gameStarted:
        text = "game started";
        break;
    case Kind::waveAnnounced:
        text = "wave announced, pre-delay " + seconds(event.value);
        break;
    case Kind::waveCalled:
        text = "wave called by " + event.name + ", bonus " + toStr(int(event.value));
        break;
    case Kind::waveStarted:
        // The event holds the index from 0, so a value of 0 prints as wave 1.
        text = "wave " + toStr(int(event.value) + 1) + " started";
        break;
    case Kind::waveFinished:
        text = "wave finished";
        break;
    case Kind::gameFinished:
        text = "game finished, stars " + toStr(int(event.value));
        break;
    case Kind::moneySpent:
        text = "money spent " + toStr(int(event.value)) + " at " + at();
        break;
    case Kind::chestDropped:
        text = "chest dropped, award " + toStr(int(event.value));
        break;
    case Kind::tutorial:
        text = "tutorial " + event.name;
        break;
    case Kind::effect:
        // Empty text tells the caller to leave the event out of the trace.
        return {};
    case Kind::music:
        text = "music " + event.name;
        break;
    }
    return seconds(event.time) + " " + text;
}

} // namespace

// Returns false only when there is no store directory or the level cannot be read. A lost battle,
// a refused action or a run out of time still returns true, with the details in the report.
bool playBattle(const SimOptions& options, const Script& script, SimReport& report, std::string& error) {
    report = SimReport();
    report.options = options;
    // Declared before the store, so it is destroyed after it: on each way out the battle goes
    // first, then the temporary directory, and the closing reset comes last.
    const GameSession session;
    const TemporaryStore store;
    if (store.path().empty()) {
        error = "no temporary directory for the store could be made in " +
                std::filesystem::temp_directory_path().string();
        return false;
    }
    std::string root = options.resources.empty() ? builtPack() : options.resources;
    if (root.back() != '/') {
        root += '/';
    }
    startServices(root, store.path());
    // Needs the services, because the level's path is resolved under the resource root set there.
    if (!checkLevelFile(options.level, error)) {
        return false;
    }
    // Seeded after start-up and before the level opens, so the random numbers drawn by set-up do
    // not shift those of the battle.
    seedRandomness(options.seed);
    setProgress(options);
    // Asked after setProgress, since the passed levels set the factor. Modes other than normal
    // report 1.
    report.difficulty =
        options.mode == GameMode::normal ? Collection::shared().complexityLevel(options.level) : 1.f;

    const double dt = options.dt;
    // One millionth of a frame, to absorb the rounding in frames * dt. Without it an action due
    // exactly at a frame's start could slip to the next frame.
    const double epsilon = dt * 1e-6;
    for (const Action& action : script.actions) {
        // One record for each action, in the same order, so the loop can pair them by index. An
        // action that never falls due keeps the time -1 and done false.
        report.actions.push_back({action.line, actionText(action), -1, false, {}});
    }
    {
        // The inner block ends the host and its board while the services, the store and the report
        // are still there.
        SimHost host(report);
        Player player(host, report);
        const std::map<std::string, unsigned> units = countLevelUnits(options.level, int(options.mode));
        // Loaded before the level opens, because units take their animations and the lengths of
        // their deaths from these sheets.
        loadBattleSheets(units);
        host.setCountUnitsOnLevel(totalLevelUnits(units));
        host.openLevel(options.level, options.mode);
        GameBoard& board = host.getGameBoard();
        WaveGenerator& generator = WaveGenerator::shared();
        const int waves = int(generator.getWavesCount());
        // The number of waves is known only now that the level is open. The vector does not grow
        // after this loop, so the pointers that wave() and uncalledWave() return stay valid.
        for (int k = 0; k < waves; ++k) {
            WaveRecord record;
            record.number = k + 1;
            record.count = waves;
            report.waves.push_back(record);
        }
        report.startLevelMoney = money(currency::kLevelMoney);
        report.startReserveMoney = money(currency::kReserveMoney);
        report.startLives = money(currency::kLives);

        Director* director = Director::getInstance();
        // Index of the first event not yet looked at. It starts at 0, so events raised while the
        // level opened are handled in the first frame.
        std::size_t seen = 0;
        long long frames = 0;
        long long finishFrame = -1;
        // Time is computed from the frame count instead of summed, so rounding errors do not pile
        // up over a long battle.
        auto now = [&] { return double(frames) * dt; };
        while (true) {
            // The actions due at the start of this frame, in file order.
            player.setClock(now());
            for (std::size_t i = 0; i < script.actions.size(); ++i) {
                const Action& action = script.actions[i];
                ActionRecord& record = report.actions[i];
                if (record.done) {
                    continue;
                }
                // A time tied to a wave counts from its announcement: 2 s after wave 3, announced
                // at 40 s, is due at 42 s. With a wave of 0 the seconds count from the start of
                // the battle.
                double due = action.when.seconds;
                if (action.when.wave > 0) {
                    const WaveRecord* wave = host.wave(action.when.wave - 1);
                    if (!wave || wave->announcedAt < 0) {
                        // Not announced yet, or no such wave: the action stays open and is looked
                        // at again in the next frame.
                        continue;
                    }
                    due += wave->announcedAt;
                }
                if (now() + epsilon < due) {
                    continue;
                }
                // Set whatever the result, so a refused action is not tried again.
                record.done = true;
                record.at = now();
                record.result = player.run(action, "script");
                if (options.trace) {
                    report.trace.push_back(seconds(now()) + " line " + toStr(action.line) + ": " +
                                           record.text + ": " + record.result);
                }
            }

            // The host gets the time at the end of the step while the actions above used its
            // start. With dt 0.05 and 10 frames done, actions run at 0.5 s and waves announced in
            // the step are stamped 0.55 s.
            host.setClock(double(frames + 1) * dt);
            director->stepFrame(float(dt));
            // By now each removal in this step has claimed its loss, so what is left came from
            // battle events.
            host.settleDamage();
            ++frames;
            player.setClock(now());

            const std::vector<HeadlessBattle::Event>& events = host.getEvents();
            for (; seen < events.size(); ++seen) {
                const HeadlessBattle::Event& event = events[seen];
                // Only calls by the icon itself are booked here; for the script and for autocall,
                // Player::call has already filled in the record.
                if (event.kind == HeadlessBattle::Event::Kind::waveCalled && event.name == "icon") {
                    if (WaveRecord* record = host.uncalledWave()) {
                        record->calledAt = now();
                        record->calledBy = "icon";
                        record->bonus = int(event.value);
                    }
                }
                if (options.trace) {
                    const std::string line = traceLine(event);
                    if (!line.empty()) {
                        report.trace.push_back(line);
                    }
                }
            }
            // Only an icon without a pre-delay is called automatically; the others run out their
            // delay by themselves. The icons are checked for emptiness first because front() needs
            // one.
            if (options.autocall && !host.getWaveIcons().empty() &&
                host.getWaveIcons().front().timing.preDelay() == 0) {
                const std::string result = player.call("autocall");
                if (options.trace) {
                    report.trace.push_back(seconds(now()) + " autocall: " + result);
                }
                // Skips the events the call has just raised, since the autocall line already tells
                // of them.
                seen = host.getEvents().size();
            }

            // Runs once, in the first frame that has a finish record. The loop goes on for the
            // dying, so the figures of the finish must be copied now, before later frames change
            // the board.
            if (finishFrame < 0 && host.getFinish()) {
                finishFrame = frames;
                const FinishLevelParams& finish = *host.getFinish();
                report.finished = true;
                report.lives = money(currency::kLives);
                report.won = report.lives > 0;
                report.stars = finish[FinishLevelParams::kStars];
                report.levelMoney = money(currency::kLevelMoney);
                report.reserveMoney = money(currency::kReserveMoney);
                report.finish = finish.values;
                report.levelScore = board.getLevelScores();
                report.frames = frames;
                report.battleTime = now();
                report.hash = endStateHash(board, finish);
                host.countFates();
                // Without a following announcement the last wave is still open, so it is closed
                // here. Waves that were never announced stay open.
                for (WaveRecord& record : report.waves) {
                    if (record.announcedAt >= 0) {
                        host.closeWave(record);
                    }
                }
            }
            if (finishFrame >= 0) {
                // Zero in the finishing frame itself, so a board with nothing dying and no bullets
                // ends at once.
                const double after = double(frames - finishFrame) * dt;
                const int dying = int(board.getDying().size());
                const int bullets = countBullets(board);
                if (dying == 0 && bullets == 0) {
                    report.dyingEmptied = true;
                    report.dyingSeconds = after;
                    break;
                }
                // The grace has run out: with dt 0.05 that is 200 frames after the finish. What is
                // still dying or flying is reported as left over.
                if (after + epsilon >= kDyingGrace) {
                    report.dyingLeft = dying;
                    report.bulletsLeft = bullets;
                    report.dyingSeconds = after;
                    break;
                }
            } else if (now() + epsilon >= options.maxTime) {
                // Time ran out before a finish, so finished is not set, the hash uses the board's
                // finish parameters as they stand, and a wave still open is not closed.
                report.frames = frames;
                report.battleTime = now();
                report.lives = money(currency::kLives);
                report.levelMoney = money(currency::kLevelMoney);
                report.reserveMoney = money(currency::kReserveMoney);
                report.finish = board.getFinishParams().values;
                report.levelScore = board.getLevelScores();
                report.hash = endStateHash(board, board.getFinishParams());
                host.countFates();
                break;
            }
        }
    }
    return true;
}

} // namespace sw::sim
