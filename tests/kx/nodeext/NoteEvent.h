#pragma once

// Header-only: the events suite shares it.

#include "EventBase.h"
#include "NodeExt.h"
#include "ObjectFactory.h"
#include "common.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace sw::test {

// An event ("note") that writes its "note" parameter and the context's node name to a list
// the test reads: "note@context". Child elements "extra" append "+value" to the note; with
// "detach" set it then removes the context's node from its parent.
class NoteEvent : public EventBase {
public:
    static IntrusivePtr<NoteEvent> create() { return makeAndInit<NoteEvent>(); }

    static std::vector<std::string>& notes() {
        static std::vector<std::string> written;
        return written;
    }

    void execute(NodeExt* context) override {
        Node* node = context->as_node_pointer();
        notes().push_back(_note + "@" + (node ? node->getName() : std::string("?")));
        if (_detach && node) {
            node->removeFromParent();
        }
    }
    void setParam(const std::string& name, const std::string& value) override {
        if (name == "note") {
            _note = value;
        } else if (name == "detach") {
            _detach = strToBool(value);
        } else {
            EventBase::setParam(name, value);
        }
    }
    std::string getParam(const std::string& name) override { return name == "note" ? _note : std::string(); }
    bool loadXmlEntity(const std::string& name, const pugi::xml_node& element) override {
        if (name != "extra") {
            return false;
        }
        _note += std::string("+") + element.attribute("value").as_string();
        return true;
    }

private:
    std::string _note;
    bool _detach = false;
};

inline void bookNoteEvent() {
    static const bool booked = [] {
        Singlton<Factory>::shared().book<NoteEvent>("note");
        return true;
    }();
    (void)booked;
    NoteEvent::notes().clear();
}

} // namespace sw::test
