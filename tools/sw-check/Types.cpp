/*
 * Classifies type names by building an object through the shared factory, and tells the game's own
 * types from the framework's by comparing the factory's names before and after registration. Both
 * results live in function-local statics for the whole process. Call registerGameTypes() before
 * the queries: typeKind() would otherwise remember a game type as unregistered for good.
 */
#include "sw-check/Types.h"

#include "EventBase.h"
#include "ObjectFactory.h"
#include "nodes/Layer.h"
#include "registration.h"
#include "sw-check/LogTap.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

namespace sw::check {

namespace {

// In name order.
std::vector<std::string>& gameTypes() {
    static std::vector<std::string> names;
    return names;
}

std::map<std::string, TypeKind>& kinds() {
    static std::map<std::string, TypeKind> cache;
    return cache;
}

} // namespace

TypeKind typeKind(const std::string& name) {
    auto found = kinds().find(name);
    if (found != kinds().end()) {
        return found->second;
    }
    TypeKind kind = TypeKind::Unregistered;
    {
        // The factory has no look-up that does not build; an unknown name is logged there.
        const LogTap quiet;
        // Declared after the tap, so the object is destroyed first and whatever its destruction
        // logs is still caught.
        const IntrusivePtr<Ref> object = Singlton<Factory>::shared().build(name);
        // Layer is asked before Node, since a layer that is also a node would otherwise be classed
        // as a plain node.
        if (dynamic_cast<Layer*>(object.ptr())) {
            kind = TypeKind::Layer;
        } else if (dynamic_cast<Node*>(object.ptr())) {
            kind = TypeKind::Node;
        } else if (dynamic_cast<EventBase*>(object.ptr())) {
            kind = TypeKind::Event;
        } else if (object) {
            kind = TypeKind::Other;
        }
    }
    kinds()[name] = kind;
    return kind;
}

void registerGameTypes() {
    static const bool registered = [] {
        const std::vector<std::string> framework = Singlton<Factory>::shared().names();
        registration();
        const std::vector<std::string> all = Singlton<Factory>::shared().names();
        // Needs both lists sorted, and leaves the difference sorted, which the binary search in
        // isGameType() relies on.
        std::set_difference(all.begin(), all.end(), framework.begin(), framework.end(),
                            std::back_inserter(gameTypes()));
        return true;
    }();
    (void)registered;
}

bool isGameType(const std::string& name) {
    const auto& names = gameTypes();
    return std::binary_search(names.begin(), names.end(), name);
}

} // namespace sw::check
