#pragma once

#include "sw-sim/SimOptions.h"
#include "sw-sim/SimScript.h"

#include <array>
#include <string>
#include <vector>

namespace sw::sim {

// One wave as the battle saw it. Times are battle seconds since loading; −1 for never.
struct WaveRecord {
    // From 1, as the wave counters show it; `count` is the number of waves.
    int number = 0;
    int count = 0;
    double announcedAt = -1;
    double preDelay = 0;
    double calledAt = -1;
    // "script", "autocall" or "icon"; empty while nobody called it.
    std::string calledBy;
    int bonus = 0;
    double startedAt = -1;
    // Creeps created while this wave was the current one: by the wave generator, and by
    // other units; then what became of them.
    int emitted = 0;
    int spawned = 0;
    int killed = 0;
    int arrived = 0;
    // Lives and money when the next wave was announced or the battle ended.
    bool closed = false;
    int lives = 0;
    int levelMoney = 0;
    int reserveMoney = 0;
};

struct ActionRecord {
    int line = 0;
    // The action as the script gives it, without its time.
    std::string text;
    // When it ran; −1 when it never became due.
    double at = -1;
    bool done = false;
    std::string result;
};

// Everything a report tells. The values of the end are those of the frame the battle
// finished in.
struct SimReport {
    SimOptions options;
    float difficulty = 1;
    int startLevelMoney = 0;
    int startReserveMoney = 0;
    int startLives = 0;
    std::vector<WaveRecord> waves;
    std::vector<ActionRecord> actions;
    // --trace: one line per board event, in order.
    std::vector<std::string> trace;

    bool finished = false;
    bool won = false;
    int lives = 0;
    int stars = 0;
    int levelMoney = 0;
    int reserveMoney = 0;
    std::array<int, 6> finish{};
    double levelScore = 0;
    long long frames = 0;
    double battleTime = 0;
    std::string hash;
    // Placed creeps of the level, which come before the first wave, and the creeps still on
    // the board at the end (not dying).
    int placedCreeps = 0;
    int creepsAlive = 0;
    // What became of the placed creeps, and the creeps the board itself holds at the end (not
    // dying), which must be those counted alive.
    int placedKilled = 0;
    int placedArrived = 0;
    int creepsOnBoard = 0;
    // For the lives balance: the base's "levelhealth", the life costs of the creeps that
    // arrived, and the damage the board took from anything else (battle events).
    int levelHealth = 0;
    int lifeCosts = 0;
    int eventDamage = 0;
    // Early-call bonuses and dig costs, for the money balance.
    int bonuses = 0;
    int digCosts = 0;
    // After the finish: whether the dying set emptied and the last bullet left within 10 s,
    // how long it took, and what stayed when it did not.
    bool dyingEmptied = false;
    double dyingSeconds = 0;
    int dyingLeft = 0;
    int bulletsLeft = 0;
};

// Plays the battle in this process. The process must be between battles (no frame
// running); the game is reset before and after. False, with the message (file and line),
// on a level that cannot be played; `report` then holds nothing of worth.
bool playBattle(const SimOptions& options, const Script& script, SimReport& report, std::string& error);

} // namespace sw::sim
