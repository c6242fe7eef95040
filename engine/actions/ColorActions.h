#pragma once

#include "actions/ActionInterval.h"
#include "base/Color.h"

#include <cstdint>

namespace sw {

// Opacity, colour and visibility over time. Values are rounded to whole steps and kept
// within 0..255 when an ease overshoots.

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override { return create(getDuration(), _end); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), _end(opacity) {}

private:
    uint8_t _end;
    uint8_t _start = 255;
};

// From the current opacity to 255; reversed by FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override { return create(getDuration()); }
    ActionInterval* reverse() const override;

private:
    using FadeTo::FadeTo;
};

// From the current opacity to 0; reversed by FadeIn.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return create(getDuration()); }
    ActionInterval* reverse() const override;

private:
    using FadeTo::FadeTo;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    TintTo* clone() const override { return create(getDuration(), _end.r, _end.g, _end.b); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float duration, const Color3B& color) : ActionInterval(duration), _end(color) {}
    Color3B _end;
    Color3B _start;
};

// Adds signed amounts to the colour channels.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override { return create(getDuration(), _deltaR, _deltaG, _deltaB); }
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintBy(float duration, int16_t r, int16_t g, int16_t b)
        : ActionInterval(duration), _deltaR(r), _deltaG(g), _deltaB(b) {}
    int16_t _deltaR;
    int16_t _deltaG;
    int16_t _deltaB;
    Color3B _start;
};

// Hides and shows the target `times` times over the duration; when stopped (at the end
// or earlier) the target gets back the visibility it had at the start.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    Blink* clone() const override { return create(getDuration(), _times); }
    Blink* reverse() const override { return create(getDuration(), _times); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Blink(float duration, int times) : ActionInterval(duration), _times(times) {}
    int _times;
    bool _originalVisible = true;
};

} // namespace sw
