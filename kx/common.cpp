#include "common.h"

#include "AppActivity.h"
#include "ParamCollection.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "core/Director.h"
#include "system/FileUtils.h"
#include "system/Random.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

namespace sw {

namespace {

bool designSizeCached = false;
Size designSize;

const Size& cachedDesignSize() {
    if (!designSizeCached) {
        designSize = Director::getInstance()->getDesignResolutionSize();
        designSizeCached = true;
    }
    return designSize;
}

struct PointPrefix {
    std::string_view prefix;
    Point (*place)(const Point& p, const Size& design);
};

const PointPrefix kPointPrefixes[] = {
    {"frame:", [](const Point& p, const Size& d) { return Point(p.x * d.width, p.y * d.height); }},
    {"right:", [](const Point& p, const Size& d) { return Point(d.width + p.x, p.y); }},
    {"top:", [](const Point& p, const Size& d) { return Point(p.x, d.height + p.y); }},
    {"righttop:", [](const Point& p, const Size& d) { return Point(d.width + p.x, d.height + p.y); }},
    {"halfbottom:", [](const Point& p, const Size& d) { return Point(d.width / 2 + p.x, p.y); }},
    {"halftop:", [](const Point& p, const Size& d) { return Point(d.width / 2 + p.x, d.height + p.y); }},
    {"lefthalf:", [](const Point& p, const Size& d) { return Point(p.x, d.height / 2 + p.y); }},
    {"righthalf:", [](const Point& p, const Size& d) { return Point(d.width + p.x, d.height / 2 + p.y); }},
};

struct BlendName {
    const char* name;
    const BlendFunc& blend;
};

const BlendName kBlendNames[] = {
    {"additive", BlendFunc::ADDITIVE},
    {"disable", BlendFunc::DISABLE},
    {"alphapremultiplied", BlendFunc::ALPHA_PREMULTIPLIED},
    {"alphanonpremultiplied", BlendFunc::ALPHA_NON_PREMULTIPLIED},
};

struct StrechModeName {
    const char* name;
    Strech::Mode mode;
};

const StrechModeName kStrechModeNames[] = {
    {"min", Strech::Mode::Min}, {"max", Strech::Mode::Max}, {"x", Strech::Mode::X},
    {"y", Strech::Mode::Y},     {"xy", Strech::Mode::XY},
};

uint8_t hexByte(const std::string& digits) {
    return static_cast<uint8_t>(std::strtol(digits.c_str(), nullptr, 16));
}

} // namespace

bool strToBool(const std::string& value) {
    // Told apart by length first: every flag of every described node passes here.
    switch (value.size()) {
    case 3:
        return (value[0] == 'y' || value[0] == 'Y') && value[1] == 'e' && value[2] == 's';
    case 4:
        return (value[0] == 't' || value[0] == 'T') && value.compare(1, 3, "rue") == 0;
    default:
        return false;
    }
}

int strToInt(const std::string& value) {
    // As for floats: from_chars for a plain number, atoi's meaning for anything else.
    int parsed = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, parsed);
    if (error == std::errc() && stop == end) {
        return parsed;
    }
    return value.empty() ? 0 : std::atoi(value.c_str());
}

namespace {

// Reads the whole of [begin, end) as a number, as from_chars does. Plain decimals of up to
// fifteen digits (nearly all that content holds) are read directly: the digits and the power
// of ten are both exact in a double, so one division rounds exactly as from_chars does.
bool readWhole(const char* begin, const char* end, double& out) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = begin;
    const bool negative = p != end && *p == '-';
    if (negative) {
        ++p;
    }
    long long digits = 0;
    int count = 0;
    int fraction = -1; // digits after the point; -1 before one is seen
    for (; p != end && count <= 15; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits = digits * 10 + (*p - '0');
            ++count;
            if (fraction >= 0) {
                ++fraction;
            }
        } else if (*p == '.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    if (p == end && count > 0 && count <= 15) {
        const double value = fraction > 0 ? double(digits) / kPowersOfTen[fraction] : double(digits);
        out = negative ? -value : value;
        return true;
    }
    const auto [stop, error] = std::from_chars(begin, end, out);
    return error == std::errc() && stop == end;
}

// The readers below work on views so that the pieces of a point or a range are never copied.
float floatOf(std::string_view value) {
    if (value.empty()) {
        return 0;
    }
    const std::size_t range = value.find("..");
    if (range != std::string_view::npos) {
        const float l = floatOf(value.substr(0, range));
        const float r = floatOf(value.substr(range + 2));
        // A reversed range is reported; the draw below still falls between its two ends.
        SW_CONTENT_ERROR(l <= r);
        return l + random01() * (r - l);
    }
    // Plain numbers are most of what content holds; from_chars reads them several times
    // faster. Anything it does not read whole (spaces, trailing text, hex) keeps strtod's
    // meaning.
    double parsed = 0;
    if (readWhole(value.data(), value.data() + value.size(), parsed)) {
        return static_cast<float>(parsed);
    }
    return static_cast<float>(std::strtod(std::string(value).c_str(), nullptr));
}

// Most points in content are two plain numbers, "120x-45": read them in one pass. Anything
// else (prefixes, "add:", ranges, spaces, empty sides) is left to the full grammar.
bool plainPointOf(std::string_view value, Point& out) {
    std::size_t x = std::string_view::npos;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == 'x') {
            if (x != std::string_view::npos) {
                return false;
            }
            x = i;
        } else if (!((c >= '0' && c <= '9') || c == '-' || (c == '.' && (i == 0 || value[i - 1] != '.')))) {
            return false;
        }
    }
    if (x == std::string_view::npos) {
        return false;
    }
    double px = 0;
    double py = 0;
    const char* begin = value.data();
    const char* end = begin + value.size();
    if (!readWhole(begin, begin + x, px) || !readWhole(begin + x + 1, end, py)) {
        return false;
    }
    out = Point(static_cast<float>(px), static_cast<float>(py));
    return true;
}

Point pointOf(std::string_view value) {
    Point plain;
    if (plainPointOf(value, plain)) {
        return plain;
    }
    // Offset first, then x before y: random ranges must draw in a fixed order for replays.
    const std::size_t add = value.find("add:");
    if (add != std::string_view::npos) {
        const Point offset = pointOf(value.substr(add + 4));
        return pointOf(value.substr(0, add)) + offset;
    }
    if (!value.empty() && value.front() >= 'a' && value.front() <= 'z') {
        for (const PointPrefix& entry : kPointPrefixes) {
            if (value.starts_with(entry.prefix)) {
                return entry.place(pointOf(value.substr(entry.prefix.size())), cachedDesignSize());
            }
        }
    }
    const std::size_t x = value.find('x');
    if (x == std::string_view::npos) {
        return Point();
    }
    const float px = floatOf(value.substr(0, x));
    const float py = floatOf(value.substr(x + 1));
    return Point(px, py);
}

} // namespace

float strToFloat(const std::string& value) {
    return floatOf(value);
}

Point strToPoint(const std::string& value) {
    return pointOf(value);
}

Size strToSize(const std::string& value) {
    const Point p = strToPoint(value);
    return Size(p.x, p.y);
}

Rect strToRect(const std::string& value) {
    std::vector<std::string> pieces;
    split(pieces, value, ',');
    Rect rect;
    if (!pieces.empty()) {
        rect.origin = strToPoint(pieces[0]);
    }
    if (pieces.size() > 1) {
        rect.size = strToSize(pieces[1]);
    }
    return rect;
}

Color3B strToColor3B(const std::string& value) {
    // The condition text is what content authors find in the log; keep its spelling.
    // clang-format off
    if (value.empty() || !SW_CONTENT_ERROR(value.empty( ) || value.size( ) == 6)) {
        return Color3B::WHITE;
    }
    // clang-format on
    return Color3B(hexByte(value.substr(0, 2)), hexByte(value.substr(2, 2)), hexByte(value.substr(4, 2)));
}

BlendFunc strToBlendFunc(const std::string& value) {
    for (const BlendName& entry : kBlendNames) {
        if (value == entry.name) {
            return entry.blend;
        }
    }
    log("Warning: strToBlendFunc not know blending by string [%s]", value.c_str());
    return BlendFunc::DISABLE;
}

Strech::Mode strToStrechMode(const std::string& value) {
    for (const StrechModeName& entry : kStrechModeNames) {
        if (value == entry.name) {
            return entry.mode;
        }
    }
    return Strech::Mode::None;
}

Strech strToStrech(const std::string& value) {
    Strech strech;
    const std::size_t open = value.rfind('[');
    const std::size_t separator = value.rfind(':', open);
    if (separator != std::string::npos) {
        const std::size_t modeEnd = open == std::string::npos ? value.size() : open;
        strech.size = strToSize(value.substr(0, separator));
        strech.mode = strToStrechMode(value.substr(separator + 1, modeEnd - separator - 1));
    }
    if (open == std::string::npos) {
        return strech;
    }
    std::size_t close = value.rfind(']');
    if (close == std::string::npos || close < open) {
        close = value.size();
    }
    const ParamCollection params(value.substr(open + 1, close - open - 1));
    // "max" and "min" set both axes to one value, even when it is a random range.
    auto read = [&params](const char* key, float& first, float* second = nullptr) {
        if (params.isExist(key)) {
            first = strToFloat(params.get(key));
            if (second) {
                *second = first;
            }
        }
    };
    read("maxx", strech.maxx);
    read("maxu", strech.maxy);
    read("minx", strech.minx);
    read("miny", strech.miny);
    read("max", strech.maxx, &strech.maxy);
    read("min", strech.minx, &strech.miny);
    return strech;
}

std::string toStr(bool value) {
    return value ? "yes" : "no";
}

std::string toStr(const Point& point) {
    return toStr(point.x) + "x" + toStr(point.y);
}

std::string toStr(const Size& size) {
    return toStr(size.width) + "x" + toStr(size.height);
}

std::string sizeToStr(const Size& size) {
    return toStr(size);
}

std::string rectToStr(const Rect& rect) {
    return toStr(rect.origin) + "," + toStr(Point(rect.size.width, rect.size.height));
}

std::string color3BToStr(const Color3B& color) {
    char text[7];
    std::snprintf(text, sizeof text, "%02x%02x%02x", color.r, color.g, color.b);
    return text;
}

std::string blendFuncToStr(const BlendFunc& blend) {
    for (const BlendName& entry : kBlendNames) {
        if (blend == entry.blend) {
            return entry.name;
        }
    }
    return {};
}

std::string floatToTimeString(float seconds) {
    // Converting a float outside int's range (or NaN) to int is undefined.
    const float clamped = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, kMaxTimeStringSeconds);
    const int t = static_cast<int>(clamped);
    const int h = t / 3600;
    const int m = (t % 3600) / 60;
    const int s = t % 60;
    std::string text;
    if (h > 0) {
        text += toStr(h) + ":";
    }
    if (h > 0 || m > 0) {
        text += toStr(m) + ":";
    }
    return text + toStr(s);
}

bool isFileExist(const std::string& path) {
    const FileUtils& files = FileUtils::instance();
    if (path.size() >= 8 && path.starts_with("ini/") && path.ends_with(".xml")) {
        if (files.isFileExist("dat/" + path.substr(4, path.size() - 8) + ".dat")) {
            return true;
        }
    }
    return files.isFileExist(path);
}

void openUrl(const std::string& address) {
    AppActivity::openUrl(address);
}

void openStoreUrl() {
    AppActivity::openStoreUrl();
}

void fileLog(const std::string& text) {
    FILE* file = std::fopen("log.txt", "a+");
    if (!file) {
        file = std::fopen("log.txt", "w+");
    }
    if (!file) {
        return;
    }
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

void log_once(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) {
        std::vsnprintf(message.data(), message.size() + 1, format, args);
    }
    va_end(args);

    // The log itself may be written from the texture worker; keep the set as safe as it is.
    static std::mutex mutex;
    static std::unordered_set<std::string> seen;
    std::lock_guard<std::mutex> lock(mutex);
    if (seen.insert(message).second) {
        logTagged(LogLevel::Warning, "kx", "%s", message.c_str());
    }
}

void resetDesignSizeCache() {
    designSizeCached = false;
}

} // namespace sw
