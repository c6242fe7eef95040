#pragma once

#include "EventBase.h"
#include "NodeExt.h"
#include "kx/nodeext/NodeExtFixture.h"

#include <pugixml.hpp>

#include <string>

namespace sw::test {

// The extended-node fixture with a context to run events in: an extended node "context" at
// (100, 50) in the running scene, described by `context(...)`.
class EventsTest : public NodeExtTest {
protected:
    // An extended node "context" at (100, 50) with `body` as its description's content, added
    // to the running scene.
    IntrusivePtr<NodeExt_> context(const std::string& body) {
        const std::string path =
            writeXml("context" + std::to_string(_contexts++) + ".xml",
                     R"(<node type="nodeext" name="context" pos="100x50">)" + body + "</node>");
        IntrusivePtr<NodeExt_> node = xmlLoader::load_node<NodeExt_>(path);
        EXPECT_NE(node, nullptr);
        if (node) {
            runningScene()->addChild(node);
        }
        return node;
    }

    // One event built from its element, as an "events" list would build it.
    static EventBase::Pointer event(const std::string& xml) {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        return xmlLoader::load_event(document.document_element());
    }

    int _contexts = 0;
};

} // namespace sw::test
