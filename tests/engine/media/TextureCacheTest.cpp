/*
 * Checks the shared texture cache, first with direct loads and then with asynchronous ones. Direct
 * loads establish that textures are keyed by resolved path and that the cache holds one reference
 * of its own to each. Asynchronous loads are submitted with addImageAsync, and their callbacks run
 * later, when processAsyncCompletions is called once per frame, in the order of submission. Most
 * of those tests use the deterministic mode, in which one call completes everything submitted
 * before it; one test lets the loading run freely and polls.
 */
#include "MediaFixture.h"

#include "media/Texture.h"
#include "media/TextureCache.h"
#include "support/LogCapture.h"
#include "system/FileUtils.h"

#include <chrono>
#include <thread>

namespace sw::test {
namespace {

// The cache is one object for the whole process, so the tests depend on the engine resets of the
// base fixture to start with no textures from an earlier test.
class TextureCacheTest : public MediaTest {
protected:
    TextureCache& cache = TextureCache::instance();
};

TEST_F(TextureCacheTest, SameFileGivesTheSameTextureWithItsRealSize) {
    writePng("images/tower.png", 30, 12);
    Texture* first = cache.addImage("images/tower.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 30);
    EXPECT_EQ(first->getPixelsHigh(), 12);
    EXPECT_EQ(cache.addImage("images/tower.png"), first);
    EXPECT_EQ(cache.addImage(root() + "images/tower.png"), first) << "keyed by the resolved path";
    EXPECT_EQ(cache.getTextureForKey("images/tower.png"), first);
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, SearchPathsDecideWhichFileAPathMeans) {
    writePng("ru/flag.png", 8, 8);
    writePng("flag.png", 16, 16);
    // Earlier entries win, so flag.png means ru/flag.png, which is 8 pixels wide, as long as ru
    // comes first.
    FileUtils::instance().setSearchPaths({"ru", ""});
    Texture* localised = cache.addImage("flag.png");
    ASSERT_NE(localised, nullptr);
    EXPECT_EQ(localised->getPixelsWide(), 8);
    FileUtils::instance().setSearchPaths({""});
    // The same name now resolves to the other file. Were the cache keyed by the name as given, it
    // would return the 8 pixel texture again.
    EXPECT_EQ(cache.addImage("flag.png")->getPixelsWide(), 16);
}

TEST_F(TextureCacheTest, MissingOrUndecodableFileGivesNullAndLogsThePath) {
    write("broken.png", "garbage");
    for (const char* path : {"nowhere/missing.png", "broken.png"}) {
        LogCapture logs;
        EXPECT_EQ(cache.addImage(path), nullptr);
        EXPECT_TRUE(logs.contains(path)) << path;
    }
    // A failed load leaves no entry behind.
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesSomeoneRetains) {
    Texture* kept = cache.addImage(writePng("kept.png", 2, 2));
    Texture* dropped = cache.addImage(writePng("dropped.png", 2, 2));
    ASSERT_TRUE(kept && dropped);
    // Stands for an owner outside the cache. It has to be balanced by the release further down, or
    // the leak check in TearDown fails.
    kept->retain();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("kept.png"), kept);
    EXPECT_EQ(cache.getTextureForKey("dropped.png"), nullptr);
    // One reference from the cache and one from the retain above; removeTexture then takes away
    // that of the cache and leaves 1.
    EXPECT_EQ(kept->getReferenceCount(), 2u);

    cache.removeTexture(kept);
    EXPECT_EQ(cache.getTextureForKey("kept.png"), nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    // Comparing addresses is meaningful because the old texture is still alive here, so the new
    // one cannot have been given its memory.
    EXPECT_NE(cache.addImage("kept.png"), kept) << "a removed texture is loaded anew";
    kept->release();

    cache.removeAll();
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

class TextureCacheAsync : public TextureCacheTest {
protected:
    // What one callback received, recorded so that order, result and calling thread can be checked
    // after the fact.
    struct Delivery {
        std::string path;
        Texture* texture;
        std::thread::id thread;
    };

    void SetUp() override {
        TextureCacheTest::SetUp();
        // Must follow the base SetUp: that resets the engine, and a reset of the cache switches
        // this mode off again.
        cache.setDeterministic(true);
    }
    void load(const std::string& path) {
        // The callback refers to this fixture, so it must not run after the fixture is gone. The
        // path is captured by value because it is needed long after load has returned.
        cache.addImageAsync(path, [this, path](Texture* t) {
            delivered.push_back({path, t, std::this_thread::get_id()});
        });
    }

    std::vector<Delivery> delivered;
};

TEST_F(TextureCacheAsync, CompletesOnTheNextFrameOnTheMainThreadInSubmissionOrder) {
    write("broken.png", "garbage");
    // Two good files, one that does not exist, one that cannot be decoded, and the first file once
    // more. Failed loads still take their turn, with a null texture.
    const std::vector<std::string> paths = {writePng("a.png", 5, 5), "missing.png", "broken.png",
                                            writePng("b.png", 7, 3), "a.png"};
    for (const std::string& p : paths) {
        load(p);
    }
    EXPECT_TRUE(delivered.empty()) << "never inside addImageAsync";
    // Created only after the loads were submitted, so the messages about the two failures have to
    // appear while completions are processed.
    LogCapture logs;
    cache.processAsyncCompletions();
    ASSERT_EQ(delivered.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(delivered[i].path, paths[i]);
        EXPECT_EQ(delivered[i].thread, std::this_thread::get_id());
    }
    EXPECT_EQ(delivered[1].texture, nullptr);
    EXPECT_EQ(delivered[2].texture, nullptr);
    EXPECT_TRUE(logs.contains("missing.png"));
    EXPECT_TRUE(logs.contains("broken.png"));
    ASSERT_NE(delivered[3].texture, nullptr);
    EXPECT_EQ(delivered[3].texture->getPixelsWide(), 7);
    ASSERT_NE(delivered[0].texture, nullptr);
    EXPECT_EQ(delivered[4].texture, delivered[0].texture) << "two loads of one file share a texture";
    EXPECT_EQ(cache.getTextureForKey("a.png"), delivered[0].texture);
    EXPECT_EQ(cache.pendingAsyncCount(), 0u);
}

TEST_F(TextureCacheAsync, AlreadyCachedPathStillWaitsForTheNextFrame) {
    Texture* cached = cache.addImage(writePng("c.png", 3, 3));
    load("c.png");
    EXPECT_TRUE(delivered.empty());
    cache.processAsyncCompletions();
    ASSERT_EQ(delivered.size(), 1u);
    // Even when the texture is at hand the callback is deferred, so callers see one order of
    // events whether or not the file was cached.
    EXPECT_EQ(delivered[0].texture, cached);

    load("c.png");
    // The texture is cached when the load is submitted and gone when it completes. The load must
    // then read the file again rather than deliver the old pointer.
    cache.removeAll();
    cache.processAsyncCompletions();
    ASSERT_EQ(delivered.size(), 2u);
    ASSERT_NE(delivered[1].texture, nullptr) << "removed meanwhile: loaded again";
    EXPECT_EQ(cache.getTextureForKey("c.png"), delivered[1].texture);
}

TEST_F(TextureCacheAsync, LoadStartedFromACallbackCompletesOneFrameLater) {
    writePng("first.png", 2, 2);
    writePng("second.png", 2, 2);
    cache.addImageAsync("first.png", [this](Texture*) {
        // Only the fact that this callback ran matters, so the texture and thread are left empty.
        delivered.push_back({"first.png", nullptr, {}});
        load("second.png");
    });
    cache.processAsyncCompletions();
    // The load started inside the callback is not picked up by the call that is running; otherwise
    // a callback that keeps starting loads could hold up a frame without end.
    EXPECT_EQ(delivered.size(), 1u);
    cache.processAsyncCompletions();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].path, "second.png");
    EXPECT_NE(delivered[1].texture, nullptr);
}

TEST_F(TextureCacheAsync, FreeRunningModeKeepsSubmissionOrder) {
    cache.setDeterministic(false);
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        // The widths run 64, 56, 48, 40, 32, 24. As each is different, the width shows which file
        // a texture really came from.
        paths.push_back(writePng("free" + std::to_string(i) + ".png", 64 - i * 8, 4));
        load(paths.back());
    }
    // Bounded only so a broken worker fails the test instead of hanging it.
    for (int spins = 0; delivered.size() < paths.size() && spins < 10000; ++spins) {
        // One call may deliver none, some or all of the loads, depending on how far the worker has
        // got, so it is repeated until all have arrived.
        cache.processAsyncCompletions();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(delivered.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(delivered[i].path, paths[i]);
        ASSERT_NE(delivered[i].texture, nullptr);
        EXPECT_EQ(delivered[i].texture->getPixelsWide(), 64 - int(i) * 8);
    }
}

TEST_F(TextureCacheAsync, ResetDropsPendingJobsWithoutCallingThem) {
    for (int i = 0; i < 4; ++i) {
        load(writePng("r" + std::to_string(i) + ".png", 16, 16));
    }
    // The callbacks are discarded, not called with null: whoever submitted them may no longer
    // exist after a reset.
    cache.reset();
    cache.processAsyncCompletions();
    EXPECT_TRUE(delivered.empty());
    EXPECT_FALSE(cache.isDeterministic());
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

} // namespace
} // namespace sw::test
