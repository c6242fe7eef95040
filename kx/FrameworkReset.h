#pragma once

namespace sw {

// The layers below first (resetPlatform, which resets the engine: scenes exit while every
// service still exists), then the framework's process-wide state: every service made through
// Singlton<T>::shared() is dropped, newest first (the type table stays), the loader's macros
// and hooks, the scene builder of scene events, the sound switches' stores and observers, the
// collected statistics, the user-data store, the profile observers and the design-size cache.
// Descriptions stay cached. For tests and for tools that run several sessions in one
// process; never from inside a frame or a scene change.
void resetFramework();

} // namespace sw
