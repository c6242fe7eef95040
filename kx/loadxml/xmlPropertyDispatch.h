#pragma once

#include "base/Geometry.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sw {

class ExtendedNode;
class Node;

namespace xmlLoader::detail {

// setProperty by name for the loader, which applies many properties to one node: the
// node's extended interface is looked up once by the caller (null when it has none).
void setProperty(Node* node, ExtendedNode* extended, std::string_view name, const std::string& value);
// A value of a number, flag or point property read ahead, for a description that is built
// many times: kind None when it must be read on every build (it holds a macro or a random
// range, or is not such a property).
struct PlainValue {
    enum class Kind : std::uint8_t { None, Number, Whole, Flag, Point };
    Kind kind = Kind::None;
    bool flag = false;
    int whole = 0;
    Point point; // a Number is kept in x
};
PlainValue plainValue(int id, const std::string& value, bool marked);

// The same with the name already looked up: `id` is its number (0 for none), `marked`
// tells whether the value holds a macro mark and `plain` is plainValue's reading of it.
// The caller leaves "template" out.
void setProperty(Node* node, ExtendedNode* extended, int id, const std::string& name,
                 const std::string& value, bool marked, const PlainValue& plain);
// The number of a property name, and a count that grows whenever a name is added, so an id
// kept for later is known to be stale.
int propertyId(std::string_view name);
unsigned propertyGeneration();

} // namespace xmlLoader::detail

} // namespace sw
