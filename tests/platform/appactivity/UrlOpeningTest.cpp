// The URL and store-page requests of the node framework, down to the platform layer's opener.
#include "AppActivity.h"
#include "PlatformReset.h"
#include "common.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace sw {
namespace {

class UrlOpening : public ::testing::Test {
protected:
    // The openers installed below hold a reference to a vector local to their test; resetting here
    // keeps a later test from calling one after that vector is gone.
    void TearDown() override { resetPlatform(); }
};

TEST_F(UrlOpening, OnlyWebAddressesReachTheOpener) {
    std::vector<std::string> opened;
    AppActivity::setUrlOpener([&opened](const std::string& address) { opened.push_back(address); });
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/a b", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-e http://x", false},
        {"httpx://example.org", false},
        {"", false},
    };
    for (const auto& [address, allowed] : cases) {
        SCOPED_TRACE(address);
        opened.clear();
        // A fresh capture for each case, so that "refused" logged for one address cannot satisfy
        // or spoil the check for the next.
        test::LogCapture log;
        openUrl(address);
        EXPECT_EQ(opened, allowed ? std::vector<std::string>{address} : std::vector<std::string>{});
        // The request is expected in the log even when it is refused.
        EXPECT_TRUE(log.contains("openUrl [" + std::string(address) + "]"));
        EXPECT_EQ(log.contains("refused"), !allowed);
    }
}

TEST_F(UrlOpening, WithoutAnOpenerRequestsAreOnlyLogged) {
    test::LogCapture log;
    openUrl("https://example.org");
    openStoreUrl();
    EXPECT_TRUE(log.contains("openUrl [https://example.org]"));
    EXPECT_TRUE(log.contains("openStoreUrl"));
}

TEST_F(UrlOpening, StorePageOpensTheConfiguredAddress) {
    std::vector<std::string> opened;
    AppActivity::setUrlOpener([&opened](const std::string& address) { opened.push_back(address); });
    openStoreUrl();
    // An opener is installed but no store address is set yet, so the request must not reach it,
    // not even with an empty string.
    EXPECT_TRUE(opened.empty());

    AppActivity::setStoreUrl("https://store.example/stonewatch");
    openStoreUrl();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/stonewatch"});
}

} // namespace
} // namespace sw
