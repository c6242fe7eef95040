#pragma once

#include "StoreFixture.h"
#include "loadxml/Crypto.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <atomic>
#include <csignal>
#include <cstdlib>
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

// Saves as fast as it can, publishing the counter of each completed save. Never returns.
[[noreturn]] inline void saveForever(std::atomic<unsigned int>* completed) {
    __userdata::reset();
    kxUserData data;
    unsigned int counter = data.get<unsigned int>("counter", 0);
    for (;;) {
        ++counter;
        data.write("counter", counter);
        data.write("payload", crashPayload(counter));
        data.write("k" + std::to_string(counter % 16), counter);
        if (!__userdata::saveDoc())
            _exit(3);
        completed->store(counter);
    }
}

// Runs `kills` children that save the store of the fixture's writable directory in a tight
// loop and kills each with SIGKILL at a random moment. After each kill the primary must hold
// the last completed save or the one in flight, and the store must open with it.
inline void killWhileSaving(StoreFixture& fixture, int kills, long seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    srand48(seed);
    void* shared = mmap(nullptr, sizeof(std::atomic<unsigned int>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* completed = new (shared) std::atomic<unsigned int>(0);

    unsigned int lastCounter = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        completed->store(0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            saveForever(completed);

        // The first save of the child marks that it is up; only then does the clock start.
        for (int waited = 0; completed->load() == 0 && waited < 200000; ++waited)
            usleep(50);
        usleep(static_cast<useconds_t>(lrand48() % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        const unsigned int acknowledged = completed->load();
        ASSERT_GT(acknowledged, lastCounter);
        auto document = loadDoc(fixture.primary(), kUserDataDocument);
        pugi::xml_node root = document->child("root");
        ASSERT_TRUE(root) << "primary unreadable after the kill";
        const unsigned int counter = root.child("counter").attribute("value").as_uint();
        ASSERT_TRUE(counter == acknowledged || counter == acknowledged + 1)
            << "primary holds save " << counter << ", last completed " << acknowledged;
        EXPECT_EQ(std::string(root.child("payload").attribute("value").value()), crashPayload(counter));

        kxUserData& data = fixture.restart();
        EXPECT_EQ(data.get<unsigned int>("counter", 0), counter);
        EXPECT_EQ(data.get_str("payload"), crashPayload(counter));
        lastCounter = counter;
    }
    munmap(shared, sizeof(std::atomic<unsigned int>));
}

} // namespace sw::test
