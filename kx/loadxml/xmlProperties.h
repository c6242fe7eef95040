#pragma once

#include "loadxml/ExtendedNode.h"

#include <string>

namespace sw {

class Node;

// The property table: a property is a (name, text) pair applied to a node, by name for
// attributes and events, by number inside the framework.
namespace xmlLoader {

// Numbers of the framework's properties, from their rows in xmlPropertyList.h.
enum PropertyId : int {
    kNotProperty = 0,
#define SW_XML_PROPERTY(enumerator, number, ...) enumerator = number,
#include "loadxml/xmlPropertyList.h"
#undef SW_XML_PROPERTY
};

// Adds a name; a name already present keeps its id.
void bookProperty(const std::string& name, int id);
// 0 for a name that is not numbered.
int strToPropertyType(const std::string& name);
// The first name (in name order) with that id, or "property noot found".
std::string toStringProperty(int id);

// Attributes and events: the extended node's id hook, then the table (macros expanded), then,
// when neither took it, the extended node's name hook with the value as written.
void setProperty(Node* node, const std::string& name, const std::string& value);
// True when the property was handled, including a property of a kind the node is not (a
// logged content error). Ids the table does not dispatch give false.
bool setProperty(Node* node, int id, const std::string& value);

// The stack of extended nodes being loaded, innermost last; each booked node is retained
// until it is unbooked.
void bookDirectory(ExtendedNode* node);
void unbookDirectory();
// Books a node for the life of the scope.
class DirectoryScope {
public:
    explicit DirectoryScope(ExtendedNode* node) { bookDirectory(node); }
    ~DirectoryScope() { unbookDirectory(); }
    DirectoryScope(const DirectoryScope&) = delete;
    DirectoryScope& operator=(const DirectoryScope&) = delete;
};

// The first non-empty answer of the booked nodes, innermost first; empty when none knows it.
ExtendedNode::Callback get_callback_by_description(const std::string& text);

} // namespace xmlLoader

} // namespace sw
