#pragma once

#include "actions/ActionInterval.h"
#include "actions/Easing.h"

namespace sw {

// Wraps an interval action (a sequence or another ease included) and bends its time.
// Subclass it with a curve of your own by overriding ease(), clone() and reverse().
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return _inner; }

protected:
    explicit ActionEase(ActionInterval* inner);
    virtual float ease(float t) const = 0;

    ActionInterval* _inner;
};

// The eases with the conventional curves of Easing.h. The reverse is the mirrored curve over
// the reversed inner action.
template <EaseCurve Curve> class Ease final : public ActionEase {
public:
    // Null when the action is null. A parameter (rate or period) that is not positive takes
    // the curve's default.
    static Ease* create(ActionInterval* action, float parameter = defaultEaseParameter(Curve));

    Ease* clone() const override;
    // Null when the inner action has no reverse.
    ActionEase* reverse() const override;

    float getParameter() const { return _parameter; }

protected:
    float ease(float t) const override { return easeValue(Curve, t, _parameter); }

private:
    Ease(ActionInterval* inner, float parameter);

    float _parameter;
};

using EaseIn = Ease<EaseCurve::In>;
using EaseOut = Ease<EaseCurve::Out>;
using EaseInOut = Ease<EaseCurve::InOut>;
using EaseBounceIn = Ease<EaseCurve::BounceIn>;
using EaseBounceOut = Ease<EaseCurve::BounceOut>;
using EaseBounceInOut = Ease<EaseCurve::BounceInOut>;
using EaseBackIn = Ease<EaseCurve::BackIn>;
using EaseBackOut = Ease<EaseCurve::BackOut>;
using EaseBackInOut = Ease<EaseCurve::BackInOut>;
using EaseSineIn = Ease<EaseCurve::SineIn>;
using EaseSineOut = Ease<EaseCurve::SineOut>;
using EaseSineInOut = Ease<EaseCurve::SineInOut>;
using EaseExponentialIn = Ease<EaseCurve::ExponentialIn>;
using EaseExponentialOut = Ease<EaseCurve::ExponentialOut>;
using EaseExponentialInOut = Ease<EaseCurve::ExponentialInOut>;
using EaseElasticIn = Ease<EaseCurve::ElasticIn>;
using EaseElasticOut = Ease<EaseCurve::ElasticOut>;
using EaseElasticInOut = Ease<EaseCurve::ElasticInOut>;

extern template class Ease<EaseCurve::In>;
extern template class Ease<EaseCurve::Out>;
extern template class Ease<EaseCurve::InOut>;
extern template class Ease<EaseCurve::BounceIn>;
extern template class Ease<EaseCurve::BounceOut>;
extern template class Ease<EaseCurve::BounceInOut>;
extern template class Ease<EaseCurve::BackIn>;
extern template class Ease<EaseCurve::BackOut>;
extern template class Ease<EaseCurve::BackInOut>;
extern template class Ease<EaseCurve::SineIn>;
extern template class Ease<EaseCurve::SineOut>;
extern template class Ease<EaseCurve::SineInOut>;
extern template class Ease<EaseCurve::ExponentialIn>;
extern template class Ease<EaseCurve::ExponentialOut>;
extern template class Ease<EaseCurve::ExponentialInOut>;
extern template class Ease<EaseCurve::ElasticIn>;
extern template class Ease<EaseCurve::ElasticOut>;
extern template class Ease<EaseCurve::ElasticInOut>;

} // namespace sw
