#pragma once

#include <string>
#include <string_view>

namespace sw {

class ExtendedNode;
class Node;

namespace xmlLoader::detail {

// setProperty by name for the loader, which applies many properties to one node: the
// node's extended interface is looked up once by the caller (null when it has none).
void setProperty(Node* node, ExtendedNode* extended, std::string_view name, const std::string& value);
// The same with the name already looked up: `id` is its number (0 for none) and `marked`
// tells whether the value holds a macro mark. The caller leaves "template" out.
void setProperty(Node* node, ExtendedNode* extended, int id, const std::string& name,
                 const std::string& value, bool marked);
// The number of a property name, and a count that grows whenever a name is added, so an id
// kept for later is known to be stale.
int propertyId(std::string_view name);
unsigned propertyGeneration();

} // namespace xmlLoader::detail

} // namespace sw
