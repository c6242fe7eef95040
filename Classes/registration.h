#pragma once

namespace sw {

// Books the game's own XML types with the object factory. Runs once at start-up, before the
// first screen is built.
void registration();

} // namespace sw
