/*
 * Maps type names to builder objects and creates framework objects by name. The constructor books
 * a builder for each name, and build() hands the request to the one it finds, whose class decides
 * how the object is created.
 */
#include "ObjectFactory.h"

#include "Events.h"
#include "Language.h"
#include "NodeExt.h"
#include "Panel.h"
#include "ScrollMenu.h"
#include "base/Log.h"
#include "nodes/Layer.h"
#include "nodes/Menu.h"
#include "nodes/Node.h"
#include "nodes/ParallaxNode.h"
#include "nodes/ParticleSystem.h"
#include "nodes/ProgressTimer.h"
#include "nodes/Sprite.h"

namespace sw {

Factory::Factory() {
    // The framework's own types, in the order of the type table.
    book<Node>("node");
    book<Sprite>("sprite");
    // "text" below builds the same class. A class may have several names, but book() asserts that
    // a name is booked once.
    book<Text>("bmlabel");
    book<Menu>("menu");
    book<ScrollMenu>("scrollmenu");
    book<kxMenuItem>("menuitem");
    book<Layer>("layer");
    book<LayerExt>("layerext");
    book<NodeExt_>("nodeext");
    book<MenuExt>("menuext");
    book<Panel>("panel");
    book<Text>("text");
    book<ParticleSystem>("particle");
    book<ParallaxNode>("paralax");
    book_pointer<ProgressTimer>("progresstimer");
    book<EventAction>("action");
    book<EventRunAction>("runaction");
    book<EventStopAction>("stopaction");
    book<EventStopAllAction>("stopallaction");
    book<EventSetProperty>("setproperty");
    book<EventPlaySound>("playsound");
    book<EventScene>("scenestack");
    book<EventCreateNode>("createnode");
    book<EventStatisticAccumulate>("statistic_accumulate");
}

IntrusivePtr<Ref> Factory::build(std::string_view key) const {
    auto it = m_objects.find(key);
    const bool isreg = it != m_objects.end();
    // Leaving here keeps the end iterator from being dereferenced below.
    if (!SW_CONTENT_ERROR(isreg)) {
        // A string_view need not end in a zero byte, which %s relies on, hence the copy.
        log("Factory say: type [%s] not registred", std::string(key).c_str());
        return nullptr;
    }
    return it->second->build();
}

} // namespace sw
