// The golden battles: levels 0, 1 and 6 played with their reference scripts and fixed seeds end
// exactly as recorded. A change to the battle model or to these levels' content that moves a
// value here is re-recorded only with the reason written down.
#include "support/ProgramRun.h"
#include "sw-sim/SimTool.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace sw::sim {
namespace {

struct Golden {
    const char* level;
    const char* mode;
    const char* passed;
    const char* result;
    int stars;
    int lives;
    int money;
    int reserve;
    int frames;
    const char* hash;
};

const Golden kGoldens[] = {
    {"0", "normal", "0", "win", 2, 16, 112, 0, 7663, "8565c8d7d78e4784"},
    {"1", "normal", "1", "win", 2, 15, 91, 0, 13294, "c83bfc62838da96f"},
    {"1", "hard", "1", "win", 2, 6, 58, 0, 13546, "acf875632e837fba"},
    {"6", "normal", "6", "win", 2, 17, 262, 0, 20003, "0273b141941ce65f"},
};

void PrintTo(const Golden& golden, std::ostream* out) {
    *out << "level " << golden.level << " " << golden.mode;
}

std::vector<std::string> argsFor(const Golden& golden) {
    const std::string script =
        std::string(SW_SOURCE_DIR) + "/tests/game/battles/level" + golden.level + "." + golden.mode + ".sim";
    return {"--level", golden.level, "--mode",   golden.mode, "--passed", golden.passed,
            "--seed",  "7",          "--script", script,      "--json"};
}

// The text of a top-level JSON field, as the report writes it: the end's fields follow the
// per-wave and per-action lists, so the last occurrence of a key is the top-level one.
std::string field(const std::string& json, const std::string& key) {
    const std::string marker = "\"" + key + "\":";
    const std::size_t at = json.rfind(marker);
    if (at == std::string::npos) {
        return "<missing " + key + ">";
    }
    std::size_t begin = at + marker.size();
    std::size_t end = begin;
    if (json[begin] == '"') {
        ++begin;
        end = json.find('"', begin);
    } else {
        end = json.find_first_of(",}", begin);
    }
    return json.substr(begin, end - begin);
}

} // namespace

class GoldenBattle : public testing::TestWithParam<Golden> {};

TEST_P(GoldenBattle, EndsAsRecordedTwiceHereAndOnceInAChildProcess) {
    const Golden& golden = GetParam();
    const std::vector<std::string> args = argsFor(golden);

    std::string first;
    ASSERT_EQ(runSimTool(args, first), 0) << first;
    EXPECT_EQ(field(first, "result"), golden.result);
    EXPECT_EQ(field(first, "stars"), std::to_string(golden.stars));
    EXPECT_EQ(field(first, "lives"), std::to_string(golden.lives));
    EXPECT_EQ(field(first, "money"), std::to_string(golden.money));
    EXPECT_EQ(field(first, "reserve"), std::to_string(golden.reserve));
    EXPECT_EQ(field(first, "frames"), std::to_string(golden.frames));
    EXPECT_EQ(field(first, "hash"), golden.hash);

    std::string second;
    ASSERT_EQ(runSimTool(args, second), 0);
    EXPECT_EQ(second, first);

    std::string command = SW_TOOL_PROGRAM;
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    const test::RunResult child = test::run("{ " + command + " 2>/dev/null; }");
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, first);
}

INSTANTIATE_TEST_SUITE_P(ReferenceScripts, GoldenBattle, testing::ValuesIn(kGoldens),
                         [](const testing::TestParamInfo<Golden>& info) {
                             return std::string("level") + info.param.level + "_" + info.param.mode;
                         });

} // namespace sw::sim
