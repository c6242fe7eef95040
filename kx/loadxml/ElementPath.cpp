/*
 * Describes where an XML element sits by climbing from it to the document element and then joining
 * one step per level from the top down. The climb ends at the document node, which is not an
 * element and adds no step.
 */
#include "loadxml/ElementPath.h"

#include <pugixml.hpp>

#include <vector>

namespace sw {

namespace {

std::string step(const pugi::xml_node& element) {
    std::string text = element.name();
    const char* name = element.attribute("name").as_string();
    if (*name) {
        return text + "[name=" + name + "]";
    }
    int position = 0;
    int count = 0;
    // Only siblings with the same tag are counted, from 1. The second of three unnamed "tower"
    // elements becomes "tower[2]", while a lone one stays "tower".
    for (pugi::xml_node sibling = element.parent().child(element.name()); sibling;
         sibling = sibling.next_sibling(element.name())) {
        ++count;
        if (sibling == element) {
            position = count;
        }
    }
    return count > 1 ? text + "[" + std::to_string(position) + "]" : text;
}

} // namespace

std::string elementPath(const pugi::xml_node& element) {
    std::vector<pugi::xml_node> chain;
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent()) {
        chain.push_back(n);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += "/" + step(*it);
    }
    return path;
}

std::string attributePath(const pugi::xml_node& element, const std::string& attribute) {
    return elementPath(element) + "/@" + attribute;
}

} // namespace sw
