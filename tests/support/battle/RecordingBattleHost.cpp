/*
 * Stands in for the battle screens: calls become text lines, and just enough state is kept to
 * answer the model. Handlers write their line before they act, so the log shows a request even
 * where the host then leaves things as they are. Arguments a test may need as objects also go into
 * public lists, and answers come from public fields that a test can set beforehand. The
 * constructor registers the host as the current battle, so it has to exist before code that looks
 * the battle up is run.
 */
#include "support/battle/RecordingBattleHost.h"

#include "common.h"
#include "game/WaveGenerator.h"
#include "game/unit/Unit.h"
#include "nodes/Node.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace sw::test {

namespace {

// Default stream formatting drops trailing zeros and keeps six significant digits, so 300.0f reads
// "300" and 0.5f reads "0.5"; expected lines have to be written that way.
std::string number(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string pointText(const Point& point) {
    return number(point.x) + "," + number(point.y);
}

// "x,y x,y …" of a lane.
std::string laneText(const Route& lane) {
    std::string text;
    for (const RoutePoint& point : lane) {
        text += (text.empty() ? "" : " ") + pointText(point.position);
    }
    return text;
}

} // namespace

RecordingBattleHost::RecordingBattleHost() : _objects(Node::create()) {
    _objects->setName("objects");
    setCurrent(this);
}

RecordingBattleHost::~RecordingBattleHost() {
    // Another host may have registered itself since; clearing only its own registration leaves
    // that one running.
    if (current() == this) {
        setCurrent(nullptr);
    }
}

void RecordingBattleHost::loadLevel(int index, const pugi::xml_node& root) {
    // An empty XML node converts to false and is logged as "none".
    calls.push_back("loadLevel " + toStr(index) + " " + (root ? std::string(root.name()) : "none"));
    _board.startGame();
}

void RecordingBattleHost::startGame() {
    calls.push_back("startGame");
}

void RecordingBattleHost::addTowerPlace(const TowerPlaseDef& place) {
    calls.push_back("addTowerPlace " + pointText(place.position) +
                    (place.active ? " active " : " inactive ") + number(place.radiusRate) + " [" +
                    place.name + "]");
    places.push_back(place);
    towerPlaces.push_back(TowerPlace::create(place.position, place.active, place.radiusRate, place.name));
}

void RecordingBattleHost::excludeTower(const std::string& name) {
    calls.push_back("excludeTower " + name);
    excluded.push_back(name);
}

void RecordingBattleHost::addObject(Node& node, int zOrder) {
    calls.push_back("addObject " + node.getName() + " " + toStr(zOrder));
    // A node that already has a parent is logged but stays where it is.
    if (!node.getParent()) {
        _objects->addChild(&node, zOrder);
    }
}

void RecordingBattleHost::removeObject(Node& node) {
    calls.push_back("removeObject " + node.getName());
    // Only a direct child of the objects node is detached; a node held elsewhere gets just the
    // line.
    if (node.getParent() == _objects.ptr()) {
        node.removeFromParent();
    }
}

void RecordingBattleHost::onCreateUnit(Unit& unit) {
    calls.push_back("onCreateUnit " + unit.getName());
}

void RecordingBattleHost::onDeathUnit(Unit& unit) {
    calls.push_back("onDeathUnit " + unit.getName());
}

void RecordingBattleHost::onDeathCanceled(Unit& unit) {
    calls.push_back("onDeathCanceled " + unit.getName());
}

void RecordingBattleHost::onPlayerDamaged() {
    calls.push_back("onPlayerDamaged");
}

void RecordingBattleHost::onStartGame() {
    calls.push_back("onStartGame");
}

void RecordingBattleHost::onStartWave(const WaveInfo& wave) {
    calls.push_back("onStartWave " + toStr(wave.index));
}

void RecordingBattleHost::onWaveFinished() {
    calls.push_back("onWaveFinished");
}

void RecordingBattleHost::onFinishGame(const FinishLevelParams& params) {
    std::string text = "onFinishGame";
    for (int value : params.values) {
        text += " " + toStr(value);
    }
    calls.push_back(text);
}

bool RecordingBattleHost::isLevelFinishedAllowed() {
    calls.push_back("isLevelFinishedAllowed");
    return finishAllowed;
}

void RecordingBattleHost::createRoutesMarkers(const Route& lane, UnitLayer layer) {
    calls.push_back("createRoutesMarkers " + unitLayerToStr(layer) + " " + laneText(lane));
}

void RecordingBattleHost::createIconForWave(const Route& lane, const WaveInfo& wave, UnitLayer layer,
                                            const std::vector<std::string>& names, float delay) {
    // Brackets set the lane, which contains spaces itself, apart from the names that follow.
    std::string text = "createIconForWave " + toStr(wave.index) + " " + unitLayerToStr(layer) + " " +
                       number(delay) + " [" + laneText(lane) + "]";
    for (const std::string& name : names) {
        text += " " + name;
    }
    calls.push_back(text);
}

TowerPlace* RecordingBattleHost::getSelectedTowerPlaces() {
    calls.push_back("getSelectedTowerPlaces");
    return selectedPlace;
}

void RecordingBattleHost::eraseTowerPlace(TowerPlace& place) {
    calls.push_back("eraseTowerPlace " + pointText(place.getPosition()));
    // The selection is a raw pointer, so it is cleared before the list lets go of the place, which
    // may be destroyed then.
    if (selectedPlace == &place) {
        selectedPlace = nullptr;
    }
    std::erase_if(towerPlaces, [&](const TowerPlace::Pointer& made) { return made.ptr() == &place; });
}

void RecordingBattleHost::createSubMoneyNode(int amount, const Point& position) {
    calls.push_back("createSubMoneyNode " + toStr(amount) + " " + pointText(position));
}

std::vector<IntrusivePtr<Node>> RecordingBattleHost::getDecorations(const std::string& name) {
    calls.push_back("getDecorations " + name);
    const auto found = decorations.find(name);
    // An unknown name gives an empty list and, thanks to find, adds no entry to the map.
    return found != decorations.end() ? found->second : std::vector<IntrusivePtr<Node>>();
}

void RecordingBattleHost::runDelayed(float delay, std::function<void()> call) {
    calls.push_back("runDelayed " + number(delay));
    // The call is stored with its delay and not run here; a test can take it from the list and run
    // it.
    delayed.emplace_back(delay, std::move(call));
}

void RecordingBattleHost::createEffect(Unit& shooter, Unit& target, const std::string& effect) {
    calls.push_back("createEffect " + shooter.getName() + ">" + target.getName() + " " + effect);
}

std::vector<std::string> RecordingBattleHost::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        // The match is by characters, not words: "onStartWave 1" also finds "onStartWave 10", and
        // an empty prefix finds every line.
        if (call.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(call);
        }
    }
    return found;
}

} // namespace sw::test
