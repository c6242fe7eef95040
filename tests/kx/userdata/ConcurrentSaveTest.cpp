#include "StoreFixture.h"
#include "loadxml/Crypto.h"
#include "support/AtomicWriteFault.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <atomic>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sw {
namespace {

using UserDataConcurrency = test::StoreFixture;

constexpr unsigned int kSaves = 400;
// Each process starts its store anew now and then, so that one opens the files (removing
// stale temporaries and writing the backup) while the other saves.
constexpr unsigned int kSavesPerStart = 40;

// Long enough for two writes to overlap, and different for each writer and save.
std::string payload(char owner, unsigned int save) {
    return std::string(2000 + (save * 7919u) % 30000u, owner) + std::to_string(save);
}

// A whole save of one writer: its name, its save number and the payload of exactly that save;
// or, with `orFirst`, the save the test started from.
::testing::AssertionResult isWholeSave(const std::string& path, bool orFirst = false) {
    auto document = loadDoc(path, kUserDataDocument);
    pugi::xml_node root = document->child("root");
    const std::string owner = root.child("owner").attribute("value").value();
    if (orFirst && root && !root.child("owner") && !root.child("payload"))
        return ::testing::AssertionSuccess();
    const unsigned int save = root.child("save").attribute("value").as_uint();
    if (owner != "a" && owner != "b")
        return ::testing::AssertionFailure() << path << " holds no whole save";
    if (root.child("payload").attribute("value").value() != payload(owner[0], save))
        return ::testing::AssertionFailure()
               << path << ": the payload is not that of save " << save << " of " << owner;
    return ::testing::AssertionSuccess();
}

struct StartLine {
    std::atomic<int> ready{0};
};

[[noreturn]] void saveAtOnce(char owner, StartLine* line) {
    line->ready.fetch_add(1);
    while (line->ready.load() < 2) {
    }
    int failed = 0;
    for (unsigned int save = 1; save <= kSaves; save += kSavesPerStart) {
        __userdata::reset();
        kxUserData data;
        for (unsigned int i = save; i < save + kSavesPerStart && i <= kSaves; ++i) {
            data.write("owner", std::string(1, owner));
            data.write("save", i);
            data.write("payload", payload(owner, i));
            failed += !__userdata::saveDoc();
        }
    }
    _exit(failed == 0 ? 0 : 3);
}

// Two processes save the same store as fast as they can. Every save succeeds, and whatever
// moment the files are read at, each holds one whole save of one of them, never a mix.
TEST_F(UserDataConcurrency, TwoProcessesSavingAtOnceNeverMixTheirSaves) {
    void* shared =
        mmap(nullptr, sizeof(StartLine), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* line = new (shared) StartLine();
    _data->save();

    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0)
            saveAtOnce(i == 0 ? 'a' : 'b', line);
    }

    int reads = 0;
    bool mixed = false;
    int running = 2;
    int statuses[2] = {-1, -1};
    while (running > 0) {
        if (!mixed && line->ready.load() == 2 && std::filesystem::exists(primary())) {
            ::testing::AssertionResult whole = isWholeSave(primary(), true);
            EXPECT_TRUE(whole) << "read " << reads;
            mixed = !whole;
            ++reads;
        }
        for (int i = 0; i < 2; ++i) {
            if (statuses[i] == -1 && waitpid(children[i], &statuses[i], WNOHANG) == children[i])
                --running;
        }
    }
    munmap(shared, sizeof(StartLine));
    for (int status : statuses)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed; status " << status;

    EXPECT_TRUE(isWholeSave(primary()));
    EXPECT_TRUE(isWholeSave(backup()));
    EXPECT_EQ(test::entriesOf(_dir.path() + "save"),
              (std::vector<std::string>{kUserDataFile, kUserDataBackupFile}));
    EXPECT_GT(reads, 0);
    kxUserData& data = restart();
    EXPECT_EQ(data.get_str("payload"), payload(data.get_str("owner")[0], data.get<unsigned int>("save", 0)));
}

} // namespace
} // namespace sw
