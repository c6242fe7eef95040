/*
 * Runs the real program twice on one writable directory and checks the save after each run. The
 * packing tool extracts savedata.dat into out.xml, which is parsed into a Save and read by key.
 * The directory carries the state between the runs, so their order matters.
 */
#include "loadxml/Xtea.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace sw {
namespace {

using test::run;
using test::RunResult;

struct Save {
    // Set as the last step of extract(). A fatal assertion leaves just the helper it is in, so the
    // test checks this flag before it reads entries.
    bool read = false;
    pugi::xml_document document;

    // A missing key gives an empty string, as pugixml's null nodes have empty values, so absent
    // and empty entries look the same.
    std::string entry(const char* key) const {
        return document.child("root").child(key).attribute("value").value();
    }
    // The crystals, deciphered with the key the build gave the game.
    int crystals() const {
        xtea::Key key{};
        xtea::convertKeyToXtea(SW_CURRENCY_KEY_TEXT, key);
        // The two decimal numbers are the halves of one cipher block, and the count is its first
        // word once deciphered. std::stoul throws if an entry is missing.
        xtea::Block block{static_cast<uint32_t>(std::stoul(entry("scores_L1"))),
                          static_cast<uint32_t>(std::stoul(entry("scores_R1")))};
        xtea::decrypt(block, key);
        return static_cast<int>(block[0]);
    }
};

RunResult runGame(const test::TempDir& dir) {
    return run("env LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8 " + test::programPath() +
               " --headless --writable " + dir.path() + " --seconds 1");
}

// The store as the packing tool reads it back.
void extract(const test::TempDir& dir, Save& save) {
    const RunResult r = run(std::string(SW_PACK_PROGRAM) + " extract " + dir.path() +
                            "savedata.dat savedata.xml > " + dir.path() + "out.xml");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(save.document.load_file((dir.path() + "out.xml").c_str()));
    save.read = true;
}

TEST(ProgressEndToEnd, AFreshStartSavesTheStartingCrystalsOnceWithTheirFlag) {
    test::TempDir dir;
    const RunResult first = runGame(dir);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_FALSE(first.output.starts_with("E/") || first.output.find("\nE/") != std::string::npos)
        << first.output;
    Save afterFirst;
    extract(dir, afterFirst);
    ASSERT_TRUE(afterFirst.read);
    EXPECT_EQ(afterFirst.entry("version"), "2");
    EXPECT_EQ(afterFirst.entry("award_was_obtained_for_real_default"), "1");
    EXPECT_EQ(afterFirst.entry("scores_1"), "") << "no plain value";
    EXPECT_EQ(afterFirst.crystals(), 200);

    const RunResult second = runGame(dir);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    Save afterSecond;
    extract(dir, afterSecond);
    ASSERT_TRUE(afterSecond.read);
    EXPECT_EQ(afterSecond.crystals(), 200) << "a second start adds none";
    EXPECT_EQ(afterSecond.entry("session_number"), "2");
}

} // namespace
} // namespace sw
