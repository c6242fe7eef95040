#pragma once

namespace sw {

// The engine back to the state of a fresh process, for tests and for tools that run several
// sessions in one process: the director (its scenes exit and are released first, while every
// service above still exists), the autorelease pool, the texture and font caches, the audio
// player, the preference store (unsaved values are dropped), the file utilities, the device
// language override, both random sources (no seed set) and the wall clock (the system's again). Never from
// inside a frame or a scene change (the director asserts). The layers above have resets of their own that
// call this one first: resetPlatform, resetFramework, resetGame.
void resetEngine();

} // namespace sw
