/*
 * Pins the compact text form of a ParamCollection, a string map written as key:value pairs
 * separated by commas. Parsing, defaults, merging and writing are checked, ending with a text that
 * reads back to the same map.
 */
#include "ParamCollection.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

using Pairs = std::map<std::string, std::string>;

TEST(ParamCollection, ParsesTheCompactTextForm) {
    struct Case {
        const char* text;
        Pairs pairs;
    };
    const Case cases[] = {
        {"radius:30,circlepos:2,circlecount:8", {{"radius", "30"}, {"circlepos", "2"}, {"circlecount", "8"}}},
        {"", {}},
        {"flag", {{"flag", ""}}},
        {"a,b:1,", {{"a", ""}, {"b", "1"}}},
        {",:skipped,:,b:2", {{"b", "2"}}},
        {"k:1,k:2", {{"k", "2"}}},
        {"url:http://x", {{"url", "http://x"}}},
        {" k : v ", {{" k ", " v "}}},
        {"list:x\x01y\x01z", {{"list", "x,y,z"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParamCollection params(c.text);
        EXPECT_EQ(static_cast<const Pairs&>(params), c.pairs);
    }
}

TEST(ParamCollection, GetFallsBackToTheDefaultOnlyForMissingKeys) {
    ParamCollection params("empty,set:1");
    EXPECT_EQ(params.get("set", "d"), "1");
    EXPECT_EQ(params.get("empty", "d"), "");
    EXPECT_EQ(params.get("missing", "d"), "d");
    EXPECT_TRUE(params.isExist("empty"));
    EXPECT_FALSE(params.isExist("missing"));
}

TEST(ParamCollection, ParseAddsToWhatIsThere) {
    ParamCollection params("a:1,b:2");
    // Existing keys are overwritten and the others stay.
    params.parse("b:3,c");
    EXPECT_EQ(static_cast<const Pairs&>(params), (Pairs{{"a", "1"}, {"b", "3"}, {"c", ""}}));
}

TEST(ParamCollection, WritesKeysInOrderWithCommasInValuesEscaped) {
    ParamCollection params;
    params["b"] = "x,y";
    params["a"] = "";
    params["c"] = "1";
    // An empty value is written without its colon. The escape ends at y because that is no
    // hexadecimal digit; a letter from a to f would be absorbed into it.
    EXPECT_EQ(params.string(), "a,b:x\x01y,c:1");

    ParamCollection reread(params.string());
    EXPECT_EQ(reread, params);
}

} // namespace
} // namespace sw
