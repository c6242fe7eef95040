/*
 * Builds events from XML and runs them against a node. load_event creates the event by element
 * name, hands it the macro-expanded attributes, then offers it the child elements; EventsList
 * later executes the events in order, and getTarget finds the node one acts on.
 */
#include "EventBase.h"

#include "NodeExt.h"
#include "ObjectFactory.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "loadxml/xmlLoader.h"

#include <pugixml.hpp>

namespace sw {

EventBase::Pointer EventBase::create(const std::string& type) {
    return Singlton<Factory>::shared().build<EventBase>(type);
}

void EventBase::setParam(const std::string& name, const std::string& value) {
    if (name == "targettags") {
        std::vector<std::string> tags;
        split(tags, value, ',');
        for (const std::string& tag : tags) {
            // Tags are appended, so a second "targettags" lengthens the path, while a second
            // "target" replaces the first. "3,7" adds 3, then 7.
            _tagsToTarget.push_back(strToInt(tag));
        }
    } else if (name == "target") {
        _pathToTarget = value;
    }
}

Node* EventBase::getTarget(NodeExt* context) {
    // Tags win over a path when both are set; with neither, the target is the context itself.
    if (!_tagsToTarget.empty()) {
        return context->getChildByPath(_tagsToTarget);
    }
    if (!_pathToTarget.empty()) {
        return context->getChildByPath(_pathToTarget);
    }
    return context->as_node_pointer();
}

void EventsList::execute(NodeExt* context) const {
    SW_ASSERT(context);
    // A copy: an event may change the context's lists or release the context.
    const std::vector<EventBase::Pointer> events = _events;
    for (const EventBase::Pointer& event : events) {
        event->execute(context);
    }
}

EventBase::Pointer xmlLoader::load_event(const pugi::xml_node& element) {
    EventBase::Pointer event = EventBase::create(element.name());
    if (!event) {
        return nullptr;
    }
    // Attributes come first, so loadXmlEntity can rely on the parameters being set.
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        event->setParam(attribute.name(), macros::parse(attribute.value()));
    }
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_element && !event->loadXmlEntity(child.name(), child)) {
            log("xml node will not reading. path=[%s]", child.path('/').c_str());
        }
    }
    return event;
}

} // namespace sw
