/*
 * Plays three-frame animations on sprites and checks timing, looping, cloning, reversing and a
 * target that is not a sprite. The fixture cuts three 10 × 10 frames from one sheet, and the tests
 * identify what a sprite shows by the frame's index in that list. Sprites join the running scene
 * before they are given an action, and stepping the engine then moves the actions forward.
 */
#include "DrawFixture.h"

#include "actions/Animate.h"
#include "media/Animation.h"
#include "media/SpriteFrame.h"
#include "nodes/Sprite.h"
#include "support/LogCapture.h"

#include <vector>

namespace sw::test {
namespace {

class AnimateTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        Texture* sheet = solidTexture(30, 10);
        for (int i = 0; i < 3; ++i) {
            _frames.push_back(SpriteFrame::create(sheet, Rect(float(i * 10), 0, 10, 10)));
            _frames.back()->retain(); // compared against after the animations are gone
        }
    }

    void TearDown() override {
        // The references taken in SetUp have to be given back before the base teardown, because
        // DrawTest turns on the leak check.
        for (SpriteFrame* frame : _frames) {
            frame->release();
        }
        DrawTest::TearDown();
    }

    // The index of the frame the sprite shows, or -1.
    int shownFrame(const Sprite* sprite) const {
        for (std::size_t i = 0; i < _frames.size(); ++i) {
            if (sprite->isFrameDisplayed(_frames[i])) {
                return int(i);
            }
        }
        return -1;
    }

    Sprite* runningSprite() {
        Sprite* sprite = Sprite::create();
        runningScene()->addChild(sprite);
        return sprite;
    }

    std::vector<SpriteFrame*> _frames;
};

TEST_F(AnimateTest, DurationIsFramesTimesDelayTimesLoops) {
    EXPECT_FLOAT_EQ(Animate::create(Animation::create(_frames, 0.1f))->getDuration(), 0.3f);
    EXPECT_FLOAT_EQ(Animate::create(Animation::create(_frames, 0.1f, 2))->getDuration(), 0.6f);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndLoops) {
    Sprite* sprite = runningSprite();
    sprite->runAction(Animate::create(Animation::create(_frames, 0.1f, 2)));
    // Steps of 0.035 s never land on a frame boundary; the last one ends the run.
    const int expected[] = {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    // Step k ends at k × 0.035 s. Step 3 is at 0.105 s and shows frame 1; step 9 is at 0.315 s, in
    // the second loop, and shows frame 0 again. Step 18 reaches 0.63 s, past the 0.6 s total, and
    // the sprite keeps the last frame.
    for (int frame : expected) {
        step(1, 0.035f);
        EXPECT_EQ(shownFrame(sprite), frame);
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
}

TEST_F(AnimateTest, CloneRunsIndependentlyAndReversePlaysBackwards) {
    Animate* animate = Animate::create(Animation::create(_frames, 0.1f));
    Sprite* forward = runningSprite();
    Sprite* backward = runningSprite();
    Sprite* copy = runningSprite();
    forward->runAction(animate);
    // The original is halfway through frame 1 when the other two are made from it. They still
    // start from their own time zero, the reversed one with frame 2.
    step(1, 0.15f);
    backward->runAction(animate->reverse());
    copy->runAction(animate->clone());
    step(1, 0.01f);
    EXPECT_EQ(shownFrame(forward), 1);
    EXPECT_EQ(shownFrame(backward), 2);
    EXPECT_EQ(shownFrame(copy), 0);
}

TEST_F(AnimateTest, NonSpriteTargetIsAContentError) {
    Node* node = Node::create();
    runningScene()->addChild(node);
    LogCapture log;
    node->runAction(Animate::create(Animation::create(_frames, 0.1f)));
    // 40 steps of 0.01 s make 0.4 s, which is beyond the 0.3 s the animation lasts.
    step(40, 0.01f);
    EXPECT_FALSE(log.lines().empty());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "it still runs its time out";
}

} // namespace
} // namespace sw::test
