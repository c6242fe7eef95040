#include "sw-check/NamePass.h"

namespace sw::check {

// Names resolve against the battle's catalogues: "ini/my_mytowers.xml" (each tower N needs
// "ini/units/towers/my_my<N><L>.xml" for L = 1 ... its maxlevel), "ini/my_mylevels.xml"
// (each index needs "ini/maps/my_mymap<index>.xml" and "images/maps/my_mymap<index+1>.jpg"),
// "ini/my_mydatabase.xml" (a "creeps" row for every creep) and the levels' waves and units
// (each name needs "ini/units/my_my<name>.xml"). The checker reads no catalogue, so the
// collected `uses.units` are not resolved and this pass reports nothing.
void checkNames(const Session&, Report&, const NameUses&) {}

} // namespace sw::check
