#pragma once

namespace sw {

// The engine first (resetEngine), then this layer's process-wide state: the game services'
// sign-in state and connection callback, the URL opener and the store address.
void resetPlatform();

} // namespace sw
