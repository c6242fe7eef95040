/*
 * Draws a level's map picture from a level file and an SVG terrain drawing. runMapTool checks the
 * command line, reads both files and hands their texts to composeMap, which puts the road layer
 * into the terrain document; the result is then rasterised and saved. composeMap works on strings
 * alone and opens no files, so it can be used without the command line. Faults in the arguments
 * end in usageError, faults in reading, composing or writing in inputError.
 */
#include "sw-map/MapTool.h"

#include "base/Log.h"
#include "common/CommandLine.h"
#include "common/Picture.h"
#include "common/ToolErrors.h"
#include "media/Texture.h"
#include "sw-map/MapLevel.h"
#include "sw-map/RoadLayer.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace sw::tools {

namespace {

constexpr char kProgram[] = "sw-map";

// The long names are the keys runMapTool asks for, and the help text repeats the default quality
// set there, so change both places together.
CommandLine commandLine() {
    return CommandLine(kProgram,
                       "[options] LEVEL --terrain SVG -o OUTPUT\n\n"
                       "Draws the map picture of a level: the terrain drawing, then the level file's\n"
                       "routes (a road for each earth route, a river for each sea route, faint marks for\n"
                       "each sky route) and a stone pad on each tower place. Level coordinates are design\n"
                       "points with y up from the picture's lower-left corner; the terrain's width and\n"
                       "height give the picture's size. OUTPUT ending in .png is written as PNG, any\n"
                       "other name as JPEG. The same input always gives the same bytes.",
                       {
                           {"terrain", 't', "SVG", "the terrain drawing (one SVG unit is one point)"},
                           {"output", 'o', "PATH", "the picture to write"},
                           {"svg", 0, "PATH", "also write the composed drawing, to look at"},
                           {"quality", 0, "N", "JPEG quality 1-100 (default 90)"},
                           {"help", 'h', "", "show this text"},
                       });
}

bool readFile(const std::string& path, std::string& out) {
    // Binary mode keeps the bytes as they are on disk, so a parser offset in an error message
    // matches the file.
    std::ifstream in(path, std::ios::binary);
    // Some platforms open a directory as a stream without complaint, hence the separate test.
    if (!in || fs::is_directory(path)) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

// "1366" or "1366px": a whole, positive number of points.
bool pictureSide(const char* text, int& out) {
    std::string value = text;
    if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0) {
        value.resize(value.size() - 2);
    }
    double side = 0;
    // The floor test refuses fractions such as 1366.5, and also NaN, which passes both range tests
    // but is never equal to itself.
    if (!parseDouble(value, side) || side < 1 || side > 8192 || side != std::floor(side)) {
        return false;
    }
    out = int(side);
    return true;
}

// `width` and `height` may already be set when a later check fails, so they count only on true.
// `name` serves the messages alone.
bool terrainSize(const std::string& text, const std::string& name, int& width, int& height,
                 std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) {
            *error = name + ": " + what;
        }
        return false;
    };
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        return fail("offset " + std::to_string(parsed.offset) + ": not XML: " + parsed.description());
    }
    const pugi::xml_node svg = document.document_element();
    if (std::string(svg.name()) != "svg") {
        return fail("the document element is not <svg>");
    }
    if (!pictureSide(svg.attribute("width").value(), width) ||
        !pictureSide(svg.attribute("height").value(), height)) {
        return fail("/svg: \"width\" and \"height\" must be whole numbers of points from 1 to 8192");
    }
    // The road layer is drawn in SVG units, so a scaling viewBox would misplace it: with a width
    // of 1366 and a viewBox 683 wide, roads would come out twice as large. The numbers must be
    // separated by spaces; commas stop the stream and are refused.
    if (const pugi::xml_attribute box = svg.attribute("viewBox")) {
        std::istringstream in(box.value());
        double x = 0, y = 0, w = 0, h = 0;
        if (!(in >> x >> y >> w >> h) || x != 0 || y != 0 || w != width || h != height) {
            return fail("/svg/@viewBox: one unit must be one point: \"0 0 " + std::to_string(width) + " " +
                        std::to_string(height) + "\" or none");
        }
    }
    return true;
}

} // namespace

// The level is checked before the terrain, so with faults in both the error names the level. `svg`
// is assigned only on success, and `warnings` is appended to, not cleared.
bool composeMap(const std::string& levelText, const std::string& levelName, const std::string& terrainText,
                const std::string& terrainName, std::string& svg, std::vector<std::string>* warnings,
                std::string* error) {
    MapLevel level;
    if (!readMapLevel(levelText, levelName, level, error)) {
        return false;
    }
    int width = 0, height = 0;
    if (!terrainSize(terrainText, terrainName, width, height, error)) {
        return false;
    }
    // Searching from the end finds the root's closing tag rather than that of a nested drawing. A
    // root written as a single self-closing tag has none and fails here.
    const std::size_t end = terrainText.rfind("</svg>");
    if (end == std::string::npos) {
        if (error) {
            *error = terrainName + ": no closing </svg>";
        }
        return false;
    }
    // A pad on a road is reported but does not stop the drawing.
    if (warnings) {
        for (const std::string& line : padsOnRoads(level)) {
            warnings->push_back(levelName + ": " + line);
        }
    }
    // SVG paints later elements over earlier ones, so the layer goes last inside the root. The
    // height is needed to flip y: a place at y 100 in a picture 768 high is drawn at 668.
    svg = terrainText.substr(0, end) + roadLayerSvg(level, float(width), float(height)) +
          terrainText.substr(end);
    return true;
}

int runMapTool(const std::vector<std::string>& args) {
    CommandLine cl = commandLine();
    std::string error;
    if (!cl.parse(args, &error)) {
        return usageError(kProgram, error);
    }
    // Comes before the checks for required arguments, so that --help works on its own.
    if (cl.has("help")) {
        std::fputs(cl.helpText().c_str(), stdout);
        return 0;
    }
    if (cl.positional().size() != 1) {
        return usageError(kProgram, "expected one LEVEL file");
    }
    if (!cl.has("terrain")) {
        return usageError(kProgram, "--terrain is missing");
    }
    if (!cl.has("output")) {
        return usageError(kProgram, "--output is missing");
    }
    int quality = 90;
    // The 90 stays only when the option is absent. A bad value is refused even if the output is a
    // PNG, which does not use it.
    if (cl.has("quality") && (!parseInt(cl.value("quality"), quality) || quality < 1 || quality > 100)) {
        return usageError(kProgram, "--quality needs a whole number from 1 to 100");
    }
    const std::string levelPath = cl.positional()[0];
    const std::string terrainPath = cl.value("terrain");
    const std::string output = cl.value("output");
    std::string levelText, terrainText;
    if (!readFile(levelPath, levelText)) {
        return inputError(kProgram, levelPath + ": cannot read the level file");
    }
    if (!readFile(terrainPath, terrainText)) {
        return inputError(kProgram, terrainPath + ": cannot read the terrain drawing");
    }
    std::string svg;
    std::vector<std::string> warnings;
    // The paths double as the names in messages, so an error starts with the file as the user
    // typed it.
    if (!composeMap(levelText, levelPath, terrainText, terrainPath, svg, &warnings, &error)) {
        return inputError(kProgram, error);
    }
    // Warnings leave the exit code alone; a picture with a pad on a road still ends in 0.
    for (const std::string& line : warnings) {
        log("%s: warning: %s", kProgram, line.c_str());
    }
    std::error_code ec;
    // A bare file name has an empty parent and needs no folder. With `ec` a failure does not
    // throw; a folder that is still missing shows up when the picture is saved. Only the folder of
    // --output is created, not that of --svg.
    if (const fs::path parent = fs::path(output).parent_path(); !parent.empty()) {
        fs::create_directories(parent, ec);
    }
    // Written before rasterising, so the drawing is there to look at even if that step fails.
    if (cl.has("svg") && !writeFile(cl.value("svg"), svg)) {
        return inputError(kProgram, cl.value("svg") + ": cannot write the drawing");
    }
    Image picture;
    if (!rasteriseSvg(svg, picture, &error)) {
        return inputError(kProgram, terrainPath + ": cannot rasterise the map: " + error);
    }
    // The length test keeps size() - 4 from wrapping round on names shorter than four characters.
    // Case matters: "map.PNG" is written as JPEG.
    const bool png = output.size() >= 4 && output.compare(output.size() - 4, 4, ".png") == 0;
    const bool written = png ? savePng(picture, output, &error) : saveJpeg(picture, output, quality, &error);
    if (!written) {
        return inputError(kProgram, output + ": " + error);
    }
    return 0;
}

} // namespace sw::tools
