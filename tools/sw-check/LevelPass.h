#pragma once

namespace sw::check {

class Report;
class Session;

// The level files of the level list, read as the board, the wave generator, the battle layer
// and the loading screen read them, against the rules every level keeps: their routes, tower
// places, waves, decorations, placed units, parameters and map pictures.
void checkLevels(const Session& session, Report& report);

} // namespace sw::check
