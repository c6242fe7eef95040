#pragma once

#include "StoreFixture.h"
#include "loadxml/Crypto.h"
#include "support/AtomicWriteFault.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sw::test {

// The entry that changes with every save: its length and text follow the save counter.
inline std::string crashPayload(unsigned int counter) {
    static const std::string alphabet = "ab<&\"'>caf\xC3\xA9\t\n";
    std::string text((counter * 7919u) % 3000u, ' ');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = alphabet[(i + counter) % alphabet.size()];
    return text + std::to_string(counter);
}

using Entries = std::map<std::string, std::string>;

// Every entry of the store after save `counter`, in a process that started as session
// `session`: saves write the counter, the payload and k<counter % 16>, so each k<j> holds the
// last counter that ended in j.
inline Entries entriesAfterSave(unsigned int counter, unsigned int session) {
    Entries entries{{"session_number", std::to_string(session)}};
    if (counter == 0)
        return entries;
    entries["counter"] = std::to_string(counter);
    entries["payload"] = crashPayload(counter);
    for (unsigned int j = 0; j < 16; ++j) {
        if (counter >= j && counter - j >= (j == 0 ? 16u : 0u))
            entries["k" + std::to_string(j)] = std::to_string(counter - (counter - j) % 16);
    }
    return entries;
}

inline Entries entriesOfFile(const std::string& path) {
    Entries entries;
    const auto document = loadDoc(path, kUserDataDocument);
    for (pugi::xml_node entry : document->child("root").children())
        entries[entry.name()] = entry.attribute("value").value();
    return entries;
}

// What the two kinds of child publish, in memory shared with the parent.
struct CrashBoard {
    std::atomic<unsigned int> completedSaves{0};
    std::atomic<unsigned int> lastCounter{0};
    std::atomic<unsigned int> completedOpens{0};
};

// Starts as the game does, again and again: a fresh store module that opens the files (reading
// the primary and writing the backup) and counts the start. Never returns.
[[noreturn]] inline void startForever(CrashBoard* board) {
    for (;;) {
        __userdata::reset();
        kxUserData data;
        board->completedOpens.fetch_add(1);
    }
}

// Starts once, then saves as fast as it can, publishing the counter of each completed save.
[[noreturn]] inline void saveForever(CrashBoard* board) {
    __userdata::reset();
    kxUserData data;
    board->completedOpens.fetch_add(1);
    unsigned int counter = data.get<unsigned int>("counter", 0);
    for (;;) {
        ++counter;
        data.write("counter", counter);
        data.write("payload", crashPayload(counter));
        data.write("k" + std::to_string(counter % 16), counter);
        if (!__userdata::saveDoc())
            _exit(3);
        board->lastCounter.store(counter);
        board->completedSaves.fetch_add(1);
    }
}

// Runs `kills` children on the store of the fixture's writable directory and kills each with
// SIGKILL at a random moment: every other child loops over start-ups (killed while it starts
// or opens the store, which writes the backup), the others save in a tight loop (killed after
// a random number of saves). After each kill both files must be whole: the primary holds the
// last completed save or the one in flight, entry by entry; the backup holds the old backup
// or the primary as the child found it; and a restart reads every entry and leaves no
// temporary file behind.
inline void killAtRandomMoments(StoreFixture& fixture, int kills, long seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    srand48(seed);
    void* shared =
        mmap(nullptr, sizeof(CrashBoard), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* board = new (shared) CrashBoard();
    const auto started = std::chrono::steady_clock::now();
    // The children's lines (temporary files removed at opening) would drown the report.
    LogCapture log;

    ASSERT_TRUE(__userdata::saveDoc());
    // How long one start takes here and now: start-up kills are spread over a few of them,
    // however slow the disk is at the moment.
    long startMicros = 1000;
    unsigned int counter = 0;
    unsigned int session = 1;
    int duringStartUp = 0;
    int startUpAfterAnOpen = 0;
    int whileSaving = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const bool startUp = kill % 2 == 0;
        SCOPED_TRACE("kill " + std::to_string(kill) + (startUp ? " during start-up" : " while saving"));
        const std::string primaryBefore = readFile(fixture.primary());
        const std::string backupBefore = readFile(fixture.backup());
        board->completedSaves.store(0);
        board->completedOpens.store(0);
        board->lastCounter.store(counter);

        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (startUp)
                startForever(board);
            saveForever(board);
        }
        if (!startUp) {
            // The clock starts with the first save, so that every kill lands among saves.
            for (int waited = 0; board->completedSaves.load() == 0 && waited < 200000; ++waited)
                usleep(50);
        }
        usleep(static_cast<useconds_t>(lrand48() % (startUp ? 4 * startMicros : 4000)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        const std::string primaryAfter = readFile(fixture.primary());
        const std::string backupAfter = readFile(fixture.backup());
        EXPECT_TRUE(backupAfter == backupBefore || backupAfter == primaryBefore) << "backup torn by the kill";
        if (startUp) {
            ++duringStartUp;
            startUpAfterAnOpen += board->completedOpens.load() > 0;
            ASSERT_EQ(primaryAfter, primaryBefore) << "a start-up wrote the primary";
        } else {
            ++whileSaving;
            const unsigned int acknowledged = board->lastCounter.load();
            ASSERT_GT(acknowledged, counter);
            EXPECT_EQ(backupAfter, primaryBefore) << "the backup is written at opening, before any save";
            const unsigned int found = strTo<unsigned int>(entriesOfFile(fixture.primary())["counter"]);
            ASSERT_TRUE(found == acknowledged || found == acknowledged + 1)
                << "primary holds save " << found << ", last completed " << acknowledged;
            counter = found;
            ++session;
        }
        const Entries expected = entriesAfterSave(counter, session);
        ASSERT_EQ(entriesOfFile(fixture.primary()), expected) << "primary after the kill";

        const auto restarted = std::chrono::steady_clock::now();
        kxUserData& data = fixture.restart();
        startMicros = std::max(200L, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                           std::chrono::steady_clock::now() - restarted)
                                                           .count()));
        for (const auto& [key, value] : expected) {
            if (key != "session_number") {
                EXPECT_EQ(data.get_str(key), value) << key;
            }
        }
        EXPECT_EQ(data.getSessionNumber(), session + 1);
        EXPECT_EQ(entriesOf(fixture.primary().substr(0, fixture.primary().rfind('/'))),
                  (std::vector<std::string>{kUserDataFile, kUserDataBackupFile}))
            << "the restart leaves no temporary file";
    }
    munmap(shared, sizeof(CrashBoard));

    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    int removed = 0;
    for (const std::string& line : log.lines())
        removed += line.find("left by an interrupted save") != std::string::npos;
    std::printf("%d kills in %lld ms: %d during start-up (%d after at least one complete open), %d while "
                "saving, last save %u; %d temporary files of killed writes removed at opening\n",
                kills, static_cast<long long>(elapsed.count()), duringStartUp, startUpAfterAnOpen,
                whileSaving, counter, removed);
}

} // namespace sw::test
