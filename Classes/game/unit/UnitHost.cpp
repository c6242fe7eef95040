/*
 * Forwards each static call to the one installed host, or drops it when there is none. The pointer
 * is borrowed, so it must be reset before the host is destroyed.
 */
#include "game/unit/UnitHost.h"

namespace sw {

namespace {

UnitHost* installed = nullptr;

} // namespace

UnitHost* UnitHost::current() {
    return installed;
}

void UnitHost::setCurrent(UnitHost* host) {
    installed = host;
}

void UnitHost::add(Unit& unit) {
    if (installed) {
        installed->addUnit(unit);
    }
}

void UnitHost::dead(Unit& unit) {
    if (installed) {
        installed->death(unit);
    }
}

bool UnitHost::erase(Unit& unit) {
    // With no host the answer is false, the same as for a unit that is not found.
    return installed && installed->eraseUnit(unit);
}

Unit* UnitHost::find(const std::string& name) {
    return installed ? installed->getUnitByName(name) : nullptr;
}

void UnitHost::damageBySector(Unit& attacker) {
    if (installed) {
        installed->applyDamageBySector(attacker);
    }
}

void UnitHost::effect(Unit& shooter, Unit& target, const std::string& effect) {
    if (installed) {
        installed->createEffect(shooter, target, effect);
    }
}

} // namespace sw
