#pragma once

#include "IntrusivePtr.h"
#include "nodes/Scene.h"

#include <string>

namespace sw {

class Scene;

// The scenes that XML scene events name: "inventory", "game0" (the loading screen of the
// first level, normal mode) and "map". Null, with a log line, for any other name and for
// "inventory" and "map", which are not registered.
IntrusivePtr<Scene> buildScene(const std::string& name);

} // namespace sw
