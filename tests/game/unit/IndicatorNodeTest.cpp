/*
 * Checks the health bar above a unit and the link between units and their battle. The bar is two
 * sprites made from one square image, and setting the progress scales the front one over a back
 * one of fixed size. UnitHost passes static calls on to whichever host is current, and a recording
 * host shows which calls arrive, in what order and with what answers.
 */
#include "game/unit/IndicatorNode.h"
#include "GameReset.h"
#include "ResourceNames.h"
#include "game/unit/UnitHost.h"
#include "nodes/Sprite.h"
#include "support/EngineTest.h"
#include "support/FixtureFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/FileUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace sw {
namespace {

class Indicator : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The folder starts empty, so each test decides whether the square image exists.
        FileUtils::instance().setResourceRoot(_root.path());
    }
    test::TempDir _root;
};

TEST_F(Indicator, TwoBarsOfTheSquareAtTheLowerLeft) {
    test::writePng(_root.path(), kPathSpriteSquare, 1, 1);
    IndicatorNode::Pointer indicator = IndicatorNode::create();
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->getName(), "health_indicator");
    struct Expected {
        Sprite* sprite;
        Color3B color;
        int z;
    };
    // The image is 1 by 1, so the scale is the size in pixels, 30 by 4. The anchor at (0, 0) keeps
    // the left end in place when the front bar gets shorter, and the z orders put green over red.
    for (const Expected& bar : {Expected{indicator->getBackground(), Color3B(220, 0, 0), -1},
                                Expected{indicator->getForeground(), Color3B(0, 192, 0), 1}}) {
        ASSERT_NE(bar.sprite, nullptr);
        EXPECT_EQ(bar.sprite->getParent(), indicator.ptr());
        EXPECT_EQ(bar.sprite->getContentSize(), Size(1, 1));
        EXPECT_EQ(bar.sprite->getAnchorPoint(), Point(0, 0));
        EXPECT_EQ(bar.sprite->getScaleX(), 30.f);
        EXPECT_EQ(bar.sprite->getScaleY(), 4.f);
        EXPECT_EQ(bar.sprite->getColor(), bar.color);
        EXPECT_EQ(bar.sprite->getLocalZOrder(), bar.z);
    }
}

TEST_F(Indicator, ProgressIsClampedAndScalesTheForeground) {
    test::writePng(_root.path(), kPathSpriteSquare, 1, 1);
    IndicatorNode::Pointer indicator = IndicatorNode::create();
    struct Case {
        float set;
        float progress;
    };
    // 0.5 scales to 15, -1 to 0 and 2 to the full 30. The 0.25 after the 2 shows that clamping
    // leaves nothing behind. NaN reads as 0, where it would otherwise end up in the sprite's
    // scale.
    for (const Case& c : {Case{0.5f, 0.5f}, Case{-1, 0}, Case{2, 1}, Case{0.25f, 0.25f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        indicator->setProgress(c.set);
        EXPECT_EQ(indicator->getProgress(), c.progress) << c.set;
        EXPECT_EQ(indicator->getForeground()->getScaleX(), c.progress * 30) << c.set;
        EXPECT_EQ(indicator->getForeground()->getScaleY(), 4.f);
        EXPECT_EQ(indicator->getBackground()->getScaleX(), 30.f);
    }
}

TEST_F(Indicator, MissingSquareIsAContentErrorAndTheBarStillExists) {
    test::LogCapture log;
    // No image was written, so loading fails and is logged, yet both the node and its front sprite
    // are there and still scale: 0.5 × 30 = 15.
    IndicatorNode::Pointer indicator = IndicatorNode::create();
    ASSERT_TRUE(indicator);
    ASSERT_NE(indicator->getForeground(), nullptr);
    EXPECT_TRUE(log.contains("[images/my_mysquare.png]"));
    indicator->setProgress(0.5f);
    EXPECT_EQ(indicator->getForeground()->getScaleX(), 15.f);
}

// Records the calls units make of their battle.
struct RecordingHost : UnitHost {
    std::vector<std::string> calls;
    Unit* found = nullptr;
    bool erased = true;
    void addUnit(Unit&) override { calls.push_back("addUnit"); }
    void death(Unit&) override { calls.push_back("death"); }
    bool eraseUnit(Unit&) override {
        calls.push_back("eraseUnit");
        return erased;
    }
    Unit* getUnitByName(const std::string& name) override {
        calls.push_back("getUnitByName " + name);
        return found;
    }
    void applyDamageBySector(Unit&) override { calls.push_back("applyDamageBySector"); }
    void createEffect(Unit&, Unit&, const std::string& effect) override {
        calls.push_back("createEffect " + effect);
    }
};

TEST(UnitHostSeam, CallsReachTheInstalledHostAndNothingWithoutOne) {
    // A made-up address standing for a unit. It is only passed along and compared, so this test
    // holds as long as neither UnitHost nor the recorder reads from it.
    Unit* someUnit = reinterpret_cast<Unit*>(0x20);
    // Without a host the calls do nothing, a search gives null and an erase gives false.
    UnitHost::setCurrent(nullptr);
    EXPECT_EQ(UnitHost::find("gun"), nullptr);
    UnitHost::add(*someUnit);
    UnitHost::dead(*someUnit);
    EXPECT_FALSE(UnitHost::erase(*someUnit)) << "no board, nothing to take the unit off";
    UnitHost::damageBySector(*someUnit);
    UnitHost::effect(*someUnit, *someUnit, "spark");

    RecordingHost host;
    host.found = someUnit;
    UnitHost::setCurrent(&host);
    EXPECT_EQ(UnitHost::current(), &host);
    UnitHost::add(*someUnit);
    UnitHost::dead(*someUnit);
    EXPECT_TRUE(UnitHost::erase(*someUnit));
    // The second erase has another answer but is recorded as well, hence "eraseUnit" twice in the
    // list below.
    host.erased = false;
    EXPECT_FALSE(UnitHost::erase(*someUnit)) << "the board's answer comes back";
    EXPECT_EQ(UnitHost::find("gun"), someUnit);
    UnitHost::damageBySector(*someUnit);
    UnitHost::effect(*someUnit, *someUnit, "spark");
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"addUnit", "death", "eraseUnit", "eraseUnit", "getUnitByName gun",
                                        "applyDamageBySector", "createEffect spark"}));
    // The host is a local variable, so it must not stay installed once this test returns.
    resetGame();
    EXPECT_EQ(UnitHost::current(), nullptr) << "the game's reset forgets the host";
}

} // namespace
} // namespace sw
