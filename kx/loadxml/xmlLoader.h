#pragma once

#include "IntrusivePtr.h"
#include "actions/Action.h"
#include "loadxml/xmlProperties.h"
#include "nodes/Node.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace sw {

class ParamCollection;

// Builds nodes, actions and key/value tables from XML descriptions. A description is the
// first element of a document; its "type" is a factory name, its "template" another
// description applied first, every attribute a property, and its child elements children,
// scroll-menu items or elements for the node itself.
namespace xmlLoader {

// The document at `path`, parsed once per process (an enciphered twin under "dat/" is
// preferred). A missing or damaged file is kept as an empty document.
std::shared_ptr<pugi::xml_document> getDoc(const std::string& path);
// Forgets every cached document and its readings, so the next getDoc reads the file again.
// For a process that reads ever new content under the same paths (the fuzz targets); nothing
// may still be loading from a cached document.
void dropDocuments();

// Null for an empty document, an unregistered type or a template that builds nothing.
IntrusivePtr<Node> load_node(const std::string& path);
IntrusivePtr<Node> load_node(const pugi::xml_node& element);
// Null as well when the node is not a T.
template <class T> IntrusivePtr<T> load_node(const std::string& path) {
    IntrusivePtr<Node> node = load_node(path);
    return IntrusivePtr<T>(dynamic_cast<T*>(node.ptr()));
}

// Applies a description to an existing node; its "type" is not used.
void load(Node* node, const std::string& path);
void load(Node* node, const pugi::xml_node& element, bool ignoreTemplate);
// Every child element of the first element gives one pair: "name" -> "value".
void load(ParamCollection* collection, const std::string& path);

// The "type" of a description, or of its template chain; empty when none has one.
std::string object_type(const std::string& path);

// The action language: 'Sequence[FadeIn[0.3],DelayTime[1..2],FadeOut[0.3]]'. White space is
// dropped and macros are expanded first. Null for an unknown name or a member that cannot
// be built where the action needs it.
ActionPointer load_action(const std::string& text);
// The names the action language knows, in name order.
std::vector<std::string_view> actionNames();
// The element's "value".
ActionPointer load_action(const pugi::xml_node& element);
// The "value" of the document's first element.
ActionPointer load_action_from_file(const std::string& path);

// The process-wide macro table: '##name##' in a text stands for the value of "name".
namespace macros {
void set(const std::string& name, const std::string& value);
// The value, or the name itself when no macro of that name is set.
std::string get(const std::string& name);
void erase(const std::string& name);
void clear();
// Replaces every '##name##' by the expansion of its value, from the start of the text again
// after each replacement. A macro that comes back into its own expansion stops the
// expansion there (logged with its name); the rest of the text stays as it is.
std::string parse(const std::string& text);
} // namespace macros

} // namespace xmlLoader

} // namespace sw
