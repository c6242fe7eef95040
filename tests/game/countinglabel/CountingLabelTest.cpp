/*
 * Checks an action that counts a label's text from one whole number to another, with a prefix in
 * front. Starting a count writes the first number at once and replaces a count already running on
 * that label, while showing a text stops the count. The number follows the share of the duration
 * that has passed, stays between the two ends and lands exactly on the last one. Frames are exact
 * binary fractions, so the texts can be compared literally.
 */
#include "support/CountingLabel.h"
#include "Language.h"
#include "actions/ColorActions.h"
#include "actions/EaseActions.h"
#include "nodes/Label.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace sw::test {

namespace {

// Eighth-second frames add up exactly, so a half-second count takes four frames and reads
// its values at a quarter, a half and three quarters.
constexpr float kFrame = 0.125f;
constexpr float kHalfSecond = 0.5f;

class CountingLabelTest : public EngineTest {
protected:
    // The label goes on the running scene because its actions advance only with the stepped scene.
    Label* label() {
        Label* label = Label::create();
        runningScene()->addChild(label);
        return label;
    }
};

TEST_F(CountingLabelTest, CountsInWholeNumbersTowardsTheEndAndLandsOnIt) {
    struct Case {
        int from;
        int to;
        const char* prefix;
        std::vector<std::string> texts; // at the start, then after each frame
    };
    // The distance covered is rounded down, not the number shown. A quarter of the way from 0 to
    // 10 is 2.5, which gives 2, while from 10 to 0 the same 2 is taken off and gives 8. From 250
    // to 253 the first quarter is 0.75, so the text does not change yet.
    const Case cases[] = {
        {0, 10, "@", {"@0", "@2", "@5", "@7", "@10"}},
        {10, 0, "", {"10", "8", "5", "3", "0"}},
        {250, 253, "\\", {"\\250", "\\250", "\\251", "\\252", "\\253"}},
        {-5, 5, "@ ", {"@ -5", "@ -3", "@ 0", "@ 2", "@ 5"}},
        {7, 7, "", {"7", "7", "7", "7", "7"}},
        // The span of the whole int range does not overflow.
        {INT_MIN, INT_MAX, "", {"-2147483648", "-1073741825", "-1", "1073741823", "2147483647"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Label* shown = label();
        CountingLabel* count = CountingLabel::run(shown, kHalfSecond, c.from, c.to, c.prefix);
        ASSERT_NE(count, nullptr);
        // Read before any frame has passed, so run itself must have written the starting number.
        std::vector<std::string> texts{shown->getString()};
        for (int frame = 0; frame < 4; ++frame) {
            step(1, kFrame);
            texts.push_back(shown->getString());
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(shown->getNumberOfRunningActions(), 0u);
        // One frame more than the count needs: the finished action must be gone and the text must
        // stay.
        step(1, kFrame);
        EXPECT_EQ(shown->getString(), c.texts.back());
    }
}

TEST_F(CountingLabelTest, ANewCountReplacesTheRunningOne) {
    Label* shown = label();
    CountingLabel::run(shown, 1.f, 0, 1000, "@");
    step(2, kFrame);
    // Two frames are a quarter of the 1 s count, so a quarter of 1000.
    EXPECT_EQ(shown->getString(), "@250");
    CountingLabel::run(shown, kHalfSecond, 1000, 40, "@");
    EXPECT_EQ(shown->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(shown->getString(), "@1000");
    // Eight frames are 1 s, enough for the second count to end and for the first, had it survived,
    // to reach its own end.
    step(8, kFrame);
    EXPECT_EQ(shown->getString(), "@40") << "the first count would have ended on 1000";
}

TEST_F(CountingLabelTest, ShowingATextStopsTheCount) {
    Label* shown = label();
    CountingLabel::run(shown, kHalfSecond, 0, 100, "@");
    step(1, kFrame);
    CountingLabel::show(shown, "@7");
    step(8, kFrame);
    EXPECT_EQ(shown->getString(), "@7");
    EXPECT_EQ(shown->getNumberOfRunningActions(), 0u);
}

TEST_F(CountingLabelTest, OtherActionsOnTheLabelKeepRunning) {
    Label* shown = label();
    shown->runAction(FadeOut::create(1.f));
    CountingLabel::run(shown, kHalfSecond, 0, 4, "");
    CountingLabel::run(shown, kHalfSecond, 4, 8, "");
    // The fade and the second count remain: a new count removes only the earlier count, not the
    // label's other actions.
    EXPECT_EQ(shown->getNumberOfRunningActions(), 2u);
}

TEST_F(CountingLabelTest, AZeroDurationShowsTheEndOnTheFirstFrame) {
    Label* shown = label();
    // The start is still shown for a moment, and the first frame goes to the end without dividing
    // by the zero duration.
    CountingLabel::run(shown, 0.f, 3, 9, "@");
    EXPECT_EQ(shown->getString(), "@3");
    step(1, kFrame);
    EXPECT_EQ(shown->getString(), "@9");
}

TEST_F(CountingLabelTest, AnEaseThatOvershootsStaysBetweenTheEnds) {
    Label* shown = label();
    // This ease first pulls back below its starting point, which would give numbers under 100 if
    // the count did not limit them.
    shown->runAction(EaseBackIn::create(CountingLabel::create(1.f, 100, 200, "")));
    for (int frame = 0; frame < 8; ++frame) {
        step(1, kFrame);
        const int value = std::stoi(shown->getString());
        EXPECT_GE(value, 100);
        EXPECT_LE(value, 200);
    }
    EXPECT_EQ(shown->getString(), "200");
}

TEST_F(CountingLabelTest, ReverseAndCloneCountTheSameSpan) {
    CountingLabel* count = CountingLabel::create(2.f, 5, 50, "\\");
    CountingLabel* back = count->reverse();
    CountingLabel* copy = count->clone();
    EXPECT_EQ(back->getFrom(), 50);
    EXPECT_EQ(back->getTo(), 5);
    EXPECT_EQ(back->getPrefix(), "\\");
    EXPECT_FLOAT_EQ(back->getDuration(), 2.f);
    EXPECT_EQ(copy->getFrom(), 5);
    EXPECT_EQ(copy->getTo(), 50);
    Label* shown = label();
    shown->runAction(back);
    // 16 frames make up the 2 s that the reversed count takes over from the original.
    step(16, kFrame);
    EXPECT_EQ(shown->getString(), "\\5");
}

TEST_F(CountingLabelTest, ALocalisedLabelKeepsItsNumberWhenTheLanguageChanges) {
    Text::Pointer text = Text::create();
    runningScene()->addChild(text);
    // The text is set from a key that a change of language looks up again. A count has to drop
    // that key, or the caption would replace the number.
    text->setString("score_caption");
    CountingLabel::run(text, kHalfSecond, 0, 12, "@");
    step(4, kFrame);
    text->onChangeLocalisation();
    EXPECT_EQ(text->getString(), "@12");
    CountingLabel::show(text, "@3");
    text->onChangeLocalisation();
    EXPECT_EQ(text->getString(), "@3");
}

TEST_F(CountingLabelTest, ATargetThatIsNoLabelIsAContentError) {
    // Created before the count starts, so that an error logged at any point from there on is
    // caught.
    LogCapture log;
    Sprite* sprite = Sprite::create();
    runningScene()->addChild(sprite);
    CountingLabel::run(sprite, kHalfSecond, 0, 10, "@");
    step(5, kFrame);
    EXPECT_TRUE(log.contains("E/content: "));
    // With no target at all there is nothing to run, and the caller gets null.
    EXPECT_EQ(CountingLabel::run(nullptr, kHalfSecond, 0, 1, ""), nullptr);
}

} // namespace

} // namespace sw::test
