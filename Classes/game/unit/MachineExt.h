#pragma once

#include "FiniteStateMachine.h"

#include <string>

namespace pugi {
class xml_node;
}

namespace sw {

// A state machine whose transitions, parameters and start state come from a description's
// "machine_unit" element.
class MachineExt : public FiniteState::Machine {
public:
    // "transitions": one transition per child, the element's name being the source state and
    // only its first attribute counting, as event = target state; "params" through
    // load_params; any other child through load_other; then "start_state", when not empty.
    // A transition or start state naming what the machine lacks is a content error and is
    // skipped: the framework's placeholder state is never started nor made a target.
    virtual void load(const pugi::xml_node& element);

    // The description the machine is read from, named in content errors.
    void setContentFile(const std::string& file) { _contentFile = file; }
    const std::string& getContentFile() const { return _contentFile; }

protected:
    virtual void load_params(const pugi::xml_node& element) {}
    virtual void load_other(const pugi::xml_node& element) {}

private:
    void loadTransitions(const pugi::xml_node& element);

    std::string _contentFile;
};

} // namespace sw
