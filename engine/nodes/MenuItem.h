#pragma once

#include "nodes/Node.h"

#include <functional>

namespace sw {

// A touchable item of a Menu. The menu selects it while a touch rests on it and activates it
// when the touch ends there; activation calls the callback with the item as sender, only
// while the item is enabled. The anchor defaults to the centre.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create();
    static MenuItem* create(const Callback& callback);
    bool initWithCallback(const Callback& callback);

    virtual void setCallback(const Callback& callback) { _callback = callback; }
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // The touchable area in the parent's (the menu's) space: the position minus content size
    // × anchor, with the content size (scale and rotation are not taken into account).
    virtual Rect rect() const;

protected:
    MenuItem();

    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

} // namespace sw
