#pragma once

#include "IntrusivePtr.h"
#include "nodes/Scene.h"

#include <string>
#include <vector>

namespace sw {

class Scene;

// The scenes that XML scene events name: "inventory", "game0" (the loading screen of the
// first level, normal mode), "demo" (a battle of every tower against every creep, to look at)
// and "map". Null, with a log line, for any other name and for "inventory" and "map", which
// are not registered.
IntrusivePtr<Scene> buildScene(const std::string& name);

// Every name buildScene knows, those whose screens cannot be built yet included.
std::vector<std::string> sceneNames();

} // namespace sw
