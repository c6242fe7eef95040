/*
 * Writes a finished SimReport out as text for a reader or as one JSON object for a program. Both
 * formatters walk the report in the same order: the start values, the waves, the actions and the
 * end, with the trace after the start values in the text and after the actions in the JSON. They
 * share the small helpers for numbers, times and names, so a value reads the same in both. Nothing
 * is computed or checked here, and the report is not changed.
 */
#include "sw-sim/SimReport.h"

#include <cstdio>

namespace sw::sim {

namespace {

// Rounds to three decimals, so 12.3456 becomes 12.346. snprintf keeps within the buffer and cuts a
// longer result.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The frame time as given, to the last digit that counts.
std::string exact(double value) {
    // Three decimals would not do for a frame time: 1/60 would read 0.017, while nine significant
    // digits give 0.0166666667.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Takes long long so that the int fields and the frame count share it. The seed must not go
// through here: as an unsigned 64-bit value above 2^63 - 1 it would come out negative, so both
// formatters give it to std::to_string directly.
std::string integer(long long value) {
    return std::to_string(value);
}

const char* modeName(GameMode mode) {
    return mode == GameMode::hard ? "hard" : "normal";
}

// `finished` is tested first because `won` is false by default, and a battle that ran out of time
// would otherwise read as a loss.
const char* result(const SimReport& report) {
    if (!report.finished) {
        return "unfinished";
    }
    return report.won ? "win" : "loss";
}

// Any negative time means never. Zero is a real time and prints as 0.000.
std::string when(double seconds) {
    return seconds < 0 ? "-" : number(seconds);
}

// Makes a JSON string, quotes included: a"b becomes "a\"b". Bytes from 0x80 up pass unchanged, so
// UTF-8 text stays UTF-8.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Without the cast, a byte of a UTF-8 sequence is negative where char is signed; it
            // would pass for a control character and be escaped on its own, breaking the sequence.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Seconds in JSON: a number, or null for never.
std::string jsonWhen(double seconds) {
    return seconds < 0 ? "null" : number(seconds);
}

// The separator goes before each value but the first, so none trails, which JSON would not allow.
// The text uses a blank, the JSON a comma.
std::string finishValues(const SimReport& report, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < report.finish.size(); ++i) {
        out += (i ? separator : "") + integer(report.finish[i]);
    }
    return out;
}

} // namespace

std::string formatText(const SimReport& report) {
    const SimOptions& o = report.options;
    std::string out;
    out += "level " + integer(o.level) + " " + modeName(o.mode) + ", seed " + std::to_string(o.seed) +
           ", dt " + exact(o.dt) + ", difficulty " + number(report.difficulty) + ", money " +
           integer(report.startLevelMoney) + " + reserve " + integer(report.startReserveMoney) + ", lives " +
           integer(report.startLives) + "\n";
    // Depends on the lines alone, not on options.trace: with none recorded, nothing is printed.
    for (const std::string& line : report.trace) {
        out += "trace " + line + "\n";
    }
    for (const WaveRecord& w : report.waves) {
        out += "wave " + integer(w.number) + "/" + integer(w.count) + ": ";
        // The other fields of such a wave still hold their defaults, so the line ends here rather
        // than show zeros that look like results.
        if (w.announcedAt < 0) {
            out += "not announced\n";
            continue;
        }
        // Whether the wave was called is decided by `calledBy`, not by the time: a call by icon at
        // 14 s reads "called 14.000 by icon", an empty `calledBy` reads "called -".
        out += "announced " + number(w.announcedAt) + ", pre-delay " + number(w.preDelay) + ", called " +
               (w.calledBy.empty() ? std::string("-") : when(w.calledAt) + " by " + w.calledBy) + ", bonus " +
               integer(w.bonus) + ", started " + when(w.startedAt) + ", creeps " + integer(w.emitted) +
               " + " + integer(w.spawned) + " spawned, killed " + integer(w.killed) + ", arrived " +
               integer(w.arrived);
        // Until the wave is closed its lives and money are not filled in, and zeros would look
        // like a lost base.
        if (w.closed) {
            out += ", then lives " + integer(w.lives) + ", money " + integer(w.levelMoney) + " + reserve " +
                   integer(w.reserveMoney);
        }
        out += "\n";
    }
    for (const ActionRecord& a : report.actions) {
        out += "action line " + integer(a.line) + " " + a.text + ": ";
        out += a.done ? "at " + number(a.at) + ": " + a.result : std::string("never due");
        out += "\n";
    }
    // The std::string is needed because result() returns a C string, and two C strings cannot be
    // joined with +.
    out += std::string("result ") + result(report) + ", lives " + integer(report.lives) + "/" +
           integer(report.startLives) + ", stars " + integer(report.stars) + ", money " +
           integer(report.levelMoney) + " + reserve " + integer(report.reserveMoney) + "\n";
    // The creeps counted alive stand beside those on the board so that a difference between the
    // two counts shows at once.
    out += "finish " + finishValues(report, " ") + ", level score " + number(report.levelScore) +
           ", placed creeps " + integer(report.placedCreeps) + " (killed " + integer(report.placedKilled) +
           ", arrived " + integer(report.placedArrived) + "), creeps alive " + integer(report.creepsAlive) +
           " (on the board " + integer(report.creepsOnBoard) + "), bonuses " + integer(report.bonuses) +
           ", dig costs " + integer(report.digCosts) + ", level health " + integer(report.levelHealth) +
           ", life costs " + integer(report.lifeCosts) + ", event damage " + integer(report.eventDamage) +
           "\n";
    out += "frames " + integer(report.frames) + ", battle time " + number(report.battleTime) + ", hash " +
           report.hash + "\n";
    // The wait for dying creeps and bullets comes after the finish, so an unfinished battle has
    // nothing to tell here.
    if (report.finished) {
        out += report.dyingEmptied ? "dying set empty, no bullet left " + number(report.dyingSeconds) +
                                         " s after the finish\n"
                                   : "dying set NOT empty or bullets left " + number(report.dyingSeconds) +
                                         " s after the finish: " + integer(report.dyingLeft) + " dying, " +
                                         integer(report.bulletsLeft) + " bullets\n";
    }
    return out;
}

// Builds the object by hand: each piece after the first brings its own leading comma, so a new
// field can be added between two others without touching them. Free text, such as actions, results
// and trace lines, must go through quoted().
std::string formatJson(const SimReport& report) {
    const SimOptions& o = report.options;
    std::string out = "{";
    // The seed is a bare number up to 2^64 - 1; a reader that keeps numbers as doubles loses
    // digits above 2^53.
    out += "\"level\":" + integer(o.level) + ",\"mode\":\"" + modeName(o.mode) +
           "\",\"seed\":" + std::to_string(o.seed) + ",\"dt\":" + exact(o.dt) +
           ",\"difficulty\":" + number(report.difficulty) +
           ",\"start_money\":" + integer(report.startLevelMoney) +
           ",\"start_reserve\":" + integer(report.startReserveMoney) +
           ",\"start_lives\":" + integer(report.startLives);
    out += ",\"waves\":[";
    for (std::size_t i = 0; i < report.waves.size(); ++i) {
        // Unlike the text, the JSON keeps the full record of a wave that was never announced, with
        // null for its times.
        const WaveRecord& w = report.waves[i];
        out += i ? "," : "";
        out += "{\"number\":" + integer(w.number) + ",\"count\":" + integer(w.count) +
               ",\"announced\":" + jsonWhen(w.announcedAt) + ",\"pre_delay\":" + number(w.preDelay) +
               ",\"called\":" + jsonWhen(w.calledBy.empty() ? -1 : w.calledAt) +
               ",\"called_by\":" + (w.calledBy.empty() ? std::string("null") : quoted(w.calledBy)) +
               ",\"bonus\":" + integer(w.bonus) + ",\"started\":" + jsonWhen(w.startedAt) +
               ",\"emitted\":" + integer(w.emitted) + ",\"spawned\":" + integer(w.spawned) +
               ",\"killed\":" + integer(w.killed) + ",\"arrived\":" + integer(w.arrived);
        // For a wave still open these three keys are left out, not set to null, so a reader must
        // allow for their absence.
        if (w.closed) {
            out += ",\"lives\":" + integer(w.lives) + ",\"money\":" + integer(w.levelMoney) +
                   ",\"reserve\":" + integer(w.reserveMoney);
        }
        out += "}";
    }
    out += "],\"actions\":[";
    for (std::size_t i = 0; i < report.actions.size(); ++i) {
        const ActionRecord& a = report.actions[i];
        out += i ? "," : "";
        // `done` decides both values: an action that never became due has null for its time and
        // its result, whatever the fields hold.
        out += "{\"line\":" + integer(a.line) + ",\"action\":" + quoted(a.text) +
               ",\"at\":" + jsonWhen(a.done ? a.at : -1) +
               ",\"result\":" + (a.done ? quoted(a.result) : std::string("null")) + "}";
    }
    out += "]";
    // The key is there whenever the trace was asked for, even as an empty array, so a reader can
    // tell no events from no trace.
    if (o.trace) {
        out += ",\"trace\":[";
        for (std::size_t i = 0; i < report.trace.size(); ++i) {
            out += (i ? "," : "") + quoted(report.trace[i]);
        }
        out += "]";
    }
    // The hash is put between quotes without quoted(), so it must hold no quote, backslash or
    // control character.
    out += std::string(",\"result\":\"") + result(report) + "\",\"lives\":" + integer(report.lives) +
           ",\"stars\":" + integer(report.stars) + ",\"money\":" + integer(report.levelMoney) +
           ",\"reserve\":" + integer(report.reserveMoney) + ",\"finish\":[" + finishValues(report, ",") +
           "],\"level_score\":" + number(report.levelScore) +
           ",\"placed_creeps\":" + integer(report.placedCreeps) +
           ",\"placed_killed\":" + integer(report.placedKilled) +
           ",\"placed_arrived\":" + integer(report.placedArrived) +
           ",\"creeps_alive\":" + integer(report.creepsAlive) +
           ",\"creeps_on_board\":" + integer(report.creepsOnBoard) +
           ",\"bonuses\":" + integer(report.bonuses) + ",\"dig_costs\":" + integer(report.digCosts) +
           ",\"level_health\":" + integer(report.levelHealth) +
           ",\"life_costs\":" + integer(report.lifeCosts) +
           ",\"event_damage\":" + integer(report.eventDamage) + ",\"frames\":" + integer(report.frames) +
           ",\"battle_time\":" + number(report.battleTime) + ",\"hash\":\"" + report.hash + "\"";
    // These four keys exist only for a finished battle; "result" being "unfinished" tells a reader
    // not to expect them.
    if (report.finished) {
        out += std::string(",\"dying_emptied\":") + (report.dyingEmptied ? "true" : "false") +
               ",\"dying_seconds\":" + number(report.dyingSeconds) +
               ",\"dying_left\":" + integer(report.dyingLeft) +
               ",\"bullets_left\":" + integer(report.bulletsLeft);
    }
    // The only raw line break is this last one, since quoted() escapes those inside strings, so
    // the outputs of several runs can be joined and read one object a line.
    return out + "}\n";
}

} // namespace sw::sim
