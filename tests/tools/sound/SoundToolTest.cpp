/*
 * Runs the sound tool on recipes, mostly inside the test process and once as the built program,
 * and looks at its exit status, its log and the Ogg files it writes. The decoding tests load the
 * files through SDL_mixer, so length and loudness are measured on what a player of the file would
 * get. For that the mixer must be open before a file is decoded, which the fixture sees to. Exit
 * status 0 means written, 1 a recipe that failed and 2 a wrong command line.
 */
#include "sw-sound/SoundTool.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace sw::tools {
namespace {

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode and
// the explicit byte count keep zero bytes inside the data.
std::string readFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
            bytes.append(buffer, n);
        }
        std::fclose(f);
    }
    return bytes;
}

// A short effect that mixes a pitched voice with seeded noise. The saw ends at 0.2 + 0.05 release
// = 0.25 s, within the 0.3 s of the sound.
const char* const kZap =
    "sound length=0.3 seed=4\n"
    "voice wave=saw at=0 dur=0.2 freq=900 to=200 lowpass=3000 release=0.05\n"
    "voice wave=noise at=0.02 dur=0.1 grain=3000 gain=0.2 repeat=3 every=0.05 spread=50\n";
// The notes and the rest fill 2 + 2 + 3 + 1 = 8 beats, exactly the two bars, which at 120 bpm last
// 4 s.
const char* const kLoop = "music bpm=120 bars=2\n"
                          "instrument pad wave=triangle attack=0.1 release=0.5 pan=-0.5\n"
                          "notes pad at=0 : C4+E4/2 G3/2 A3/3 -/1\n";

// Stays at zero when a file does not load, so the caller's checks on length and peak fail as well.
struct Decoded {
    double seconds = 0;
    int peak = 0;
};

class SoundToolDecoding : public testing::Test {
protected:
    void SetUp() override {
        // ctest sets the dummy driver; a direct run should not reach for real speakers either.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The format asked for is the one decode() counts in: 44100 frames a second, signed 16
        // bits, two channels. The mixer is opened only once the audio subsystem is up.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            GTEST_SKIP() << "no audio device: " << SDL_GetError();
        }
        // GTEST_SKIP returns from SetUp, but TearDown still runs; the flag tells it whether there
        // is a mixer to close.
        _open = true;
    }
    void TearDown() override {
        // The mixer goes first, as it uses the audio subsystem that is shut down after it.
        if (_open) {
            Mix_CloseAudio();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // What the game's mixer makes of the file: stereo 16-bit frames at 44.1 kHz.
    static Decoded decode(const std::string& path) {
        Decoded out;
        // The last argument, 1, makes the loader close the opened file itself.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        if (!chunk) {
            ADD_FAILURE() << path << ": " << Mix_GetError();
            return out;
        }
        // alen counts bytes and a stereo frame of 16-bit samples takes 4, so 52920 bytes are 13230
        // frames or 0.3 s.
        out.seconds = chunk->alen / 4.0 / 44100.0;
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        // Two bytes to a sample, so this walks through left and right alike and the peak is that
        // of the louder channel.
        for (Uint32 i = 0; i < chunk->alen / 2; ++i) {
            // Widened to int before abs, as -32768 has no positive counterpart in 16 bits.
            out.peak = std::max(out.peak, std::abs(int(samples[i])));
        }
        Mix_FreeChunk(chunk);
        return out;
    }

    sw::test::TempDir _dir;
    bool _open = false;
};

TEST_F(SoundToolDecoding, EffectsAndLoopsDecodeWithTheirRecipesLength) {
    const std::vector<std::pair<const char*, double>> cases{{kZap, 0.3}, {kLoop, 4.0}};
    for (const auto& [recipe, seconds] : cases) {
        const std::string source = _dir.write("sound.sound", recipe);
        // The test does not create the out folder itself. Both rounds use the same two names, so
        // the second also checks that an existing file is replaced.
        const std::string ogg = _dir.path() + "out/sound.ogg";
        ASSERT_EQ(runSoundTool({source, "-o", ogg}), 0);
        const Decoded d = decode(ogg);
        // Half a frame of tolerance: a file that is one frame too long or too short already fails.
        EXPECT_NEAR(d.seconds, seconds, 0.5 / 44100) << recipe;
        EXPECT_GT(d.peak, 3000) << recipe;
        // A peak at full scale would mean that the sound is clipped.
        EXPECT_LT(d.peak, 32767) << recipe;
    }
}

// The pack's sounds, as the build made them, decode; the music loops have their bars' length.
TEST_F(SoundToolDecoding, PackSoundsDecode) {
    const std::string root = std::string(SW_BINARY_DIR) + "/content/audio/";
    for (const char* stem : {"Click", "Building", "game_tower_selling", "Upgrade_01", "ackack_shoot",
                             "howitzer_shoot", "tesla_shoot", "nitrogen_shoot", "explosion", "creep_death",
                             "wave_start", "game_win", "game_fail"}) {
        const Decoded d = decode(root + "sound/" + stem + ".ogg");
        EXPECT_GT(d.seconds, 0.05) << stem;
        EXPECT_GT(d.peak, 2000) << stem;
    }
    // 12 bars of 4 beats at 80 bpm are 36 s, and the 16 bars at 140 bpm below about 27.43 s. The
    // tolerance is some four frames. The .0 keeps the division from being done in whole numbers.
    EXPECT_NEAR(decode(root + "music/map.ogg").seconds, 12 * 4 * 60 / 80.0, 1e-4);
    EXPECT_NEAR(decode(root + "music/battle.ogg").seconds, 16 * 4 * 60 / 140.0, 1e-4);
}

TEST(SoundTool, TheSameRecipeGivesTheSameBytes) {
    sw::test::TempDir dir;
    const std::string source = dir.write("zap.sound", kZap);
    ASSERT_EQ(runSoundTool({source, "-o", dir.path() + "a.ogg"}), 0);
    // The first run names no quality, so equal files also show that 0.4 is the default. Whatever
    // varies from run to run, such as a random stream serial number, would break the comparison.
    ASSERT_EQ(runSoundTool({source, "-o", dir.path() + "b.ogg", "--quality", "0.4"}), 0);
    const std::string bytes = readFile(dir.path() + "a.ogg");
    // Each Ogg page starts with these four bytes. Without this check two unreadable files would
    // compare as equal empty strings.
    EXPECT_EQ(bytes.substr(0, 4), "OggS");
    EXPECT_EQ(bytes, readFile(dir.path() + "b.ogg"));
}

struct BadRecipe {
    const char* label;
    const char* text;
    const char* where; // file:line the message must start with, after the tool's name
};

void PrintTo(const BadRecipe& c, std::ostream* os) {
    *os << c.label;
}

class SoundToolBadRecipe : public testing::TestWithParam<BadRecipe> {};

TEST_P(SoundToolBadRecipe, ExitsWithOneNamingTheFileAndLine) {
    sw::test::TempDir dir;
    const std::string source = dir.write("bad.sound", GetParam().text);
    sw::test::LogCapture log;
    EXPECT_EQ(runSoundTool({source, "-o", dir.path() + "x.ogg"}), 1);
    EXPECT_TRUE(log.contains("sw-sound: " + source + ":" + GetParam().where))
        << testing::PrintToString(log.lines());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundToolBadRecipe,
    testing::Values(
        BadRecipe{"noHeader", "voice at=0 dur=1 freq=440\n", "1:"}, BadRecipe{"emptyFile", "", "0:"},
        BadRecipe{"soundWithoutLength", "sound rate=22050\n", "1:"},
        BadRecipe{"musicWithoutBars", "music bpm=90\n", "1:"},
        BadRecipe{"unknownKeyword", "sound length=1\n\n# fine\nwhistle at=0\n", "4:"},
        BadRecipe{"unknownSetting", "sound length=1\nvoice at=0 dur=1 freq=440 sparkle=2\n", "2:"},
        BadRecipe{"badNumber", "sound length=1\nvoice at=0 dur=long freq=440\n", "2:"},
        BadRecipe{"unknownInstrument", "music bpm=90 bars=1\nnotes lute : C4/1\n", "2:"},
        BadRecipe{"badNote", "music bpm=90 bars=1\ninstrument p\nnotes p : H4/1\n", "3:"},
        BadRecipe{"noteWithoutLength", "music bpm=90 bars=1\ninstrument p\nnotes p : C4\n", "3:"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SoundTool, MissingRecipeAndBadCommandLines) {
    sw::test::LogCapture log;
    EXPECT_EQ(runSoundTool({"/nonexistent/x.sound", "-o", "x.ogg"}), 1);
    EXPECT_TRUE(log.contains("/nonexistent/x.sound"));
    // These give 2 although the test makes no a.sound, so the command line is judged before a
    // recipe is opened.
    EXPECT_EQ(runSoundTool({}), 2);
    EXPECT_EQ(runSoundTool({"a.sound"}), 2);
    EXPECT_EQ(runSoundTool({"a.sound", "-o", "x.ogg", "--quality", "3"}), 2);
}

TEST(SoundTool, ProgramReportsHelpAndFailureThroughItsExitCode) {
    sw::test::TempDir dir;
    const std::string program = SW_TOOL_PROGRAM;
    // std::system returns a wait status, from which WEXITSTATUS takes the program's own exit code.
    EXPECT_EQ(WEXITSTATUS(std::system((program + " --help > " + dir.path() + "help.txt").c_str())), 0);
    EXPECT_NE(readFile(dir.path() + "help.txt").find("Recipe language"), std::string::npos);
    EXPECT_EQ(
        WEXITSTATUS(std::system(
            (program + " " + dir.path() + "none.sound -o " + dir.path() + "x.ogg 2>/dev/null").c_str())),
        1);
}

} // namespace
} // namespace sw::tools
