#pragma once

#include "sw-sim/SimBattle.h"

#include <string>

namespace sw::sim {

// The report as text: a header, the trace when asked for, one line per wave, one per action,
// then the end.
std::string formatText(const SimReport& report);
// The same fields as one JSON object: "result" ("win", "loss" or "unfinished"), "stars",
// "lives", "frames", "battle_time", "hash", "waves" (one object per wave), "actions", …
std::string formatJson(const SimReport& report);

} // namespace sw::sim
