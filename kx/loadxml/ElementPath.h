#pragma once

#include <string>

namespace pugi {
class xml_node;
} // namespace pugi

namespace sw {

// Where an element sits in its document, from the document element down, for content
// errors: "/towers/tower[name=gun]/cost". A step carries [name=...] when the element has a
// name, else its position [n] among same-named siblings when it has any. A null element
// gives "".
std::string elementPath(const pugi::xml_node& element);
// The element's path followed by "/@" and the attribute's name.
std::string attributePath(const pugi::xml_node& element, const std::string& attribute);

} // namespace sw
