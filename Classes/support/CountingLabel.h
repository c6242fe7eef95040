#pragma once

#include "actions/ActionInterval.h"

#include <string>

namespace sw {

class Label;

// Counts a label's number from one whole value to another over a duration: the label reads
// prefix + value, the value moving in whole numbers from `from` at the start to exactly `to`
// at the end. On a target that is not a label it does nothing (a content error). Counters and
// result windows start it with run(), so a new count on a label replaces the one running.
class CountingLabel : public ActionInterval {
public:
    // The tag run() gives its counts; a label runs at most one of them.
    static constexpr int kTag = 0x636f756e;

    static CountingLabel* create(float duration, int from, int to, const std::string& prefix = "");
    // Stops the count running on `label`, if any, and starts a new one; null for a null label.
    static CountingLabel* run(Node* label, float duration, int from, int to, const std::string& prefix = "");
    // What the label reads for a value.
    static std::string text(const std::string& prefix, int value);
    // Stops the count running on `label`, if any, and shows `text` at once. A localised
    // label keeps it across language changes too.
    static void show(Label* label, const std::string& text);

    CountingLabel* clone() const override;
    CountingLabel* reverse() const override;
    void startWithTarget(Node* target) override;
    // Eases may pass values outside 0…1; the count stays between its two ends.
    void update(float t) override;

    int getFrom() const { return _from; }
    int getTo() const { return _to; }
    const std::string& getPrefix() const { return _prefix; }
    // The value the label reads now (`from` before the start).
    int getValue() const { return _value; }

private:
    CountingLabel(float duration, int from, int to, std::string prefix);
    void advance(int value);

    int _from;
    int _to;
    std::string _prefix;
    Label* _label = nullptr;
    int _value;
};

} // namespace sw
