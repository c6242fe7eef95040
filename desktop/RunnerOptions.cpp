/*
 * Turns the command line into a RunnerOptions in a single pass from left to right. A flag that
 * takes a value consumes the argument after it, and the text goes through a strict number or size
 * parser where one is needed. The first bad flag or value ends the pass with a message, and fields
 * set by earlier flags keep their new values. A repeated flag overrides its earlier value, except
 * that screenshots add up.
 */
#include "RunnerOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sw {

namespace {

// strtod also reads "inf" and "nan"; no run lasts that long or reaches that time.
bool parseDouble(const std::string& s, double& out) {
    // The end pointer shows how far the number reached: "2.5s" stops at the "s" and is refused. A
    // value too large for a double, such as 1e999, comes back as infinity and fails the finite
    // test. `out` is written even on failure, so use it only after true.
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// Splits at the first "x" and writes w and h only once both numbers pass, so a refused size leaves
// the caller's values alone.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    long lw = std::strtol(s.c_str(), &end, 10);
    // The first number must end exactly at the "x". For "x768" nothing is read and this test still
    // passes, but the width is then 0 and the range check refuses it.
    if (end != s.c_str() + x) {
        return false;
    }
    long lh = std::strtol(s.c_str() + x + 1, &end, 10);
    // The range check also covers an empty height ("1366x" reads as 0) and huge numbers, which
    // strtol clamps to the largest long. It has to come before the narrowing to int.
    if (*end != '\0' || lw < 64 || lh < 64 || lw > 16384 || lh > 16384) {
        return false;
    }
    w = int(lw);
    h = int(lh);
    return true;
}

} // namespace

// The window size named here repeats the defaults in RunnerOptions, so change both together. The
// text ends in a newline and callers add none.
std::string runnerUsage() {
    return "usage: stonewatch [flags]\n"
           "  --resources DIR        resource root (default: the content beside the program)\n"
           "  --writable DIR         writable directory (default: ~/.local/share/stonewatch/)\n"
           "  --window WxH           window size in pixels (default 1366x768)\n"
           "  --fullscreen           full-screen window\n"
           "  --headless             no window: off-screen rendering, fixed 1/60 s frames\n"
           "  --seconds N            stop after N seconds of game time\n"
           "  --seed N               seed every random source (0 to 2^64 - 1)\n"
           "  --screenshot FILE@T    write a PNG of the frame at game time T (repeatable)\n"
           "  --script FILE          timed input, one event a line:\n"
           "                           2.5 tap 683 384\n"
           "                           3 drag 100 100 400 100 0.5\n"
           "                           4 key back\n"
           "                           5 wheel 683 384 -1\n"
           "                           6 background   (and: 8 foreground)\n"
           "                         a '#' starts a comment anywhere on a line\n"
           "  --scene NAME           start on the scene of that name (\"game0\": the loading screen)\n"
           "  --showcase             show the engine showcase instead of the game\n"
           "  --help                 this text\n";
}

bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop's own index, so the next turn starts after the value. The value is taken
        // whatever it looks like: "--seconds -1" gets as far as the number check and is refused
        // there.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this flag, so a bad flag later on the line still makes the
            // whole call fail.
            out.help = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--showcase") {
            out.showcase = true;
        } else if (a == "--resources") {
            if (!value(out.resources)) {
                return fail("--resources needs a directory");
            }
        } else if (a == "--writable") {
            if (!value(out.writable)) {
                return fail("--writable needs a directory");
            }
        } else if (a == "--window") {
            if (!value(v) || !parseSize(v, out.windowWidth, out.windowHeight)) {
                return fail("--window needs WIDTHxHEIGHT, e.g. 1366x768");
            }
        } else if (a == "--seconds") {
            double s;
            if (!value(v) || !parseDouble(v, s) || s <= 0) {
                return fail("--seconds needs a positive number");
            }
            out.seconds = s;
        } else if (a == "--seed") {
            // from_chars takes digits only: no sign, no spaces, and a value out of range is an
            // error rather than a wrapped or clamped seed.
            uint64_t seed = 0;
            const char* usage = "--seed needs a whole number from 0 to 18446744073709551615";
            if (!value(v)) {
                return fail(usage);
            }
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            // The end test catches trailing text: "12abc" converts to 12 without an error code but
            // stops at the "a".
            if (v.empty() || ec != std::errc() || end != v.data() + v.size()) {
                return fail(usage + std::string(", not \"") + v + "\"");
            }
            out.seed = seed;
        } else if (a == "--screenshot") {
            const char* usage = "--screenshot needs FILE@SECONDS, e.g. title.png@2.5";
            if (!value(v)) {
                return fail(usage);
            }
            double t;
            auto at = v.rfind('@');
            if (at == std::string::npos || at == 0 || !parseDouble(v.substr(at + 1), t) || t < 0) {
                return fail(usage);
            }
            out.screenshots.push_back({v.substr(0, at), t});
        } else if (a == "--scene") {
            if (!value(out.scene)) {
                return fail("--scene needs a scene name");
            }
        } else if (a == "--script") {
            if (!value(out.script)) {
                return fail("--script needs a file");
            }
        } else {
            // Words without dashes end up here too, as there are no positional arguments.
            return fail("unknown flag " + a + " (see --help)");
        }
    }
    return true;
}

} // namespace sw
