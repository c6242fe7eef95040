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

// Runs the game's registration, as the game does at start-up, and notes the names it adds
// to the factory. The first call must come before anything else in the process runs it.
void registerGameTypes();
// A name the game's registration booked (not one of the framework's).
bool isGameType(const std::string& name);

} // namespace sw::check
