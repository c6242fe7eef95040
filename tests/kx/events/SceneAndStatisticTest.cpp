/*
 * Checks two groups of events: those that push, replace or pop scenes on the director's stack, and
 * those that gather statistics until a push writes them to the analytics log. The scene tests
 * supply their scenes through the EventScene::GetScene callback, which also notes the names it is
 * asked for. The statistics tests read the log file back as lines, from a writable directory that
 * belongs to the test. Direct accumulate() calls and statistic_accumulate events end in the same
 * log.
 */
#include "Analytics.h"
#include "Events.h"
#include "Statistic.h"

#include "core/Director.h"
#include "kx/events/EventsFixture.h"
#include "nodes/Scene.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sw::test {
namespace {

using namespace xmlLoader;

using Strings = std::vector<std::string>;

class SceneStack : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // Names the bottom scene, so a test can see that a pop came back to it or that a refused
        // action left it running.
        runningScene()->setName("title");
        // The name is noted before the answer is chosen, so refused requests are noted too.
        // "unknown" gives null, and another name gives a new scene that carries it, which lets a
        // test tell by name which scene is running.
        EventScene::GetScene = [this](const std::string& name) -> IntrusivePtr<Scene> {
            asked.push_back(name);
            if (name == "unknown") {
                return nullptr;
            }
            IntrusivePtr<Scene> scene(Scene::create());
            scene->setName(name);
            return scene;
        };
        _owner = context("");
    }

    void TearDown() override {
        _owner = nullptr;
        EventsTest::TearDown();
    }

    // Steps one frame after the event, so a scene change that takes effect at a frame boundary is
    // in place when the test looks.
    void run(const std::string& xml) {
        event(xml)->execute(_owner);
        step();
    }

    Strings asked;
    IntrusivePtr<NodeExt_> _owner;
};

// A pop needs no scene: "ignored" does not turn up in the list of names asked for. Push raises the
// count from 1 to 2, while replace exchanges the running scene and leaves the count at 1.
TEST_F(SceneStack, PushReplaceAndPopChangeTheEngineStack) {
    run(R"(<scenestack action="push" scene="map"/>)");
    EXPECT_EQ(director()->getSceneCount(), 2u);
    EXPECT_EQ(runningScene()->getName(), "map");

    run(R"(<scenestack action="pop" scene="ignored"/>)");
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(runningScene()->getName(), "title");

    run(R"(<scenestack action="replace" scene="battle"/>)");
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(runningScene()->getName(), "battle");
    EXPECT_EQ(asked, (Strings{"map", "battle"}));
}

// A null scene and an unknown action are both errors of content: they are logged, and the stack
// keeps its single scene, "title".
TEST_F(SceneStack, UnknownSceneOrActionChangesNothing) {
    struct Case {
        const char* xml;
        const char* logged;
    };
    const Case cases[] = {
        {R"(<scenestack action="push" scene="unknown"/>)", "no scene [unknown] to push"},
        {R"(<scenestack action="fly" scene="map"/>)", "action [fly] is none of push, replace, pop"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        run(c.xml);
        EXPECT_TRUE(log.contains(c.logged)) << c.xml;
        EXPECT_EQ(director()->getSceneCount(), 1u) << c.xml;
        EXPECT_EQ(runningScene()->getName(), "title") << c.xml;
    }
    // This event is only read back and not executed, so the stack is left out of it.
    EventBase::Pointer scene = event(R"(<scenestack action="push" scene="map"/>)");
    EXPECT_EQ(scene->getParam("action"), "push");
    EXPECT_EQ(scene->getParam("scene"), "map");
}

// Having no callback at all is fatal, unlike a callback that answers null. EXPECT_DEATH runs the
// call in a child process, so the stack in this process is not touched.
TEST_F(SceneStack, PushWithoutGetSceneIsAProgrammingError) {
    EventScene::GetScene = nullptr;
    EventBase::Pointer push = event(R"(<scenestack action="push" scene="map"/>)");
    EXPECT_DEATH(push->execute(_owner), "GetScene");
}

class Statistics : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // The directory is new for each test, which is why a test can expect no lines before its
        // first push.
        FileUtils::instance().setWritablePath(_writable.path());
    }

    // If the file does not exist yet, the first getline fails and the result is empty, so a
    // missing log reads the same as an empty one.
    static Strings loggedLines() {
        std::ifstream in(Analytics::logPath());
        Strings lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    TempDir _writable;
};

// A later value replaces an earlier one of the same name: a:1,b:2 followed by b:3 gives a:1,b:3.
// The push flag hands on all that was collected and not just the event it comes with, so "shop" is
// written although "level" was pushed.
TEST_F(Statistics, AccumulatorMergesAndAPushHandsEverythingOnOnce) {
    kxStatistic::accumulate("level", ParamCollection("a:1,b:2"), false);
    kxStatistic::accumulate("level", ParamCollection("b:3"), false);
    kxStatistic::accumulate("shop", ParamCollection("x:1"), false);
    EXPECT_EQ(kxStatistic::collected().at("level").string(), "a:1,b:3");
    EXPECT_TRUE(loggedLines().empty());

    kxStatistic::accumulate("level", ParamCollection("c:4"), true);
    EXPECT_EQ(loggedLines(), (Strings{"level\ta=1\tb=3\tc=4", "shop\tx=1"}));
    EXPECT_TRUE(kxStatistic::collected().empty());

    // An event without parameters is written as its bare name. Three lines in total show that the
    // first two were not written a second time.
    kxStatistic::accumulate("quit", ParamCollection(), true);
    EXPECT_EQ(loggedLines().back(), "quit");
    EXPECT_EQ(loggedLines().size(), 3u);
}

// The later push would write "level" as well if clear() had kept it.
TEST_F(Statistics, ClearForgetsWithoutHandingOn) {
    kxStatistic::accumulate("level", ParamCollection("a:1"), false);
    kxStatistic::clear();
    kxStatistic::accumulate("shop", ParamCollection(), true);
    EXPECT_EQ(loggedLines(), (Strings{"shop"}));
}

// The first list only gathers; the second adds to the same "shop" record and then writes it. The
// fields come out ordered by name, with item before opened, although opened was gathered first.
TEST_F(Statistics, EventAccumulatesItsParameters) {
    IntrusivePtr<NodeExt_> owner = context(R"(<events>
          <list name="look"><statistic_accumulate event="shop" params="opened:yes"/></list>
          <list name="buy"><statistic_accumulate event="shop" params="item:sword" push="yes"/></list>
        </events>)");
    owner->runEvent("look");
    EXPECT_TRUE(loggedLines().empty());
    owner->runEvent("buy");
    EXPECT_EQ(loggedLines(), (Strings{"shop\titem=sword\topened=yes"}));

    // Setting params adds to the parameters already there instead of replacing them, so a:1
    // followed by b:2 reads back as a:1,b:2.
    EventBase::Pointer statistic = event(R"(<statistic_accumulate event="e" params="a:1" push="yes"/>)");
    statistic->setParam("params", "b:2");
    EXPECT_EQ(statistic->getParam("event"), "e");
    EXPECT_EQ(statistic->getParam("params"), "a:1,b:2");
    EXPECT_EQ(statistic->getParam("push"), "yes");
}

// A tab separates fields and = separates a name from its value, so both are escaped inside the
// texts, as are backslashes and line ends. One event therefore stays on one line. In the literals
// each backslash is doubled: "a\\=b" stands for a\=b in the file.
TEST_F(Statistics, AnalyticsLinesEscapeTheirSeparators) {
    Analytics::logEvent("a=b", {{"k\tey", "v\nal\\ue"}, {"plain", "x=y\r"}});
    EXPECT_EQ(loggedLines(), (Strings{"a\\=b\tk\\tey=v\\nal\\\\ue\tplain=x\\=y\\r"}));
}

TEST_F(Statistics, UnwritableLogIsReportedAndTheEventDropped) {
    // Opening a directory for writing fails even for a privileged user, which a change of
    // permissions would not ensure.
    std::filesystem::create_directories(Analytics::logPath()); // a directory where the file should be
    LogCapture log;
    Analytics::logEvent("level", {});
    EXPECT_TRUE(log.contains("cannot open [" + Analytics::logPath() + "]"));
    EXPECT_TRUE(log.contains("event [level] dropped"));
}

} // namespace
} // namespace sw::test
