#pragma once

// The equipment: the gear catalogue, gears, the inventory, the tower equipment and rewards.
#include "support/UnitEquipment/GearItem.h"
#include "support/UnitEquipment/GearRewards.h"
#include "support/UnitEquipment/GearsBase.h"
#include "support/UnitEquipment/InventoryGear.h"
#include "support/UnitEquipment/TowerEquipment.h"
