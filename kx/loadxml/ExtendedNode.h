#pragma once

#include <functional>
#include <string>

namespace pugi {
class xml_node;
}

namespace sw {

class Node;
class Ref;

// What the loader and the property table ask of an extended node. NodeExt implements it, so
// the loader needs nothing of NodeExt itself: it finds extended nodes by a cross-cast from
// the node it built.
class ExtendedNode {
public:
    // The callback of a menu item; takes the activated object.
    using Callback = std::function<void(Ref* sender)>;

    virtual ~ExtendedNode() = default;

    // The node this object is, or null when it is not one.
    virtual Node* as_node_pointer();
    virtual Callback get_callback_by_description(const std::string& text) { return {}; }
    // Asked before the property table, with the expanded value; true takes the property.
    virtual bool setProperty(int id, const std::string& value) { return false; }
    // Asked when nothing handled a property, with the value as written.
    virtual bool setProperty(const std::string& name, const std::string& value) { return false; }
    // Asked first for every child element of the node's description; true consumes it.
    virtual bool loadXmlEntity(const std::string& name, const pugi::xml_node& element) { return false; }

    // The node's "actions" and "events" elements.
    virtual void loadActions(const pugi::xml_node& element) = 0;
    virtual void loadEvents(const pugi::xml_node& element) = 0;
};

} // namespace sw
