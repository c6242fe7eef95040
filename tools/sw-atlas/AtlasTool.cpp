/*
 * Runs the command line of the atlas tool from arguments to exit status. Arguments are checked
 * first and give a usage error; whatever fails afterwards, reading or writing, gives an input
 * error. A folder as INPUT goes through buildAtlas and yields a PNG and a plist, anything else is
 * treated as one picture and yields a PNG. Options that are absent keep the defaults of
 * AtlasOptions.
 */
#include "sw-atlas/AtlasTool.h"

#include "common/CommandLine.h"
#include "common/ToolErrors.h"
#include "sw-atlas/AtlasBuilder.h"
#include "sw-atlas/SheetPlist.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace sw::tools {

namespace {

CommandLine commandLine() {
    return CommandLine(
        "sw-atlas",
        "[options] INPUT -o OUTPUT\n\n"
        "INPUT is a folder of .svg and .png pictures (sub-folders included): it becomes\n"
        "one sheet, OUTPUT.plist and OUTPUT.png, whose frames are named by their path in\n"
        "the folder with the extension .png (\"buttons/ok.svg\" -> \"buttons/ok.png\").\n"
        "INPUT may also be one picture: it is rasterised into the PNG file OUTPUT.\n"
        "SVG drawings are rasterised at their own size times --scale; PNG pictures are\n"
        "taken as they are. Frames are laid out by height, then name: the same input\n"
        "always gives the same files.",
        {
            {"output", 'o', "PATH", "sheet path (with or without .plist), or the PNG for one picture"},
            {"scale", 0, "S", "rasterising scale of SVG drawings (default 1)"},
            {"padding", 0, "N", "empty pixels between frames (default 2)"},
            {"extrude", 0, "N", "repeat each frame's edge pixels N times around it (default 0)"},
            {"no-trim", 0, "", "keep transparent borders (default: trim them)"},
            {"rotate", 0, "", "allow frames to be turned 90 degrees clockwise"},
            {"pot", 0, "", "power-of-two sheet size (default: tight)"},
            {"max-size", 0, "N", "largest sheet side in pixels (default 4096)"},
            {"help", 'h', "", "show this text"},
        });
}

// Binary mode keeps the newlines as they are in `text` on every platform, so the same input gives
// the same bytes.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

constexpr char kProgram[] = "sw-atlas";

} // namespace

int runAtlasTool(const std::vector<std::string>& args) {
    CommandLine cl = commandLine();
    std::string error;
    if (!cl.parse(args, &error)) {
        return usageError(kProgram, error);
    }
    // Asked before the checks below, so that --help works without INPUT or --output.
    if (cl.has("help")) {
        std::fputs(cl.helpText().c_str(), stdout);
        return 0;
    }
    if (cl.positional().size() != 1) {
        return usageError(kProgram, "expected one INPUT");
    }
    if (!cl.has("output")) {
        return usageError(kProgram, "--output is missing");
    }
    AtlasOptions options;
    // The has() test comes first so that an absent option is neither parsed nor refused. The
    // parsed number goes straight into `options`, replacing the default, and its range is checked
    // right after.
    if (cl.has("scale") && (!parseDouble(cl.value("scale"), options.scale) || options.scale <= 0)) {
        return usageError(kProgram, "--scale needs a positive number");
    }
    if (cl.has("padding") &&
        (!parseInt(cl.value("padding"), options.sheet.padding) || options.sheet.padding < 0)) {
        return usageError(kProgram, "--padding needs a whole number >= 0");
    }
    if (cl.has("extrude") && (!parseInt(cl.value("extrude"), options.extrude) || options.extrude < 0)) {
        return usageError(kProgram, "--extrude needs a whole number >= 0");
    }
    if (cl.has("max-size") &&
        (!parseInt(cl.value("max-size"), options.sheet.maxSize) || options.sheet.maxSize <= 0)) {
        return usageError(kProgram, "--max-size needs a positive whole number");
    }
    // The command line names the exception, the option the rule: trimming is on unless --no-trim
    // is given.
    options.trim = !cl.has("no-trim");
    options.sheet.allowRotation = cl.has("rotate");
    options.sheet.powerOfTwo = cl.has("pot");

    const std::string input = cl.positional()[0];
    fs::path output = cl.value("output");
    std::error_code ec;
    // A bare file name has no parent and needs no folder. The result is not reported here: if the
    // folder could not be made, the save below fails and names its path.
    if (output.has_parent_path()) {
        fs::create_directories(output.parent_path(), ec);
    }

    // Decides between the two modes. A path that doesn't exist is no folder either, so it ends up
    // here and gets its own message.
    if (!fs::is_directory(input, ec)) {
        Image picture;
        if (!fs::exists(input, ec)) {
            return inputError(kProgram, input + ": no such file or folder");
        }
        // Of the options only the scale matters for a single picture; it is neither trimmed nor
        // packed. The output path is used exactly as given, with no extension added.
        if (!loadPicture(input, options.scale, picture, &error)) {
            return inputError(kProgram, input + ": " + error);
        }
        if (!savePng(picture, output.string(), &error)) {
            return inputError(kProgram, output.string() + ": " + error);
        }
        return 0;
    }

    Atlas atlas;
    if (!buildAtlas(input, options, atlas, &error)) {
        // buildAtlas already puts the file or folder at fault in front of its message, so no path
        // is added here.
        return inputError(kProgram, error);
    }
    // Only ".plist" is removed, so other dots survive: "ui.plist" and "ui" both give ui.plist and
    // ui.png, while "ui.v2" gives ui.v2.plist and ui.v2.png.
    if (output.extension() == ".plist") {
        output.replace_extension();
    }
    const std::string plistPath = output.string() + ".plist";
    const std::string pngPath = output.string() + ".png";
    // The picture is written first; if that fails, no new plist is left pointing to a sheet that
    // isn't there.
    if (!savePng(atlas.sheet, pngPath, &error)) {
        return inputError(kProgram, pngPath + ": " + error);
    }
    // Passes the PNG's bare file name without its folder: for "out/main" that is "main.png", which
    // still holds when both files are moved together.
    if (!writeText(plistPath, sheetPlist(atlas, output.filename().string() + ".png"))) {
        return inputError(kProgram, plistPath + ": cannot write the file");
    }
    return 0;
}

} // namespace sw::tools
