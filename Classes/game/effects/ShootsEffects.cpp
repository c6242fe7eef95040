/*
 * Turns the text of an effect description into effect nodes and hands them to the battle.
 * ShootsEffectsCreate() parses the text and chooses the effect classes by its type, and
 * createShootsEffects() passes that list on to addEffectNodes(). The registries emptied by
 * ShootsEffectsClear() belong to the effect classes themselves.
 */
#include "game/effects/ShootsEffects.h"

#include "ParamCollection.h"
#include "common.h"
#include "game/BattleHost.h"
#include "game/effects/ShootsEffectsIce.h"
#include "game/effects/ShootsEffectsLaser.h"
#include "game/effects/ShootsEffectsLighting.h"
#include "game/effects/ShootsEffectsMarks.h"
#include "game/effects/ShootsEffectsSplash.h"
#include "game/effects/ShootsEffectsWildFire.h"
#include "game/unit/Unit.h"

#include <array>

namespace sw {

namespace {

// Skips the null a factory gives when it makes no effect, since addEffectNodes() dereferences each
// entry unchecked.
void append(EffectNodes& nodes, Node* node) {
    if (node) {
        nodes.emplace_back(node);
    }
}

} // namespace

EffectNodes ShootsEffectsCreate(Unit& shooter, Unit& target, const std::string& description) {
    const ParamCollection params(description);
    const std::string type = params.get("type");
    EffectNodes nodes;
    if (type == "bullet") {
        append(nodes, ShootsEffectsSplash::create(target).ptr());
    } else if (type == "laser") {
        std::array<Point, 4> positions;
        // Reads the keys "position0" to "position3", in the order that
        // ShootsEffectsLaser::lensIndex() counts the lenses.
        for (std::size_t k = 0; k < positions.size(); ++k) {
            positions[k] = strToPoint(params.get("position" + toStr(int(k))));
        }
        append(nodes, ShootsEffectsLaser::create(shooter, target, positions).ptr());
    } else if (type == "lighting") {
        const Point offset = strToPoint(params.get("offset"));
        append(nodes, ShootsEffectsLighting::create(shooter, target, offset).ptr());
        append(nodes, ShootsEffectsElectro::create(target).ptr());
    } else if (type == "wildfire") {
        const Point offset = strToPoint(params.get("offset"));
        const float duration = strToFloat(params.get("duration"));
        append(nodes, ShootsEffectsWildFire::create(shooter, target, offset, duration).ptr());
    } else if (type == "fire") {
        append(nodes, ShootsEffectsFire::create(target).ptr());
    } else if (type == "ice") {
        for (const ShootsEffectsIce::Pointer& patch : ShootsEffectsIce::create(shooter)) {
            append(nodes, patch.ptr());
        }
    }
    return nodes;
}

void ShootsEffectsClear() {
    // Only the registries are emptied, not the nodes; an ice patch that ends later finds no entry
    // and its drop() simply returns.
    ShootsEffectsElectro::s_units.clear();
    ShootsEffectsFire::s_units.clear();
    ShootsEffectsIce::s_patches.clear();
}

void addEffectNodes(BattleHost& host, const EffectNodes& nodes) {
    for (const IntrusivePtr<Node>& node : nodes) {
        host.addObject(*node, node->getLocalZOrder());
    }
}

void createShootsEffects(BattleHost& host, Unit& shooter, Unit& target, const std::string& description) {
    addEffectNodes(host, ShootsEffectsCreate(shooter, target, description));
}

void removeEffectNode(Node& node) {
    if (!node.getParent()) {
        return;
    }
    // The parent may hold the last reference, so the node is retained before removal;
    // autorelease() gives that reference back later, once the caller's own method has returned.
    node.retain();
    node.removeFromParent(true);
    node.autorelease();
}

} // namespace sw
