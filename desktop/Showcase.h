#pragma once

namespace sw {

// The engine showcase: one scene that exercises every drawing feature (sheet sprites,
// labels of every font kind, a menu with three item states, a progress bar and a radial
// timer, particles, clipping and a few actions). Sets the design resolution from the
// frame size and runs the scene. False when it cannot be built.
bool runShowcase();

} // namespace sw
