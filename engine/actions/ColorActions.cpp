/*
 * Computes each colour, opacity or visibility from the value captured at start and the progress t,
 * not from the previous frame, so rounding errors do not add up. startWithTarget() must therefore
 * run before update(), as it sets both the captured value and the target. Blink also overrides
 * stop(), because its last update need not leave the target as it was found.
 */
#include "actions/ColorActions.h"

#include "base/RefHelpers.h"
#include "nodes/Node.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

// Halves round away from zero, so 127.5 gives 128; the clamp comes before the narrowing, which
// would otherwise wrap 300 to 44.
uint8_t channel(float value) {
    return uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

uint8_t blend(uint8_t from, uint8_t to, float t) {
    return channel(std::lerp(float(from), float(to), t));
}

// From 200 with a delta of 100, t = 0.5 gives 250 and t = 1 is held at 255.
uint8_t shift(uint8_t from, int16_t delta, float t) {
    return channel(float(from) + float(delta) * t);
}

} // namespace

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float t) {
    _target->setOpacity(blend(_start, _end, t));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration, 255));
}

ActionInterval* FadeIn::reverse() const {
    return FadeOut::create(getDuration());
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration, 0));
}

ActionInterval* FadeOut::reverse() const {
    return FadeIn::create(getDuration());
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return autoreleased(new TintTo(duration, Color3B(red, green, blue)));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getColor();
}

void TintTo::update(float t) {
    _target->setColor(
        Color3B(blend(_start.r, _end.r, t), blend(_start.g, _end.g, t), blend(_start.b, _end.b, t)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return autoreleased(new TintBy(duration, deltaRed, deltaGreen, deltaBlue));
}

TintBy* TintBy::reverse() const {
    return create(getDuration(), int16_t(-_deltaR), int16_t(-_deltaG), int16_t(-_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getColor();
}

void TintBy::update(float t) {
    _target->setColor(
        Color3B(shift(_start.r, _deltaR, t), shift(_start.g, _deltaG, t), shift(_start.b, _deltaB, t)));
}

Blink* Blink::create(float duration, int times) {
    return autoreleased(new Blink(duration, times));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::stop() {
    // The visibility goes back before the base class clears the target; the check makes a second
    // stop() harmless.
    if (_target) {
        _target->setVisible(_originalVisible);
    }
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (_times <= 0) {
        return;
    }
    float slice = 1.0f / float(_times);
    // Each slice starts hidden and ends visible: with 2 blinks a slice is 0.5, so t = 0.2 hides
    // and t = 0.3 shows.
    _target->setVisible(std::fmod(t, slice) > slice / 2);
}

} // namespace sw
