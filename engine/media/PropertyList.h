#pragma once

#include "base/Color.h"
#include "base/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace sw {

// One value of a property-list XML document: <string>, <real>/<integer>, <true/>/<false/>,
// <dict> (entries kept in file order) or <array>.
struct PlistEntry;

struct PlistValue {
    enum class Type { String, Number, Boolean, Dict, Array };

    Type type = Type::String;
    std::string string;
    double number = 0;
    bool boolean = false;
    std::vector<PlistEntry> dict; // a pair would need PlistValue complete here
    std::vector<PlistValue> array;

    // The entry for `key` of a dict, or null.
    const PlistValue* find(std::string_view key) const;
};

struct PlistEntry {
    std::string key;
    PlistValue value;
};

// Parses a document whose root is <plist> holding one value (or that value itself). On
// failure `error` names the element and the problem.
bool parsePropertyList(const std::string& text, PlistValue& root, std::string* error);

// Brace notation used inside <string> values: "{x,y}", "{w,h}", "{{x,y},{w,h}}" and
// "{r,g,b,a}" (components 0..1). False when the text does not have that shape.
bool parsePlistPoint(std::string_view text, Point& out);
bool parsePlistSize(std::string_view text, Size& out);
bool parsePlistRect(std::string_view text, Rect& out);
bool parsePlistColor(std::string_view text, Color4F& out);

} // namespace sw
