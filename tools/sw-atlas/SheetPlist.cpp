/*
 * Turns an atlas into property-list XML text: one dictionary per frame, in the order
 * `atlas.frames` holds them, then a metadata block with the sheet's size and picture name.
 * Geometry goes out as brace-delimited strings from `rect` and `pair`, which format through
 * `number`, while names pass through `escaped`. Nothing is sorted here, so the frames must already
 * be in the wanted order.
 */
#include "sw-atlas/SheetPlist.h"

#include "sw-atlas/AtlasBuilder.h"

#include <cmath>
#include <cstdio>

namespace sw::tools {

namespace {

// Whole values print without point or exponent: 1234567 stays "1234567", where %g would give
// "1.23457e+06". Fractions keep up to six significant digits, so 0.5 gives "0.5".
std::string number(double v) {
    char text[32];
    if (v == std::floor(v)) {
        std::snprintf(text, sizeof text, "%.0f", v);
    } else {
        std::snprintf(text, sizeof text, "%g", v);
    }
    return text;
}

// One pass over the characters, so the '&' of an inserted entity is not escaped again. Quotes stay
// as they are, since the results stand as element text and not in attribute values.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A rectangle at 2,4 of 30 by 16 becomes "{{2,4},{30,16}}".
std::string rect(const PixelRect& r) {
    return "{{" + number(r.x) + "," + number(r.y) + "},{" + number(r.width) + "," + number(r.height) + "}}";
}

std::string pair(double a, double b) {
    return "{" + number(a) + "," + number(b) + "}";
}

} // namespace

std::string sheetPlist(const Atlas& atlas, const std::string& imageFileName) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "    <key>frames</key>\n    <dict>\n";
    for (const AtlasFrame& f : atlas.frames) {
        out += "        <key>" + escaped(f.name) + "</key>\n        <dict>\n";
        out += "            <key>frame</key>\n            <string>" + rect(f.rect) + "</string>\n";
        out += "            <key>offset</key>\n            <string>" + pair(f.offsetX(), f.offsetY()) +
               "</string>\n";
        out += std::string("            <key>rotated</key>\n            <") + (f.rotated ? "true" : "false") +
               "/>\n";
        out += "            <key>sourceColorRect</key>\n            <string>" + rect(f.kept) + "</string>\n";
        out += "            <key>sourceSize</key>\n            <string>" +
               pair(f.sourceWidth, f.sourceHeight) + "</string>\n";
        out += "        </dict>\n";
    }
    out += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
    out += "        <key>size</key>\n        <string>" + pair(atlas.sheet.width, atlas.sheet.height) +
           "</string>\n";
    out += "        <key>textureFileName</key>\n        <string>" + escaped(imageFileName) + "</string>\n";
    out += "    </dict>\n</dict>\n</plist>\n";
    return out;
}

} // namespace sw::tools
