/*
 * Runs the command from argument list to written file: parse the options, read the whole recipe,
 * parse it, render it and encode the samples. Each stage returns early on failure, so the encoder
 * is reached only with a recipe that parsed. Messages travel back through one shared error string,
 * and the exit code tells command line mistakes from input and output failures.
 */
#include "sw-sound/SoundTool.h"

#include "common/CommandLine.h"
#include "common/ToolErrors.h"
#include "sw-sound/OggWriter.h"
#include "sw-sound/SoundRecipe.h"
#include "sw-sound/Synth.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace sw::tools {

namespace {

CommandLine commandLine() {
    return CommandLine("sw-sound",
                       "[options] RECIPE -o OUTPUT.ogg\n\n"
                       "Synthesises the sound or music loop a recipe describes and writes it as\n"
                       "Ogg Vorbis. The same recipe always gives the same file.",
                       {
                           {"output", 'o', "FILE", "the .ogg file to write"},
                           {"quality", 0, "Q", "Vorbis quality from -0.1 to 1 (default 0.4)"},
                           {"help", 'h', "", "show this text and the recipe language"},
                       });
}

constexpr char kProgram[] = "sw-sound";

} // namespace

int runSoundTool(const std::vector<std::string>& args) {
    CommandLine cl = commandLine();
    std::string error;
    if (!cl.parse(args, &error)) {
        return usageError(kProgram, error);
    }
    // Help is answered before the argument count is checked, so --help works without a recipe or
    // an output.
    if (cl.has("help")) {
        std::fputs((cl.helpText() + "\n" + soundRecipeHelp()).c_str(), stdout);
        return 0;
    }
    if (cl.positional().size() != 1 || !cl.has("output")) {
        return usageError(kProgram, "expected one RECIPE and --output");
    }
    double quality = 0.4;
    // Without the option the default 0.4 stands; both end values are accepted.
    if (cl.has("quality") && (!parseDouble(cl.value("quality"), quality) || quality < -0.1 || quality > 1)) {
        return usageError(kProgram, "--quality needs a number from -0.1 to 1");
    }
    const std::string recipePath = cl.positional()[0];
    std::ifstream in(recipePath, std::ios::binary);
    if (!in) {
        return inputError(kProgram, recipePath + ": cannot open the file");
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SoundRecipe recipe;
    if (!parseSoundRecipe(text, recipe, &error)) {
        // The parser's error already starts with its line number, so the result reads "path:LINE:
        // message".
        return inputError(kProgram, recipePath + ":" + error);
    }
    const fs::path output = cl.value("output");
    std::error_code ec;
    // A bare file name has no parent to create. Passing ec keeps a failure here from throwing.
    if (output.has_parent_path()) {
        fs::create_directories(output.parent_path(), ec);
    }
    if (!writeOggVorbis(output.string(), renderSound(recipe), recipe.channels, recipe.rate, float(quality),
                        &error)) {
        return inputError(kProgram, output.string() + ": " + error);
    }
    return 0;
}

} // namespace sw::tools
