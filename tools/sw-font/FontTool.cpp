/*
 * Runs the font tool from its arguments to the two files it writes. Options come from the command
 * line and, if one is named, from a recipe file parsed with the same option table; the merged view
 * decides which source wins and which folder a relative path starts from. The values are checked
 * into a FontOptions, the font is baked in memory, and the page picture is saved before the text
 * that refers to it. Bad options end the run with a usage error, a failing recipe, font or output
 * file with an input error.
 */
#include "sw-font/FontTool.h"

#include "common/CommandLine.h"
#include "common/ToolErrors.h"
#include "media/Utf8.h"
#include "sw-font/FntText.h"
#include "sw-font/FontBaker.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace sw::tools {

namespace {

const char* const kSystemFontDirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype",
                                       "/usr/share/fonts"};

// Built anew for each call: the command line and the recipe each need their own parser with the
// same options, so an entry added here is known to both.
CommandLine commandLine() {
    return CommandLine(
        "sw-font",
        "[options] -o OUTPUT.fnt\n\n"
        "Renders the characters of a TrueType font, with an optional outline, into one\n"
        "page picture OUTPUT.png and its \".fnt\" text description. Chosen characters can\n"
        "show our own pictures instead (--glyph @=crystal.svg). The same options always\n"
        "give the same files.",
        {
            {"recipe", 0, "FILE", "read options from FILE: one \"name value\" a line, paths relative to it"},
            {"font", 0, "FILE", "TrueType font; a bare name is also looked for in the font folders"},
            {"font-dir", 0, "DIR", "font folder searched before the system ones (repeatable)", true},
            {"size", 0, "N", "pixel size"},
            {"outline", 0, "N", "outline width in pixels (default 0)"},
            {"fill", 0, "RRGGBB[AA]", "fill colour (default FFFFFF)"},
            {"fill-bottom", 0, "RRGGBB[AA]", "fill colour at the baseline: a vertical gradient from --fill"},
            {"outline-color", 0, "RRGGBB[AA]", "outline colour (default 000000)"},
            {"chars", 0, "TEXT", "the characters to make, UTF-8 (default: ASCII printable and Russian)"},
            {"add-chars", 0, "TEXT", "characters made besides those of --chars or the default"},
            {"glyph", 0, "C=PICTURE", "show the SVG or PNG PICTURE for character C (repeatable)", true},
            {"glyph-height", 0, "N", "height of the pictures in pixels (default: 1.3 x capitals)"},
            {"spacing", 0, "N", "extra advance after every character (default 0)"},
            {"padding", 0, "N", "empty pixels between glyphs in the page (default 2)"},
            {"pot", 0, "", "power-of-two page size (default: tight)"},
            {"max-size", 0, "N", "largest page side in pixels (default 4096)"},
            {"output", 'o', "FILE", "the .fnt file; the page is FILE's stem + .png beside it"},
            {"help", 'h', "", "show this text"},
        });
}

constexpr char kProgram[] = "sw-font";

// Options from the command line win over those of the recipe; lists are joined.
struct Options {
    CommandLine direct = commandLine();
    CommandLine recipe = commandLine();
    fs::path recipeDir;

    bool has(const std::string& name) const { return direct.has(name) || recipe.has(name); }
    std::string value(const std::string& name, const std::string& fallback = {}) const {
        return direct.has(name) ? direct.value(name) : recipe.value(name, fallback);
    }
    // Paths in the recipe are relative to it.
    std::vector<std::pair<std::string, fs::path>> listed(const std::string& name) const {
        // Each value travels with the folder it is relative to. Command-line values get an empty
        // one, which leaves the path relative to the working directory.
        std::vector<std::pair<std::string, fs::path>> out;
        for (const std::string& v : recipe.values(name)) {
            out.emplace_back(v, recipeDir);
        }
        for (const std::string& v : direct.values(name)) {
            out.emplace_back(v, fs::path());
        }
        return out;
    }
    // Repeats the test in value(), so that a path and its folder come from the same source.
    fs::path base(const std::string& name) const { return direct.has(name) ? fs::path() : recipeDir; }
};

// Tries the name as a path first, then the font folders in order: those of the recipe, those of
// the command line, the system ones.
std::string findFont(const Options& o) {
    const fs::path given = o.value("font");
    std::error_code ec;
    // Joining with / keeps an absolute path as it is, since an absolute right side replaces the
    // left.
    const fs::path relative = o.base("font") / given;
    // A name with a folder in it is not searched for: fonts/a.ttf is taken as given even if
    // absent, and the failure to open it then names that path.
    if (fs::is_regular_file(relative, ec) || given.has_parent_path()) {
        return relative.string();
    }
    std::vector<fs::path> dirs;
    for (const auto& [dir, base] : o.listed("font-dir")) {
        dirs.push_back(base / dir);
    }
    dirs.insert(dirs.end(), std::begin(kSystemFontDirs), std::end(kSystemFontDirs));
    for (const fs::path& dir : dirs) {
        // ec takes the error of an unreadable folder, so the search moves on to the next instead
        // of throwing.
        if (fs::is_regular_file(dir / given, ec)) {
            return (dir / given).string();
        }
    }
    return relative.string();
}

bool readColor(const Options& o, const std::string& name, Rgba& out) {
    unsigned char c[4];
    if (!parseHexColor(o.value(name), c)) {
        return false;
    }
    out = Rgba{c[0], c[1], c[2], c[3]};
    return true;
}

// out may already hold the rejected number when this returns false, so callers stop there rather
// than go on with a default.
bool readCount(const Options& o, const std::string& name, int& out, int least) {
    return parseInt(o.value(name), out) && out >= least;
}

} // namespace

int runFontTool(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    if (!o.direct.parse(args, &error)) {
        return usageError(kProgram, error);
    }
    if (o.direct.has("help")) {
        std::fputs(o.direct.helpText().c_str(), stdout);
        return 0;
    }
    if (!o.direct.positional().empty()) {
        return usageError(kProgram, "unexpected argument '" + o.direct.positional()[0] + "'");
    }
    if (o.direct.has("recipe")) {
        const std::string recipePath = o.direct.value("recipe");
        std::vector<std::string> recipeArgs;
        if (!readOptionFile(recipePath, recipeArgs, &error)) {
            return inputError(kProgram, recipePath + ": " + error);
        }
        // A parse failure fills error, a nested recipe leaves it empty, and the message below is
        // chosen by that. Refusing nesting means one recipe folder is enough for all relative
        // paths.
        if (!o.recipe.parse(recipeArgs, &error) || o.recipe.has("recipe") || !o.recipe.positional().empty()) {
            return inputError(kProgram,
                              recipePath + ": " + (error.empty() ? "a recipe cannot name a recipe" : error));
        }
        o.recipeDir = fs::path(recipePath).parent_path();
    }
    // Checked after the merge, so a recipe can supply any of the three.
    if (!o.has("font") || !o.has("size") || !o.has("output")) {
        return usageError(kProgram, "--font, --size and --output are needed");
    }

    FontOptions options;
    options.fontPath = findFont(o);
    if (!readCount(o, "size", options.size, 1)) {
        return usageError(kProgram, "--size needs a positive whole number");
    }
    if (o.has("outline") && !readCount(o, "outline", options.outline, 0)) {
        return usageError(kProgram, "--outline needs a whole number >= 0");
    }
    if (o.has("fill") && !readColor(o, "fill", options.fill)) {
        return usageError(kProgram, "--fill needs RRGGBB or RRGGBBAA");
    }
    options.fillBottom = options.fill;
    options.gradient = o.has("fill-bottom");
    if (options.gradient && !readColor(o, "fill-bottom", options.fillBottom)) {
        return usageError(kProgram, "--fill-bottom needs RRGGBB or RRGGBBAA");
    }
    if (o.has("outline-color") && !readColor(o, "outline-color", options.outlineColor)) {
        return usageError(kProgram, "--outline-color needs RRGGBB or RRGGBBAA");
    }
    options.characters = defaultCharacters();
    if (o.has("chars") &&
        (!decodeUtf8Strict(o.value("chars"), options.characters) || options.characters.empty())) {
        return usageError(kProgram, "--chars needs UTF-8 text");
    }
    std::u32string more;
    if (o.has("add-chars") && !decodeUtf8Strict(o.value("add-chars"), more)) {
        return usageError(kProgram, "--add-chars needs UTF-8 text");
    }
    // Repeated characters do no harm here: bakeFont sorts the codes and drops duplicates.
    options.characters += more;
    for (const auto& [glyph, base] : o.listed("glyph")) {
        std::u32string decoded;
        // The first = splits: @=crystal.svg gives @ and crystal.svg. Position 0 leaves no
        // character and is refused, so = itself cannot have a picture.
        const std::size_t eq = glyph.find('=');
        if (eq == std::string::npos || !decodeUtf8Strict(glyph.substr(0, eq), decoded) ||
            decoded.size() != 1 || eq + 1 == glyph.size()) {
            return usageError(kProgram, "--glyph needs C=PICTURE with one character C, not '" + glyph + "'");
        }
        options.pictures.emplace_back(decoded[0], (base / glyph.substr(eq + 1)).string());
    }
    // Left at 0 when absent, which bakeFont reads as a height taken from the capitals.
    if (o.has("glyph-height") && !readCount(o, "glyph-height", options.pictureHeight, 1)) {
        return usageError(kProgram, "--glyph-height needs a positive whole number");
    }
    // No lower bound: a negative spacing draws the characters closer together.
    if (o.has("spacing") && !parseInt(o.value("spacing"), options.spacing)) {
        return usageError(kProgram, "--spacing needs a whole number");
    }
    if (o.has("padding") && !readCount(o, "padding", options.page.padding, 0)) {
        return usageError(kProgram, "--padding needs a whole number >= 0");
    }
    if (o.has("max-size") && !readCount(o, "max-size", options.page.maxSize, 1)) {
        return usageError(kProgram, "--max-size needs a positive whole number");
    }
    options.page.powerOfTwo = o.has("pot");

    BakedFont font;
    // Everything is baked in memory before an output file is touched, so a failed bake leaves
    // earlier files as they were.
    if (!bakeFont(options, font, &error)) {
        return inputError(kProgram, error);
    }
    // An output named in the recipe lands relative to the recipe, not to the working directory.
    // For out/big.fnt the page is out/big.png.
    const fs::path output = o.base("output") / o.value("output");
    fs::path page = output;
    page.replace_extension(".png");
    std::error_code ec;
    if (output.has_parent_path()) {
        fs::create_directories(output.parent_path(), ec);
    }
    // Saved first, so that no new description is written for a page that could not be.
    if (!savePng(font.page, page.string(), &error)) {
        return inputError(kProgram, page.string() + ": " + error);
    }
    std::ofstream fnt(output, std::ios::binary);
    // Names the page without its folder, so the two files can be moved together.
    fnt << fntText(font, page.filename().string());
    if (!fnt) {
        return inputError(kProgram, output.string() + ": cannot write the file");
    }
    return 0;
}

} // namespace sw::tools
