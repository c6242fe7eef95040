/*
 * Turns the command line into a SimOptions and supplies the help text. One table of options feeds
 * both, so what the help lists is what the parser knows. Parsing stops at the first problem and
 * reports it through a message and a false return; an option that is not given keeps the default
 * its field has in SimOptions. Two small readers check the ranges of the counts and of the times,
 * while the mode and the seed are checked in place. Files and directories are taken as text and
 * not opened here.
 */
#include "sw-sim/SimOptions.h"

#include "common/CommandLine.h"

#include <charconv>
#include <cmath>

namespace sw::sim {

namespace {

// A raw string, printed with its line breaks as typed. It opens with a newline so that it starts
// on a line of its own after the option table.
constexpr const char* kAbout = R"(
Plays one battle headless, as the battle screen would with a player following the script,
and prints what happened: each wave, each scripted action with its result, and the end with
a hash of the end state. Everything follows from the seed, the frame time and the script;
the player's store is never touched (a fresh one lives in a temporary directory).

Script: one action a line, '#' starts a comment: <when> <action> [key=value ...]. <when> is
battle seconds since loading (12.5) or w<N>[+<seconds>] (the frame wave N is announced in,
counted from 1). Actions: build place=<i> tower=<name>, upgrade place=<i>, sell place=<i>,
dig place=<i>, call, hero x=<x> y=<y> (a tap in hero mode: the hero walks there along the
routes), item name=<item> x=<x> y=<y> (a drop from the skills box; the items are
bonusitem_lighting, bonusitem_dynamit, bonusitem_landmine, bonusitem_firerain,
bonusitem_firebomb, bonusitem_icebomb; the stock is not counted, each use starts the item's
cooldown). Points are map points, y up. A refused action is reported and the battle goes on:
a hero move without a hero, while it is dead or without a path; an item off its layer's
routes or within its cooldown.

Exit status: 0 the battle finished (won or lost), 1 a script or level error, 2 a bad
command line, 3 the battle did not finish within --max-time.
)";

// Each row gives the long name, the short letter or 0, the placeholder of the value (empty for a
// bare flag) and the help line. The defaults named in the help lines are only text: the real ones
// are the initializers in SimOptions, so change both together.
tools::CommandLine commandLine() {
    return tools::CommandLine(
        "sw-sim", "sw-sim --level N [options]",
        {{"level", 'l', "N", "the level's index, from 0"},
         {"mode", 'm', "MODE", "normal (default) or hard"},
         {"seed", 's', "S", "the seed of every random source, 0 to 2^64 - 1 (default 0)"},
         {"script", 0, "FILE", "the player's timed actions (default none)"},
         {"resources", 'r', "DIR", "the resource root (default the pack the build made)"},
         {"dt", 0, "S", "the fixed frame time in seconds (default 1/60)"},
         {"autocall", 0, "", "call a wave announced without a pre-delay at once"},
         {"passed", 0, "N", "passed levels in the store before the battle (default 0)"},
         {"reserve", 0, "N", "reserve money at the start (default 0)"},
         {"max-time", 0, "S", "battle seconds before giving up (default 3600)"},
         {"json", 0, "", "the report as one JSON object"},
         {"trace", 0, "", "one line per board event"},
         {"help", 'h', "", "show this text"}});
}

// An absent option leaves `out` as it is and counts as success. A negative number parses but is
// refused, and `out` may then hold it, so the options are of no use after a false.
bool readCount(const tools::CommandLine& cl, const std::string& name, int& out, std::string& error) {
    if (!cl.has(name)) {
        return true;
    }
    if (!tools::parseInt(cl.value(name), out) || out < 0) {
        error = "--" + name + " needs a whole number from 0, not [" + cl.value(name) + "]";
        return false;
    }
    return true;
}

bool readPositive(const tools::CommandLine& cl, const std::string& name, double& out, std::string& error) {
    if (!cl.has(name)) {
        return true;
    }
    // The isfinite test is needed beside the range test: NaN compares false with everything, so
    // `out <= 0` alone would let it through, and infinity is above 0.
    if (!tools::parseDouble(cl.value(name), out) || !std::isfinite(out) || out <= 0) {
        error = "--" + name + " needs a number of seconds above 0, not [" + cl.value(name) + "]";
        return false;
    }
    return true;
}

} // namespace

std::string builtPack() {
    return SW_BUILT_PACK;
}

std::string simHelpText() {
    return commandLine().helpText() + kAbout;
}

bool parseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error) {
    tools::CommandLine cl = commandLine();
    if (!cl.parse(args, &error)) {
        return false;
    }
    // Starts from the defaults, so nothing from an earlier call stays. When the parse above fails,
    // the caller's options are left untouched.
    options = SimOptions();
    options.help = cl.has("help");
    // Help wins over the checks below, so --help works without --level; the other fields then
    // still hold their defaults.
    if (options.help) {
        return true;
    }
    if (!cl.positional().empty()) {
        error = "unexpected argument [" + cl.positional().front() + "]";
        return false;
    }
    if (!cl.has("level")) {
        error = "give the level with --level N";
        return false;
    }
    // The || stops at the first reader that fails, so `error` tells of that option and a later one
    // cannot overwrite it.
    if (!readCount(cl, "level", options.level, error) || !readCount(cl, "passed", options.passed, error) ||
        !readCount(cl, "reserve", options.reserve, error)) {
        return false;
    }
    const std::string mode = cl.value("mode", "normal");
    if (mode == "normal" || mode == "hard") {
        options.mode = mode == "hard" ? GameMode::hard : GameMode::normal;
    } else {
        error = "--mode is normal or hard, not [" + mode + "]";
        return false;
    }
    if (cl.has("seed")) {
        const std::string seed = cl.value("seed");
        // from_chars takes no leading blank or plus sign, and no minus for an unsigned type, and
        // it reports a number above 2^64 - 1 as out of range. It stops quietly at the first
        // non-digit, so for "12x" only the test of `end` catches the rest.
        const auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), options.seed);
        if (seed.empty() || ec != std::errc() || end != seed.data() + seed.size()) {
            error = "--seed needs a whole number from 0 to 18446744073709551615, not [" + seed + "]";
            return false;
        }
    }
    if (!readPositive(cl, "dt", options.dt, error) || !readPositive(cl, "max-time", options.maxTime, error)) {
        return false;
    }
    options.script = cl.value("script");
    options.resources = cl.value("resources");
    // An empty script name means no script, so one given explicitly has to be refused here, or the
    // battle would run without the player's actions and say nothing.
    if (cl.has("script") && options.script.empty()) {
        error = "--script needs a file";
        return false;
    }
    options.autocall = cl.has("autocall");
    options.json = cl.has("json");
    options.trace = cl.has("trace");
    return true;
}

} // namespace sw::sim
