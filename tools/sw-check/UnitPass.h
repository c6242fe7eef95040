#pragma once

namespace sw::check {

class Report;
class Session;

// The unit descriptions (ini/units/**) against what the unit classes and the board need of
// them: behaviour machines that name only the machine's states and events and carry the
// transitions the board, the mover and the flight push (walkers, towers, bullets), bullets
// that can fly and hit, resistances that can divide, effect descriptions that create an
// effect.
void checkUnits(const Session& session, Report& report);

} // namespace sw::check
