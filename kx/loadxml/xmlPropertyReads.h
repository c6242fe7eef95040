#pragma once

#include "common.h"
#include "loadxml/xmlPropertyDispatch.h"

#include <string>

namespace sw::xmlLoader::detail {

// The read column of the property rows: how a text value (macros expanded) becomes the value
// a row applies. A kind with readAhead may be read once for a description that is built many
// times (see plainValue), when the text reads the same on every build; ahead gives back what
// it read.

using PlainKind = PlainValue::Kind;

struct AsText {
    using Type = std::string;
    static const std::string& read(const std::string& text) { return text; }
};

struct AsNumber {
    using Type = float;
    static float read(const std::string& text) { return strToFloat(text); }
    // A range is drawn anew on every build.
    static void readAhead(const std::string& text, PlainValue& plain) {
        if (text.find("..") == std::string::npos) {
            plain.kind = PlainKind::Number;
            plain.point.x = read(text);
        }
    }
    static float ahead(const PlainValue& plain) { return plain.point.x; }
};

struct AsWhole {
    using Type = int;
    static int read(const std::string& text) { return strToInt(text); }
    static void readAhead(const std::string& text, PlainValue& plain) {
        plain.kind = PlainKind::Whole;
        plain.whole = read(text);
    }
    static int ahead(const PlainValue& plain) { return plain.whole; }
};

struct AsFlag {
    using Type = bool;
    static bool read(const std::string& text) { return strToBool(text); }
    static void readAhead(const std::string& text, PlainValue& plain) {
        plain.kind = PlainKind::Flag;
        plain.flag = read(text);
    }
    static bool ahead(const PlainValue& plain) { return plain.flag; }
};

struct AsPoint {
    using Type = Point;
    static Point read(const std::string& text) { return strToPoint(text); }
    // Nothing but two numbers: a prefix places the point by the screen, which may change.
    static void readAhead(const std::string& text, PlainValue& plain) {
        if (text.find("..") == std::string::npos &&
            text.find_first_not_of("0123456789.-x") == std::string::npos) {
            plain.kind = PlainKind::Point;
            plain.point = read(text);
        }
    }
    static Point ahead(const PlainValue& plain) { return plain.point; }
};

template <class T, T (*reader)(const std::string&)> struct AsValue {
    using Type = T;
    static T read(const std::string& text) { return reader(text); }
};
using AsSize = AsValue<Size, strToSize>;
using AsRect = AsValue<Rect, strToRect>;
using AsColor = AsValue<Color3B, strToColor3B>;
using AsStrech = AsValue<Strech, strToStrech>;
using AsBlend = AsValue<BlendFunc, strToBlendFunc>;

struct AsNotDispatched {
    using Type = std::string;
};

template <class Read>
concept ReadsAhead = requires(const std::string& text, PlainValue& plain) {
    Read::readAhead(text, plain);
};

} // namespace sw::xmlLoader::detail
