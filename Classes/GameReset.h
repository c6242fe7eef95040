#pragma once

namespace sw {

// The framework first (resetFramework, down to the engine), then the game's own
// process-wide state. The game's services are Singltons: each registers with this reset when
// it is made, so none is left out; state of another kind gets a line here. The type
// registry of registration() stays for the process. For tests and for tools that run several
// battles in one process, between them; never from inside a frame or a scene change.
void resetGame();

} // namespace sw
