/*
 * Configures a state machine from XML: load() passes each child element to the matching loader and
 * afterwards starts the named state. States and events are looked up by name and not created here,
 * so they must be registered before load() runs. Unknown names are reported and the rest of the
 * description still loads.
 */
#include "game/unit/MachineExt.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "loadxml/ElementPath.h"

#include <pugixml.hpp>

#include <string>

namespace sw {

void MachineExt::load(const pugi::xml_node& element) {
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const std::string name = child.name();
        if (name == "transitions") {
            loadTransitions(child);
        } else if (name == "params") {
            load_params(child);
        } else {
            load_other(child);
        }
    }
    // Handled after the loop, so the state starts with transitions and parameters loaded, wherever
    // they stand in the element.
    const std::string start = element.attribute("start_state").as_string();
    if (start.empty()) {
        return;
    }
    const bool startStateKnown = is_exist_state(start);
    if (!SW_CONTENT_ERROR_AT(startStateKnown, _contentFile, attributePath(element, "start_state"))) {
        log("MachineExt: no state named [%s]; the machine stays where it is", start.c_str());
        return;
    }
    this->start(state(start).get_name());
}

void MachineExt::loadTransitions(const pugi::xml_node& element) {
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        // A child called "sleep" whose first attribute is seetarget="cocking" leads from sleep to
        // cocking on seetarget. Without attributes this handle is empty, and the test below
        // rejects the child.
        const pugi::xml_attribute first = child.first_attribute();
        const std::string from = child.name();
        const std::string event = first.name();
        const std::string to = first.value();
        const bool transitionKnown =
            first && is_exist_state(from) && is_exist_event(event) && is_exist_state(to);
        if (!SW_CONTENT_ERROR_AT(transitionKnown, _contentFile, elementPath(child))) {
            log("MachineExt: transition from [%s] on [%s] to [%s] names no such state or event; skipped",
                from.c_str(), event.c_str(), to.c_str());
            continue;
        }
        state(from).add_transition(this->event(event).get_name(), state(to).get_name());
    }
}

} // namespace sw
