/*
 * Checks the content error macro through a temporary log sink: it returns the condition, and logs
 * one error line naming the file, the element, the condition's text and the source position only
 * when that is false.
 */
#include "base/Log.h"
#include "base/Macros.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw {

namespace {

// The sink points at this object, so the destructor has to remove it before the entries are gone.
struct Captured {
    Captured() {
        setLogSink([this](LogLevel level, const std::string& line) { entries.emplace_back(level, line); });
    }
    ~Captured() { setLogSink({}); }
    std::vector<std::pair<LogLevel, std::string>> entries;
};

TEST(ContentError, ThePlaceFormNamesTheContentFileAndElement) {
    Captured log;
    const std::string file = "ini/my_mytowers.xml";
    const int cycle = 0;
    EXPECT_TRUE(SW_CONTENT_ERROR_AT(cycle == 0, file, "/towers/tower[name=gun]"));
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(SW_CONTENT_ERROR_AT(cycle > 0, file, std::string("/towers/tower[name=gun]")));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].first, LogLevel::Error);
    const std::string& line = log.entries[0].second;
    // rfind from position 0 matches at the start only, which makes this a prefix test.
    EXPECT_EQ(line.rfind("E/content: [ini/my_mytowers.xml] /towers/tower[name=gun]: cycle > 0 (", 0), 0u)
        << line;
    EXPECT_NE(line.find("ContentErrorTest.cpp:"), std::string::npos) << line;
}

TEST(ContentError, TheConditionIsEvaluatedOnce) {
    Captured log;
    int calls = 0;
    // The counter would show a second evaluation, for example one made for the message.
    auto check = [&] { return ++calls > 5; };
    EXPECT_FALSE(SW_CONTENT_ERROR_AT(check(), "", ""));
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_NE(log.entries[0].second.find("[] : check()"), std::string::npos) << log.entries[0].second;
}

} // namespace

} // namespace sw
