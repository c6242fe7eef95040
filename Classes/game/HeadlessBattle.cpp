/*
 * Plays a battle without showing it: battle objects live under one node that is entered by hand,
 * and what happens is recorded as events with time and wave. Opening a level hands it to the
 * board; loadLevel() reads the map size, decorations and wave settings and then starts the board,
 * and startGame() schedules the frame update. Each update steps the board first and the wave icons
 * after it. Waves called by the player and by an icon's own clock take the same path, which pays
 * the bonus, resumes the wave generator and drops the icons. The node is also the scheduler target
 * of the update and the delayed calls, so one call in the destructor stops them all.
 */
#include "game/HeadlessBattle.h"

#include "NodeExt.h"
#include "ResourceNames.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "game/BattleDraws.h"
#include "game/TutorialEvents.h"
#include "game/WaveGenerator.h"
#include "game/effects/ShootsEffects.h"
#include "game/unit/Unit.h"
#include "loadxml/ElementPath.h"
#include "loadxml/xmlLoader.h"
#include "media/ImageDecoder.h"
#include "media/Texture.h"
#include "nodes/Node.h"
#include "support/ScoreCounter.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sw {

namespace {

const char* const kUpdateKey = "HeadlessBattle.update";
const std::string kDecorationPrefix = "ini/maps/animations/my_my";
// The battle layer's scroller starts with this content size, which a missing picture leaves.
const Size kDefaultGameArea(1024, 768);
// Tower places are shown at this depth among the battle objects.
constexpr int kTowerPlaceZOrder = -998;
// The battle layer sends the start-of-battle tutorial events this long after the first wave
// is announced.
constexpr float kLevelStartEventDelay = 0.5f;

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}

// −y as a drawing depth, saturated at the int range; NaN reads 0.
int depthOf(const Node& node) {
    const double y = node.getPositionY();
    // NaN must be caught before the clamp, which would pass it on, and converting NaN or an
    // out-of-range double to int is undefined. With y 300 the depth is -300 and with y 100 it is
    // -100, so the lower object is drawn in front.
    if (std::isnan(y)) {
        return 0;
    }
    return static_cast<int>(
        std::clamp(-y, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

HeadlessBattle::HeadlessBattle() : _objects(Node::create()), _gameArea(kDefaultGameArea) {
    _objects->setName("objects");
    // Entered as if on screen: the actions and updates of battle objects (deaths, effects,
    // decorations) run only on running nodes, and every child added later enters with it.
    _objects->onEnter();
    setCurrent(this);
}

// Scheduled calls go first because they capture this battle. The board is cleared before the
// battle gives up being current, so code that looks it up meanwhile can still find it.
HeadlessBattle::~HeadlessBattle() {
    // The update and every delayed call are keyed on the objects node.
    scheduler()->unscheduleAllForTarget(_objects.ptr());
    _icons.clear();
    _board.clear();
    ShootsEffectsClear();
    // Both current pointers are reset only if they still point here; a battle made later may have
    // set its own, which must stay.
    if (WaveGeneratorClient::current() == &_board) {
        WaveGeneratorClient::setCurrent(nullptr);
    }
    if (current() == this) {
        setCurrent(nullptr);
    }
    // The constructor entered this node by hand, so it is left by hand too, before its children
    // are removed.
    _objects->onExit();
    _objects->cleanup();
    _objects->removeAllChildren();
}

void HeadlessBattle::openLevel(int index, GameMode mode) {
    // An earlier openLevelFile() may have left a picture here, which would otherwise replace this
    // level's own.
    _pictureOverride.clear();
    _board.loadLevel(index, mode);
    _music = drawBattleMusic();
    record(Event::Kind::music, _music);
}

void HeadlessBattle::openLevelFile(const std::string& file, const std::string& picture, GameMode mode) {
    // Set before the board loads, since loadLevel() chooses the picture by it. An empty text falls
    // back to the numbered picture.
    _pictureOverride = picture;
    _board.loadLevelFile(file, mode);
    _music = drawBattleMusic();
    record(Event::Kind::music, _music);
}

void HeadlessBattle::loadLevel(int index, const pugi::xml_node& root) {
    // Level indices count from 0 and picture files from 1, so index 0 reads "1.jpg".
    _picture =
        _pictureOverride.empty() ? kDirectoryToMapsImages + toStr(index + 1) + ".jpg" : _pictureOverride;
    const std::string& picture = _picture;
    // Reset first, so a picture that is missing or does not load cannot leave the size of the
    // level before.
    _gameArea = kDefaultGameArea;
    if (!isFileExist(picture)) {
        log("HeadlessBattle: the map picture [%s] is missing; the game area is %gx%g", picture.c_str(),
            double(_gameArea.width), double(_gameArea.height));
    } else {
        // Decoded for its size only; nothing is drawn.
        const Image image = loadImageFile(picture);
        if (image.empty()) {
            log("HeadlessBattle: the map picture [%s] does not load; the game area is %gx%g", picture.c_str(),
                double(_gameArea.width), double(_gameArea.height));
        } else {
            _gameArea = Size(float(image.width), float(image.height));
        }
    }

    loadDecorations(root);

    pugi::xml_node mode =
        root ? root.child(_board.getGameMode() == GameMode::hard ? "hard" : "normal") : pugi::xml_node();
    // A level without a section for the mode keeps its settings in the root itself. With a null
    // root the mode stays a null node.
    if (!mode) {
        mode = root;
    }
    // Both values must be in place before the board starts: the icons made from then on take their
    // timing from the cooldown, and their bonus from the largest bonus.
    _waveCooldown = readWaveCooldown(mode, _board.getLevelFile());
    _largestBonus = readLargestWaveBonus();
    _board.startGame();
}

void HeadlessBattle::loadDecorations(const pugi::xml_node& root) {
    // A null root or a missing list gives a null node, and the loop then does not run.
    const pugi::xml_node list = root ? root.child("decorations") : pugi::xml_node();
    for (pugi::xml_node element = list.first_child(); element; element = element.next_sibling()) {
        // Comments and text between the elements are nodes too and are passed over.
        if (element.type() != pugi::node_element) {
            continue;
        }
        const std::string kind = element.name();
        // The element's own name picks the description: a "fan" element reads
        // "ini/maps/animations/my_myfan.xml".
        const std::string path = kDecorationPrefix + kind + ".xml";
        NodeExt_::Pointer decoration = NodeExt_::create();
        if (isFileExist(path)) {
            decoration->load(path);
        } else {
            contentErrorAt(
                __FILE__, __LINE__,
                ("the decoration's description exists: " + path + "; an empty one stands there").c_str(),
                _board.getLevelFile(), elementPath(element));
        }
        // Name and position are set after load(), so the level's values win over those in the
        // description. Without a name attribute the element's name serves, and getDecorations()
        // finds the node by it.
        const pugi::xml_attribute name = element.attribute("name");
        decoration->setName(name ? std::string(name.as_string()) : kind);
        decoration->setPosition(Point(strToFloat(element.attribute("x").as_string()),
                                      strToFloat(element.attribute("y").as_string())));
        const int z = strToInt(element.attribute("z").as_string());
        const std::string action = element.attribute("action").as_string();
        if (!action.empty()) {
            if (ActionPointer made = xmlLoader::load_action(action)) {
                decoration->runAction(made.ptr());
            }
        }
        // The position must be set by now, because a z of 0 takes the depth from it: y 320 gives
        // -320.
        addObject(*decoration, z);
        _decorations.push_back({decoration->getName(), decoration});
        // Run last, when the decoration has its parent, its position and its entry in the list.
        decoration->runEvent("onstart");
    }
}

void HeadlessBattle::startGame() {
    // A second start finds the key already scheduled and adds nothing, so a frame is not counted
    // twice.
    if (!scheduler()->isScheduled(kUpdateKey, _objects.ptr())) {
        scheduler()->schedule([this](float dt) { update(dt); }, _objects.ptr(), 0, false, kUpdateKey);
    }
}

void HeadlessBattle::update(float dt) {
    // Time moves on before the board does, so events recorded during this frame carry the time at
    // its end.
    _time += dt;
    // Icons made while this is set are marked fresh. With a step of 0.1 such an icon gets nothing
    // in this frame and its first 0.1 in the next.
    _updating = true;
    _board.lock();
    _board.update(dt);
    _board.unlock();
    advanceIcons(dt);
    _updating = false;
}

void HeadlessBattle::advanceIcons(float dt) {
    // As the icons' own clocks and their progress, which the engine runs after the battle
    // layer's update: an icon made in this frame starts counting with the next.
    for (WaveIcon& icon : _icons) {
        if (icon.fresh) {
            icon.fresh = false;
        } else {
            icon.timing.advance(dt);
        }
    }
    for (std::size_t i = 0; i < _icons.size(); ++i) {
        if (_icons[i].timing.callsItself()) {
            callWave(i, "icon");
            // callWave() has emptied the list, so the loop cannot go on; at most one wave is
            // called by an icon in a frame.
            return;
        }
    }
}

// Calls the wave of the first icon shown and returns its bonus. A bonus of 0 still means a wave
// was called; no value means no icon was shown.
std::optional<int> HeadlessBattle::callWave() {
    for (std::size_t i = 0; i < _icons.size(); ++i) {
        if (_icons[i].timing.shown()) {
            // Worked out before the call, which clears the icons.
            const int bonus = _icons[i].timing.bonus(_largestBonus);
            callWave(i, "player");
            return bonus;
        }
    }
    return std::nullopt;
}

// The index must be that of an existing icon. Its bonus and point are read before the list is
// cleared, and the call is recorded before the generator resumes, so the events that follow from
// resuming come later in the record.
void HeadlessBattle::callWave(std::size_t index, const char* caller) {
    const int bonus = _icons[index].timing.bonus(_largestBonus);
    if (bonus > 0) {
        ScoreCounter::shared().addMoney(currency::kLevelMoney, bonus, false);
    }
    record(Event::Kind::waveCalled, caller, bonus, _icons[index].point);
    WaveGenerator::shared().resume();
    // All icons go, not just the one called.
    _icons.clear();
    tutorial("level" + levelText() + "_startwave");
}

void HeadlessBattle::createIconForWave(const Route& lane, const WaveInfo& wave, UnitLayer layer,
                                       const std::vector<std::string>&, float delay) {
    // An empty lane has no first point, so the icon stands at the default point.
    const Point point = lane.empty() ? Point() : lane.front().position;
    _icons.push_back(WaveIcon{wave.index, point, layer, WaveIconTiming(delay, _waveCooldown), _updating});
    record(Event::Kind::waveAnnounced, {}, delay, point);
    // The enter event goes out with the first icon and ahead of that icon's own event: on level 3
    // with wave 0, "level3_enter" and then "level_waveicon0".
    if (_noIconYet) {
        _noIconYet = false;
        tutorial("level" + levelText() + "_enter");
    }
    tutorial("level_waveicon" + toStr(wave.index));
}

void HeadlessBattle::onStartGame() {
    _kills = 0;
    _chestThresholds = drawChestThresholds(_unitsOnLevel);
    record(Event::Kind::gameStarted);
    // The level text is read when the call runs, not now. The call is dropped if the battle is
    // destroyed before then.
    runDelayed(kLevelStartEventDelay, [this] {
        tutorial("level_start");
        tutorial("level_start_" + levelText());
    });
}

void HeadlessBattle::onStartWave(const WaveInfo& wave) {
    // Set before recording, since record() stamps events with the current wave; the start thus
    // bears the new wave's number.
    _currentWave = wave.index;
    _waveFinishedSeen = false;
    record(Event::Kind::waveStarted, {}, wave.index);
    tutorial("level_startwave" + toStr(wave.index));
}

void HeadlessBattle::onWaveFinished() {
    // Done on each call and not just the first, so that icons announced after the first call
    // become active as well.
    for (WaveIcon& icon : _icons) {
        icon.timing.setActive();
    }
    // The board repeats this on every frame without creeps; the first one tells.
    if (!_waveFinishedSeen) {
        _waveFinishedSeen = true;
        record(Event::Kind::waveFinished);
    }
}

void HeadlessBattle::onFinishGame(const FinishLevelParams& params) {
    // Must be read before the result is stored. A later finish replaces the result and is
    // recorded, but the tutorial events are sent for the first alone, and only with lives left.
    const bool first = !_finish;
    _finish = params;
    record(Event::Kind::gameFinished, {}, params[FinishLevelParams::kStars]);
    if (first && params[FinishLevelParams::kLivesLeft] > 0) {
        tutorial("level_finished");
        tutorial("level_finished_" + levelText());
    }
}

void HeadlessBattle::addTowerPlace(const TowerPlaseDef& definition) {
    TowerPlace::Pointer place =
        TowerPlace::create(definition.position, definition.active, definition.radiusRate, definition.name);
    addObject(*place, kTowerPlaceZOrder);
    // A place that returns to the exact position of an erased one takes its old slot. With places
    // 0, 1 and 2, erasing 1 and adding it again gives number 1, not 3.
    for (PlaceSlot& slot : _places) {
        if (!slot.place && slot.position == definition.position) {
            slot.place = place;
            return;
        }
    }
    _places.push_back({definition.position, place});
}

void HeadlessBattle::eraseTowerPlace(TowerPlace& place) {
    // Dropped so that the selection does not go on pointing at a place that is gone.
    if (_selected == &place) {
        _selected = nullptr;
    }
    for (PlaceSlot& slot : _places) {
        if (slot.place.ptr() == &place) {
            // Removed from the scene while the slot still holds it; the reset may release the last
            // reference, so the place is not touched after that. The emptied slot stays, which
            // keeps the other numbers and the position valid.
            removeObject(place);
            slot.place.reset(nullptr);
            return;
        }
    }
}

// Null both for a number out of range and for a slot whose place was erased;
// getTowerPlacePosition() still answers for the latter.
TowerPlace* HeadlessBattle::getTowerPlace(std::size_t number) const {
    return number < _places.size() ? _places[number].place.ptr() : nullptr;
}

Point HeadlessBattle::getTowerPlacePosition(std::size_t number) const {
    return number < _places.size() ? _places[number].position : Point();
}

Unit* HeadlessBattle::getTowerOnPlace(std::size_t number) const {
    if (number >= _places.size()) {
        return nullptr;
    }
    for (const Unit::Pointer& unit : _board.getUnits()) {
        // Tower and slot are tied by nothing but an exactly equal position.
        if (unit->getType() == UnitType::tower && unit->getPosition() == _places[number].position) {
            return unit.ptr();
        }
    }
    return nullptr;
}

bool HeadlessBattle::selectPlace(std::size_t number) {
    // A number without a place also clears the former selection.
    _selected = getTowerPlace(number);
    return _selected != nullptr;
}

void HeadlessBattle::excludeTower(const std::string& name) {
    // Keeps each name in the list once, however often it is excluded.
    if (!isTowerExcluded(name)) {
        _excluded.push_back(name);
    }
}

void HeadlessBattle::unExcludeTower(const std::string& name) {
    std::erase(_excluded, name);
}

bool HeadlessBattle::isTowerExcluded(const std::string& name) const {
    return std::find(_excluded.begin(), _excluded.end(), name) != _excluded.end();
}

void HeadlessBattle::addObject(Node& node, int zOrder) {
    // 0 stands for a depth taken from y, so a depth of exactly 0 cannot be asked for outright.
    const int z = zOrder != 0 ? zOrder : depthOf(node);
    // A node already among the objects is just given its new depth, and one that belongs to
    // another parent is left alone.
    if (node.getParent() == _objects.ptr()) {
        node.setLocalZOrder(z);
    } else if (!node.getParent()) {
        _objects->addChild(&node, z);
    }
}

void HeadlessBattle::removeObject(Node& node) {
    if (auto* unit = dynamic_cast<Unit*>(&node); unit && unit->getType() == UnitType::creep) {
        // A creep that leaves without a death of its own walked off the end of its route.
        if (_dyingCreeps.erase(unit->getObjectId()) == 0) {
            record(Event::Kind::creepArrived, unit->getName(), 0, unit->getPosition());
        }
    }
    if (node.getParent() == _objects.ptr()) {
        node.removeFromParent();
    }
}

void HeadlessBattle::onCreateUnit(Unit& unit) {
    record(Event::Kind::unitCreated, unit.getName(), double(static_cast<unsigned>(unit.getType())),
           unit.getPosition());
    if (unit.getType() == UnitType::tower) {
        tutorial("level_buildtower");
    }
}

void HeadlessBattle::onDeathUnit(Unit& unit) {
    record(Event::Kind::unitKilled, unit.getName(), double(static_cast<unsigned>(unit.getType())),
           unit.getPosition());
    if (unit.getType() != UnitType::creep) {
        return;
    }
    // Noted here so that removeObject() can tell a killed creep from one that arrived; it takes
    // the id out again.
    _dyingCreeps.insert(unit.getObjectId());
    if (_board.getCurrentLevelIndex() == 0) {
        return;
    }
    ++_kills;
    // One threshold is used up per chest, and one kill drops at most one. With thresholds 5 and
    // 12, the fifth and the twelfth kill each drop a chest.
    if (!_chestThresholds.empty() && _kills >= _chestThresholds.front()) {
        _chestThresholds.erase(_chestThresholds.begin());
        // A chest draws its award when it is made.
        const int award = drawChestAward(readChestAwardProbabilities());
        record(Event::Kind::chestDropped, {}, award, unit.getPosition());
    }
}

void HeadlessBattle::onDeathCanceled(Unit& unit) {
    // Without this, the creep walking off its route later would be taken for a killed one and its
    // arrival not recorded.
    _dyingCreeps.erase(unit.getObjectId());
    record(Event::Kind::deathCanceled, unit.getName(), 0, unit.getPosition());
}

void HeadlessBattle::onPlayerDamaged() {
    // The value is the balance of lives at this moment, not the damage done.
    record(Event::Kind::playerDamaged, {}, ScoreCounter::shared().getMoney(currency::kLives));
}

void HeadlessBattle::createSubMoneyNode(int amount, const Point& position) {
    record(Event::Kind::moneySpent, {}, amount, position);
}

std::vector<IntrusivePtr<Node>> HeadlessBattle::getDecorations(const std::string& name) {
    std::vector<IntrusivePtr<Node>> found;
    for (const Decoration& decoration : _decorations) {
        if (decoration.name == name) {
            found.emplace_back(decoration.node.ptr());
        }
    }
    return found;
}

void HeadlessBattle::runDelayed(float delay, std::function<void()> call) {
    // The counter gives each call a key of its own ("HeadlessBattle.delayed.1", then 2), so
    // several can wait side by side on the same target.
    const std::string key = "HeadlessBattle.delayed." + toStr(++_delayedCalls);
    // A repeat count of 0 runs the call once, and a negative delay counts as 0.
    scheduler()->schedule([call = std::move(call)](float) { call(); }, _objects.ptr(), 0, 0,
                          std::max(delay, 0.f), false, key);
}

void HeadlessBattle::createEffect(Unit& shooter, Unit& target, const std::string& effect) {
    record(Event::Kind::effect, shooter.getName() + ">" + target.getName() + " " + effect, 0,
           target.getPosition());
    // The same effect code as the screens', so effects draw the same random numbers.
    createShootsEffects(*this, shooter, target, effect);
}

std::size_t HeadlessBattle::count(Event::Kind kind) const {
    return static_cast<std::size_t>(std::count_if(_events.begin(), _events.end(),
                                                  [kind](const Event& event) { return event.kind == kind; }));
}

void HeadlessBattle::record(Event::Kind kind, const std::string& name, double value, const Point& position) {
    // Time and wave come from the battle's state, so callers must bring these up to date before
    // they record.
    _events.push_back(Event{kind, _time, _currentWave, name, value, position});
}

void HeadlessBattle::tutorial(const std::string& event) {
    // Recorded before it is sent, so whatever the tutorial sets off comes after it in the record.
    record(Event::Kind::tutorial, event);
    TutorialEvents::dispatch(event);
}

std::string HeadlessBattle::levelText() const {
    // The index counts from 0, so the first level reads "0" here although its picture is number 1.
    return toStr(_board.getCurrentLevelIndex());
}

} // namespace sw
