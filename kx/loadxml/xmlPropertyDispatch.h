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
// The same for an attribute as the document holds it.
void setProperty(Node* node, ExtendedNode* extended, const char* name, const char* value);

} // namespace xmlLoader::detail

} // namespace sw
