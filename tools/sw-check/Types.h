#pragma once

#include <string>

namespace sw::check {

enum class TypeKind {
    Unregistered,
    Node,  // builds a node that is not a layer
    Layer, // builds a layer
    Event, // builds an event
    Other, // builds something else
};

// What the object factory builds for a type name; asked once per name, without logging.
TypeKind typeKind(const std::string& name);

// Books a stand-in for every game type the factory does not know even after the game's
// registration (see gameTypes()).
void bookGameTypes();

} // namespace sw::check
