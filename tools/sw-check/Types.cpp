#include "sw-check/Types.h"

#include "ObjectFactory.h"
#include "nodes/Layer.h"
#include "sw-check/Inventory.h"
#include "sw-check/LogTap.h"
#include "sw-check/StandIns.h"

#include <map>

namespace sw::check {

namespace {

// Built from the framework's menu item, whatever it is called in this build.
struct StandInMenuItem {
    static IntrusivePtr<Ref> create() { return Singlton<Factory>::shared().build("menuitem"); }
};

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
        const IntrusivePtr<Ref> object = Singlton<Factory>::shared().build(name);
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

void bookGameTypes() {
    Factory& factory = Singlton<Factory>::shared();
    for (const GameType& type : gameTypes()) {
        if (typeKind(type.name) != TypeKind::Unregistered) {
            continue;
        }
        if (type.base.empty()) {
            factory.book<StandInEvent>(type.name);
        } else if (type.base == "layerext") {
            factory.book<StandInLayer>(type.name);
        } else if (type.base == "menuitem" && typeKind("menuitem") != TypeKind::Unregistered) {
            factory.book<StandInMenuItem>(type.name);
        } else {
            factory.book<StandInNode>(type.name);
        }
        kinds().erase(type.name);
    }
}

} // namespace sw::check
