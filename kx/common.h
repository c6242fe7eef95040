#pragma once

#include "GeometryUtils.h"
#include "NodeUtils.h"
#include "base/Color.h"
#include "base/Geometry.h"

#include <sstream>
#include <string>
#include <vector>

// The text conversions every content reader shares, with the geometry and node helpers, so
// that one include gives the whole toolbox.
namespace sw {

// How a node is scaled to fit a target size; clamps of -1 do not clamp.
struct Strech {
    enum class Mode { Min, Max, X, Y, XY, None };

    Mode mode = Mode::None;
    Size size;
    float maxx = -1;
    float maxy = -1;
    float minx = -1;
    float miny = -1;

    bool empty() const { return mode == Mode::None; }
};

// Text to values. Every content file reads its attributes through these, so one text means
// the same everywhere. None of them fails: malformed numbers read as 0.
bool strToBool(const std::string& value);
int strToInt(const std::string& value);
// "l..r" draws a uniform value between l and r on every call.
float strToFloat(const std::string& value);
// Points accept the layout prefixes ("frame:", "right:", "top:", "righttop:", "halfbottom:",
// "halftop:", "lefthalf:", "righthalf:") and a trailing "add:" offset, relative to the
// design size read on the first call.
Point strToPoint(const std::string& value);
Size strToSize(const std::string& value);
Rect strToRect(const std::string& value);
// Empty text is white; a text that is not six characters long is a content error and reads as
// white too. Each pair of characters reads like strtol in base 16.
Color3B strToColor3B(const std::string& value);
BlendFunc strToBlendFunc(const std::string& value);
Strech::Mode strToStrechMode(const std::string& value);
// "size:mode[params]", params being "max", "min", "maxx", "maxu", "minx", "miny".
Strech strToStrech(const std::string& value);

template <class T> T strTo(const std::string& value) {
    T result{};
    if (!value.empty()) {
        std::istringstream stream(value);
        if (!(stream >> result)) {
            result = T{};
        }
    }
    return result;
}

// Values to text.
std::string toStr(bool value);
template <class T> std::string toStr(T value) {
    std::ostringstream stream;
    stream << value;
    return stream.str();
}
std::string toStr(const Point& point);
std::string toStr(const Size& size);
std::string sizeToStr(const Size& size);
std::string rectToStr(const Rect& rect);
std::string color3BToStr(const Color3B& color);
// "" when the blend function is none of the named ones.
std::string blendFuncToStr(const BlendFunc& blend);
// "h:m:s" without leading zeros, hours and minutes only when needed: 65 gives "1:5".
// Negative and NaN read as 0; anything above kMaxTimeStringSeconds, infinity included, as
// that bound.
inline constexpr float kMaxTimeStringSeconds = 1e9f;
std::string floatToTimeString(float seconds);

// Appends the pieces between delimiters. Empty pieces are kept except after a final delimiter.
template <class Container> void split(Container& pieces, const std::string& text, char delimiter) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find(delimiter, begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        pieces.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// An "ini/X.xml" document also exists as its enciphered twin "dat/X.dat".
bool isFileExist(const std::string& path);
void openUrl(const std::string& address);
void openStoreUrl();
// Appends to "log.txt" in the working directory.
void fileLog(const std::string& text);
// For diagnostics that would repeat every frame or for every node: each distinct message is
// logged once per process.
void log_once(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The point grammar keeps the design size it read first; tests that change the design
// resolution forget it with this.
void resetDesignSizeCache();

} // namespace sw
