#pragma once

#include "IntrusivePtr.h"

#include <string>
#include <vector>

namespace sw {

class BattleHost;
class Node;
class Unit;

using EffectNodes = std::vector<IntrusivePtr<Node>>;

// The shot effects of an effect description ("type:…" and its options) from `shooter` to
// `target`: "bullet" (the impact splash), "laser", "lighting" (the beam and the electric mark),
// "wildfire" (the fire stream), "fire" (the fire mark) and "ice" (ice patches round the
// shooter). Any other type gives nothing; so may a known one (a unit that already carries its
// mark, a second ice shot that only refreshes the patches). The nodes are not placed in a
// scene yet, but their time has started: the battle adds them to its objects at once
// (addEffectNodes).
EffectNodes ShootsEffectsCreate(Unit& shooter, Unit& target, const std::string& description);

// Empties the registries of electric marks, fire marks and ice patches; the battle layer calls
// it when it goes, so no later battle sees a mark or patch of this one.
void ShootsEffectsClear();

// Adds each node to the battle's objects at its own drawing order; an order of 0 leaves the
// depth to the battle (by the node's y coordinate).
void addEffectNodes(BattleHost& host, const EffectNodes& nodes);

// What a battle does for BattleHost::createEffect: the effects, added to its objects.
void createShootsEffects(BattleHost& host, Unit& shooter, Unit& target, const std::string& description);

// Takes a node out of its parent from inside its own update or action: it stays alive until
// the end of the frame, since the scheduler or action manager is still using it.
void removeEffectNode(Node& node);

} // namespace sw
