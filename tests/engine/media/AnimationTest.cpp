/*
 * Checks how an animation works out its duration and what it keeps of the frame list it is given.
 * The frames come from small PNG files that the fixture writes and the texture cache loads.
 */
#include "MediaFixture.h"

#include "media/Animation.h"
#include "media/SpriteFrame.h"
#include "media/TextureCache.h"

namespace sw::test {
namespace {

using AnimationTest = MediaTest;

TEST_F(AnimationTest, DurationIsCountTimesDelayTimesLoops) {
    Texture* texture = TextureCache::instance().addImage(writePng("splash.png", 4, 4));
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    struct Case {
        int frames;
        float delay;
        unsigned loops;
        float duration;
    };
    // Four frames of 0.25 s played three times last 3 s, and an animation without frames lasts 0
    // s.
    for (Case c : {Case{11, 0.5f / 11, 1, 0.5f}, Case{4, 0.25f, 3, 3.0f}, Case{0, 0.1f, 1, 0.0f}}) {
        Animation* animation =
            Animation::create(std::vector<SpriteFrame*>(std::size_t(c.frames), frame), c.delay, c.loops);
        EXPECT_EQ(animation->getFrames().size(), std::size_t(c.frames));
        EXPECT_FLOAT_EQ(animation->getDuration(), c.duration);
    }
}

TEST_F(AnimationTest, KeepsFramesInOrderRetainedAndSkipsMissingOnes) {
    Texture* texture = TextureCache::instance().addImage(writePng("f.png", 4, 4));
    SpriteFrame* a = SpriteFrame::create(texture, Rect(0, 0, 2, 2));
    SpriteFrame* b = SpriteFrame::create(texture, Rect(2, 2, 2, 2));
    // The null entry is dropped and not kept as a gap, so the duration counts two frames: 2 * 0.1
    // = 0.2.
    Animation* animation = Animation::create({a, nullptr, b}, 0.1f);
    EXPECT_EQ(animation->getFrames(), (std::vector<SpriteFrame*>{a, b}));
    // One reference dates from the frame's creation and is not yet given back; the other is held
    // by the animation.
    EXPECT_EQ(a->getReferenceCount(), 2u);
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.2f);
}

} // namespace
} // namespace sw::test
