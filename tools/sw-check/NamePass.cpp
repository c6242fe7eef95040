#include "sw-check/NamePass.h"

namespace sw::check {

// The battle's catalogues come with the battle: "ini/my_mytowers.xml" (each tower N needs
// "ini/units/towers/my_my<N><L>.xml" for L = 1 ... its maxlevel), "ini/my_mylevels.xml"
// (each index needs "ini/maps/my_mymap<index>.xml" and "images/maps/my_mymap<index+1>.jpg"),
// "ini/my_mydatabase.xml" (a "creeps" row for every creep) and the levels' waves and units
// (each name needs "ini/units/my_my<name>.xml"). Their reader goes here: it fills the
// catalogue's names, checks the files each name needs, then resolves `uses.units` against
// the units it knows. Until then no unit file exists to hold a name against.
void checkNames(const Session&, Report&, const NameUses&) {}

} // namespace sw::check
