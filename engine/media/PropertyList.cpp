/*
 * Converts an XML property list into a tree of PlistValue with pugixml, and reads strings such as
 * "{x,y}" into geometry and colour types. parsePropertyList() finds the top value, then
 * parseValue() and parseDict() call each other down the tree. They pass along a path such as
 * "dict/frames[2]", so an error tells where it occurred. The first error stops the whole parse and
 * travels up unchanged.
 */
#include "media/PropertyList.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

namespace sw {

namespace {

bool fail(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
    return false;
}

// std::from_chars accepts neither leading blanks nor a '+', so both are stripped first; it ignores
// the locale, so the decimal separator is always '.'. The whole text must be used up: " +1.5 "
// gives 1.5 but "12px" fails, and `out` may have been written even then.
bool parseNumber(std::string_view text, double& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Declared ahead because parseDict() and parseValue() call each other.
bool parseValue(const pugi::xml_node& node, const std::string& where, PlistValue& out, std::string* error);

// Takes the child elements in pairs, a <key> and then its value, stepping over nodes that are not
// elements, such as stray text. Two keys in a row make the second one the value of the first,
// which parseValue() then rejects as unsupported.
bool parseDict(const pugi::xml_node& node, const std::string& where, PlistValue& out, std::string* error) {
    out.type = PlistValue::Type::Dict;
    pugi::xml_node child = node.first_child();
    auto skipNonElements = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element) {
            n = n.next_sibling();
        }
        return n;
    };
    for (child = skipNonElements(child); child; child = skipNonElements(child.next_sibling())) {
        if (std::strcmp(child.name(), "key") != 0) {
            return fail(error, where + ": expected <key>, found <" + child.name() + ">");
        }
        std::string key = child.text().as_string();
        pugi::xml_node value = skipNonElements(child.next_sibling());
        if (!value) {
            return fail(error, where + ": key '" + key + "' has no value");
        }
        PlistValue parsed;
        if (!parseValue(value, where + "/" + key, parsed, error)) {
            return false;
        }
        out.dict.push_back({std::move(key), std::move(parsed)});
        // Moves onto the value, so the loop's next step lands on the element after the pair.
        child = value;
    }
    return true;
}

bool parseValue(const pugi::xml_node& node, const std::string& where, PlistValue& out, std::string* error) {
    std::string_view name = node.name();
    if (name == "dict") {
        return parseDict(node, where, out, error);
    }
    if (name == "array") {
        out.type = PlistValue::Type::Array;
        // Counts elements only, so "[2]" in an error is the third value whatever text lies
        // between.
        int index = 0;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            PlistValue parsed;
            if (!parseValue(child, where + "[" + std::to_string(index++) + "]", parsed, error)) {
                return false;
            }
            out.array.push_back(std::move(parsed));
        }
        return true;
    }
    if (name == "string") {
        out.type = PlistValue::Type::String;
        out.string = node.text().as_string();
        return true;
    }
    if (name == "real" || name == "integer") {
        out.type = PlistValue::Type::Number;
        if (!parseNumber(node.text().as_string(), out.number)) {
            return fail(error, where + ": <" + std::string(name) + "> '" + node.text().as_string() +
                                   "' is not a number");
        }
        return true;
    }
    if (name == "true" || name == "false") {
        out.type = PlistValue::Type::Boolean;
        out.boolean = name == "true";
        return true;
    }
    return fail(error, where + ": unsupported element <" + std::string(name) + ">");
}

// Reads `count` comma-separated numbers, ignoring braces; the braces must balance.
bool parseNumbers(std::string_view text, double* out, int count) {
    // "{{1,2},{3,4}}" reaches depth 2, and each comma or closing brace ends the number before it;
    // the comma between the groups is allowed because `last` is '}'. It ends with depth 0 and four
    // numbers found.
    int depth = 0;
    int found = 0;
    std::size_t start = std::string_view::npos;
    // Ends the number begun at `start`; having none open counts as success. The test against
    // `count` comes first so that a surplus number is never written past the caller's array.
    auto flush = [&](std::size_t end) {
        if (start == std::string_view::npos) {
            return true;
        }
        bool ok = found < count && parseNumber(text.substr(start, end - start), out[found]);
        ++found;
        start = std::string_view::npos;
        return ok;
    };
    char last = 0; // previous character that is not blank
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '{' || c == '}' || c == ',') {
            // A separator or closing brace needs a number or a group before it.
            bool empty = start == std::string_view::npos && last != '}';
            if ((c != '{' && empty) || !flush(i)) {
                return false;
            }
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            // Checked at each step, since "1},{2" would balance in total although it closes before
            // it opens.
            if (depth < 0) {
                return false;
            }
        } else if (start == std::string_view::npos && c != ' ' && c != '\t') {
            // Blanks do not end a number, so "1 , 2" works through the trimming in parseNumber()
            // while "1 2" fails as one malformed number.
            start = i;
        }
        if (c != ' ' && c != '\t') {
            last = c;
        }
    }
    return flush(text.size()) && depth == 0 && found == count;
}

} // namespace

// Searches in file order and returns the first match when a key is repeated. The pointer refers
// into this value's dict, so it holds only while that stays unchanged.
const PlistValue* PlistValue::find(std::string_view key) const {
    for (const auto& [k, v] : dict) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

bool parsePropertyList(const std::string& text, PlistValue& root, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        int line = 1;
        // pugixml gives a byte offset, so the newlines before it are counted to get a line number
        // starting at 1.
        for (std::ptrdiff_t i = 0; i < result.offset && i < std::ptrdiff_t(text.size()); ++i) {
            line += text[std::size_t(i)] == '\n';
        }
        return fail(error,
                    std::string("XML error at line ") + std::to_string(line) + ": " + result.description());
    }
    pugi::xml_node top = doc.document_element();
    if (!top) {
        return fail(error, "empty document");
    }
    // The <plist> wrapper is optional: a bare <dict> at the top is read as well. Inside a wrapper
    // only the first element counts.
    if (std::strcmp(top.name(), "plist") == 0) {
        pugi::xml_node value =
            top.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
        if (!value) {
            return fail(error, "<plist> holds no value");
        }
        top = value;
    }
    // Reset only once there is a value to read, so the failures above leave the caller's `root` as
    // it was, while a later one can leave it partly filled.
    root = PlistValue{};
    return parseValue(top, top.name(), root, error);
}

bool parsePlistPoint(std::string_view text, Point& out) {
    double v[2];
    // Success means exactly two numbers were found, so both slots are set before use; on failure
    // `out` stays untouched. The other readers below follow the same pattern.
    if (!parseNumbers(text, v, 2)) {
        return false;
    }
    out = Point(float(v[0]), float(v[1]));
    return true;
}

bool parsePlistSize(std::string_view text, Size& out) {
    double v[2];
    if (!parseNumbers(text, v, 2)) {
        return false;
    }
    out = Size(float(v[0]), float(v[1]));
    return true;
}

bool parsePlistRect(std::string_view text, Rect& out) {
    // Only the order of the numbers matters, not their grouping: "{{1,2},{3,4}}" and "1,2,3,4"
    // give the same rectangle.
    double v[4];
    if (!parseNumbers(text, v, 4)) {
        return false;
    }
    out = Rect(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
    return true;
}

bool parsePlistColor(std::string_view text, Color4F& out) {
    double v[4];
    if (!parseNumbers(text, v, 4)) {
        return false;
    }
    // Components are passed on as written, with no range check here.
    out = Color4F(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
    return true;
}

} // namespace sw
