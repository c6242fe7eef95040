#include "GameBoard.h"

#include "GeometryUtils.h"
#include "base/Macros.h"
#include "game/BattleHost.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

// Units this close to the map's edge cannot be targeted: creeps still walking in are there.
constexpr float kAreaMargin = 5;

// The layers a shooter may aim at, as bits of UnitLayer; "any" or an empty list is every layer.
unsigned allowedLayerBits(const Unit& shooter) {
    const std::vector<UnitLayer>& layers = shooter.getAllowTargets();
    if (layers.empty()) {
        return ~0u;
    }
    unsigned bits = 0;
    for (UnitLayer layer : layers) {
        if (layer == UnitLayer::any) {
            return ~0u;
        }
        bits |= 1u << static_cast<unsigned>(layer);
    }
    return bits;
}

bool layerAllowed(unsigned bits, UnitLayer layer) {
    const unsigned index = static_cast<unsigned>(layer);
    return index < 32 && (bits >> index & 1u) != 0;
}

Size gameArea() {
    const BattleHost* battle = BattleHost::current();
    return battle ? battle->getGameArea() : Size();
}

bool insideArea(const Point& position, const Size& area) {
    return kAreaMargin < position.x && position.x < area.width - kAreaMargin && kAreaMargin < position.y &&
           position.y < area.height - kAreaMargin;
}

// What availability reads of the shooter, read once per shooter: nothing a test calls can
// change it, and a refresh asks the same shooter about every unit of the board.
struct ShooterView {
    explicit ShooterView(const Unit& unit)
        : shooter(unit), side(unitSide(unit.getType())), isCreep(side == unitSide(UnitType::creep)),
          position(unit.getPosition()), radius(unit.getRadius()), layers(allowedLayerBits(unit)),
          area(gameArea()) {}

    const Unit& shooter;
    unsigned side;
    bool isCreep;
    Point position;
    float radius;
    unsigned layers;
    Size area;
};

// The tests in the order of their cost, the geometric ones last.
bool isAvailableFor(const Unit* target, const ShooterView& view) {
    if (&view.shooter == target || view.isCreep) {
        return false;
    }
    if (!target || !(target->getCurrentHealth() > 0)) {
        return false;
    }
    return unitSide(target->getType()) != view.side && insideArea(target->getPosition(), view.area) &&
           view.shooter.checkTargetByRadius(target) &&
           checkRadiusByEllipse(view.position, target->getPosition(), view.radius) &&
           layerAllowed(view.layers, target->getUnitLayer());
}

} // namespace

bool GameBoard::checkAvailableTarget(Unit* target, Unit* shooter) const {
    if (!shooter) {
        return false;
    }
    return isAvailableFor(target, ShooterView(*shooter));
}

bool GameBoard::checkTargetByUnitType(const Unit& target, const Unit& shooter) const {
    return unitSide(target.getType()) != unitSide(shooter.getType());
}

bool GameBoard::checkTargetByArea(const Unit& target) const {
    return insideArea(target.getPosition(), gameArea());
}

bool GameBoard::checkTargetByRadius(const Unit& target, const Point& center, float radius) const {
    return checkRadiusByEllipse(center, target.getPosition(), radius);
}

bool GameBoard::checkTargetByUnitLayer(const Unit& target, const Unit& shooter) const {
    return layerAllowed(allowedLayerBits(shooter), target.getUnitLayer());
}

// Directions are compared on the circle: a facing of 350 and a target at 10 are 20 apart.
bool GameBoard::checkTargetBySector(const Unit& target, const Unit& shooter) const {
    if (!shooter.getDamageBySector()) {
        return true;
    }
    const float facing = static_cast<float>(shooter.getDirection());
    const float direction = getDirectionByVector(target.getPosition() - shooter.getPosition());
    float apart = std::fmod(std::fabs(facing - direction), 360.f);
    if (apart > 180) {
        apart = 360 - apart;
    }
    return apart <= shooter.getDamageBySectorAngle();
}

void GameBoard::refreshTargetsForTowers() {
    // Handing targets over runs the shooters' machines, which may add or remove units: the
    // pass walks the units as they were when it began.
    const std::vector<Unit::Pointer> units = _units;
    Unit::Targets targets;
    for (const Unit::Pointer& shooter : units) {
        const unsigned most = shooter->getMaxTargets();
        if (most == 0) {
            continue;
        }
        const ShooterView view(*shooter);
        targets = shooter->get_targets();
        targets.erase(std::remove_if(targets.begin(), targets.end(),
                                     [&](const Unit::Pointer& target) {
                                         SW_ASSERT(target);
                                         return !isAvailableFor(target.ptr(), view);
                                     }),
                      targets.end());
        // Content may lower "maxtargets" on a unit that already holds more.
        if (targets.size() > most) {
            targets.resize(most);
        }
        for (std::size_t i = 0; i < units.size() && targets.size() < most; ++i) {
            const Unit::Pointer& candidate = units[i];
            if (std::find(targets.begin(), targets.end(), candidate) == targets.end() &&
                isAvailableFor(candidate.ptr(), view)) {
                targets.push_back(candidate);
            }
        }
        shooter->capture_targets(targets);
    }
}

void GameBoard::getTargetsByRadius(std::vector<Unit::Pointer>& out, const Point& center, float radius) const {
    for (std::size_t i = 0, count = _units.size(); i < count; ++i) {
        if (checkTargetByRadius(*_units[i], center, radius)) {
            out.push_back(_units[i]);
        }
    }
}

void GameBoard::incrementScores(Unit* killer, Unit* victim) {
    if (!killer || !victim) {
        return;
    }
    _levelScore +=
        (victim->getHealth() + victim->getEffect().getArmor()) / static_cast<float>(killer->getLevel() + 1);
}

// Every unit in reach is hit, whether on the map or not and whether already dead or not: a
// unit at 0 health the board has not yet removed is hit and credited again.
void GameBoard::applyDamageBySector(Unit& attacker) {
    // Hits run event lists that may add, kill or remove units: walk the units as they were.
    const Unit::Pointer keep(&attacker);
    const std::vector<Unit::Pointer> units = _units;
    for (const Unit::Pointer& target : units) {
        if (!checkTargetByUnitType(*target, attacker) || !checkTargetByUnitLayer(*target, attacker) ||
            !checkTargetByRadius(*target, attacker.getPosition(), attacker.getRadius()) ||
            !checkTargetBySector(*target, attacker)) {
            continue;
        }
        target->applyDamage(&attacker, 1);
        // Only the player's kills score: a raider wrecking a tower earns the player nothing.
        if (target->getCurrentHealth() <= 0 && unitSide(attacker.getType()) != unitSide(UnitType::creep)) {
            incrementScores(&attacker, target.ptr());
            attacker.incFrag();
        }
        createEffect(attacker, *target, attacker.getEffectOnShoot());
    }
}

} // namespace sw
