#pragma once

#include "nodes/Layer.h"

#include <vector>

namespace sw {

class MenuItem;
class Touch;
class TouchListener;

// Holds menu items as children and drives them with one touch at a time (a swallowing
// listener with scene-graph priority). Like a layer it ignores its anchor and its content
// size is the design size. Its default position is the centre of the design area, so items
// placed around (0, 0) sit around the middle of the screen; a menu meant to start at the
// lower-left corner sets (0, 0) itself.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);

    // A disabled menu claims no touch.
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The item under the touch being tracked, if any.
    MenuItem* getSelectedItem() const { return _selectedItem; }
    TouchListener* getTouchListener() const { return _touchListener; }

    // Began: claimed only while enabled and visible up the tree, when an item is under the
    // touch (it gets selected). Moved: selection follows the touch from item to item. Ended:
    // the item is unselected, then activated. Cancelled: unselected.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    void onExit() override;

    ~Menu() override;

protected:
    Menu() = default;

    // The topmost visible, enabled item whose rect() holds the touch in this node's space.
    MenuItem* getItemForTouch(const Touch* touch) const;
    void select(MenuItem* item);
    void cancelTracking();
    bool isVisibleUpTheTree() const;

    TouchListener* _touchListener = nullptr; // retained
    MenuItem* _selectedItem = nullptr;       // retained while a touch is tracked
    bool _tracking = false;
    bool _enabled = true;
};

} // namespace sw
