/*
 * Checks easing at two levels: the plain function easeValue, and the actions that wrap another
 * action and bend its progress. The curve tests loop over one list of curves, while the Eases
 * tests run the same bodies for a table of wrappers made by easeCase. The nesting tests stack
 * eases over a sequence, where progress outside 0 to 1 reaches the inner actions.
 */
#include "ActionTestSupport.h"

#include "actions/Actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sw::test {
namespace {

// Nothing ties this list to the enum, so a curve added there is not covered by the looping tests
// until it is listed here too.
constexpr EaseCurve kCurves[] = {
    EaseCurve::In,
    EaseCurve::Out,
    EaseCurve::InOut,
    EaseCurve::BounceIn,
    EaseCurve::BounceOut,
    EaseCurve::BounceInOut,
    EaseCurve::BackIn,
    EaseCurve::BackOut,
    EaseCurve::BackInOut,
    EaseCurve::SineIn,
    EaseCurve::SineOut,
    EaseCurve::SineInOut,
    EaseCurve::ExponentialIn,
    EaseCurve::ExponentialOut,
    EaseCurve::ExponentialInOut,
    EaseCurve::ElasticIn,
    EaseCurve::ElasticOut,
    EaseCurve::ElasticInOut,
};

TEST(Easing, EveryCurveMapsZeroToZeroAndOneToOne) {
    for (EaseCurve curve : kCurves) {
        // The ends must hold exactly for parameters other than the default too, or an eased action
        // would finish beside its target.
        for (float parameter : {defaultEaseParameter(curve), 0.45f, 3.7f}) {
            SCOPED_TRACE(testing::Message() << "curve " << int(curve) << " parameter " << parameter);
            EXPECT_EQ(easeValue(curve, 0, parameter), 0);
            EXPECT_EQ(easeValue(curve, 1, parameter), 1);
        }
    }
}

TEST(Easing, MirroredCurveIsTheCurvePlayedBackwards) {
    for (EaseCurve curve : kCurves) {
        float p = defaultEaseParameter(curve);
        for (float t = 0.05f; t < 1; t += 0.1f) {
            SCOPED_TRACE(testing::Message() << "curve " << int(curve) << " t " << t);
            // With parameter 2, In gives 0.25 at 0.5, so its mirror gives 1 - 0.25 = 0.75 there,
            // which is the value of Out.
            EXPECT_NEAR(easeValue(mirrorOf(curve), t, p), 1 - easeValue(curve, 1 - t, p), 1e-5);
        }
    }
}

TEST(Easing, CurvesHaveTheirConventionalShape) {
    EXPECT_FLOAT_EQ(easeValue(EaseCurve::In, 0.5f, 2), 0.25f);
    EXPECT_FLOAT_EQ(easeValue(EaseCurve::Out, 0.5f, 2), 0.75f);
    // The first half is an In curve at half size: 0.5 * (2 * 0.25)^2 = 0.125.
    EXPECT_FLOAT_EQ(easeValue(EaseCurve::InOut, 0.25f, 2), 0.125f);
    EXPECT_FLOAT_EQ(easeValue(EaseCurve::SineInOut, 0.5f, 0), 0.5f);
    // Back and elastic curves leave the range 0 to 1 on purpose, so code that receives eased
    // progress must not assume that range. The bounce curve below stays within it, apart from
    // rounding.
    EXPECT_LT(easeValue(EaseCurve::BackIn, 0.3f, 0), 0);
    EXPECT_GT(easeValue(EaseCurve::BackOut, 0.7f, 0), 1);
    EXPECT_GT(easeValue(EaseCurve::ElasticOut, 0.2f, 0.3f), 1);
    for (float t = 0; t <= 1; t += 0.01f) {
        EXPECT_GE(easeValue(EaseCurve::BounceOut, t, 0), 0);
        EXPECT_LE(easeValue(EaseCurve::BounceOut, t, 0), 1.0f + 1e-6f);
    }
}

struct EaseCase {
    std::string name;
    // A function rather than a finished ease, because each test wraps an inner action of its own.
    std::function<ActionInterval*(ActionInterval*)> wrap;
};

class Eases : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(Eases, EndExactlyWhereTheInnerActionEnds) {
    Node* node = addNode(Point(-4.5f, 8.25f));
    node->runAction(GetParam().wrap(MoveTo::create(1, {37.5f, -12.3f})));
    // Sixty frames add up to the duration, so the action must be finished and removed within them,
    // not one frame later.
    step(60, 1.f / 60);
    EXPECT_EQ(node->getPosition(), Point(37.5f, -12.3f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_P(Eases, ReverseIsTheMirrorOverTheReversedAction) {
    ActionInterval* ease = GetParam().wrap(MoveBy::create(1, {10, 0}));
    auto* reversed = dynamic_cast<ActionEase*>(ease->reverse());
    ASSERT_NE(reversed, nullptr);
    Node* forward = addNode();
    Node* backward = addNode(Point(10, 0));
    // Forward stands at time 0.6, so x = 10 * f(0.6). The reverse starts at 10 and stands at time
    // 0.4, so x = 10 - 10 * (1 - f(0.6)), which is the same place.
    play(ease, forward, 3, 0.2f);
    play(reversed, backward, 2, 0.2f);
    EXPECT_NEAR(forward->getPositionX(), backward->getPositionX(), 1e-4);
    // An ease over a move to an absolute point gives null as its reverse, so a caller has to test
    // the result.
    EXPECT_EQ(GetParam().wrap(MoveTo::create(1, {}))->reverse(), nullptr);
}

// Curves without a parameter ignore it.
template <class E> EaseCase easeCase(const char* name, float parameter = 0) {
    // The parameter is captured by value because the function is called long after easeCase has
    // returned.
    return {name,
            [parameter](ActionInterval* inner) -> ActionInterval* { return E::create(inner, parameter); }};
}

// The last argument takes each test's name from its case, and googletest needs such names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Action, Eases,
    ::testing::Values(easeCase<EaseIn>("EaseIn", 2.5f), easeCase<EaseOut>("EaseOut", 2.5f),
                      easeCase<EaseInOut>("EaseInOut", 3), easeCase<EaseBounceIn>("EaseBounceIn"),
                      easeCase<EaseBounceOut>("EaseBounceOut"), easeCase<EaseBounceInOut>("EaseBounceInOut"),
                      easeCase<EaseBackIn>("EaseBackIn"), easeCase<EaseBackOut>("EaseBackOut"),
                      easeCase<EaseBackInOut>("EaseBackInOut"), easeCase<EaseSineIn>("EaseSineIn"),
                      easeCase<EaseSineOut>("EaseSineOut"), easeCase<EaseSineInOut>("EaseSineInOut"),
                      easeCase<EaseExponentialIn>("EaseExponentialIn"),
                      easeCase<EaseExponentialOut>("EaseExponentialOut"),
                      easeCase<EaseExponentialInOut>("EaseExponentialInOut"),
                      easeCase<EaseElasticIn>("EaseElasticIn", 0.4f),
                      easeCase<EaseElasticOut>("EaseElasticOut", 0.4f),
                      easeCase<EaseElasticInOut>("EaseElasticInOut", 0.4f)),
    [](const auto& info) { return info.param.name; });

class EaseNesting : public ActionTest {};

TEST_F(EaseNesting, EaseOverEaseOverSequenceRunsEveryMemberOnceAndEndsOnTheLast) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(EaseInOut::create(EaseBackInOut::create(Sequence::create(
                                          {MoveTo::create(0.5f, {100, 0}), CallFunc::create([&] { ++calls; }),
                                           MoveTo::create(0.5f, {100, 100})})),
                                      2));
    float lowest = 0;
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        step(1, 1.f / 60);
        // The overshoot is gone by the last frame, so the extremes are collected on the way. The
        // first move runs along x and shows the swing below the start; the last runs along y and
        // shows the swing past the end.
        lowest = std::min(lowest, node->getPositionX());
        highest = std::max(highest, node->getPositionY());
    }
    EXPECT_EQ(node->getPosition(), Point(100, 100));
    // The call sits in the middle of the sequence, which the curve crosses once, as it turns back
    // just near its ends.
    EXPECT_EQ(calls, 1);
    // The back curve swings below the start and past the end of the outer members.
    EXPECT_LT(lowest, 0);
    EXPECT_GT(highest, 100);
}

TEST_F(EaseNesting, NonPositiveParameterTakesTheDefault) {
    // Zero and negative parameters both give way to the curve's default, here 2 and 0.3. A null
    // inner action yields a null ease.
    EXPECT_FLOAT_EQ(EaseIn::create(DelayTime::create(1), 0)->getParameter(), 2);
    EXPECT_FLOAT_EQ(EaseElasticOut::create(DelayTime::create(1), -1)->getParameter(), 0.3f);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
}

} // namespace
} // namespace sw::test
