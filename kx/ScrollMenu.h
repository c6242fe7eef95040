#pragma once

#include "IntrusivePtr.h"
#include "MenuItem.h"
#include "Scissor.h"
#include "loadxml/xmlNodeKinds.h"
#include "nodes/Layer.h"

#include <string>
#include <vector>

namespace sw {

class Touch;
class TouchListener;

// The framework's menu of kxMenuItems: its own one-touch handling (a press becomes a drag
// past 25 points), clipping of its items to the scissor frame, scrolling by dragging with
// snapping to the grid, stepping by cells, and alignment of the items in columns.
class ScrollMenu : public Scissor<Layer>, public ScrollMenuProperties {
public:
    using Pointer = IntrusivePtr<ScrollMenu>;
    using Callback = kxMenuItem::Callback;

    static Pointer create();
    // Content size and frame take the design size; clipping off, touches on, scrolling off.
    bool init() override;
    ScrollMenu();
    ~ScrollMenu() override;

    kxMenuItem::Pointer push(const std::string& normal, const std::string& selected,
                             const std::string& disabled, const std::string& font, const std::string& text,
                             const Callback& callback);
    kxMenuItem::Pointer push(const std::string& normal, const std::string& selected,
                             const Callback& callback);
    kxMenuItem::Pointer push(const std::string& normal, const Callback& callback);
    void addItem(kxMenuItem* item);
    // Removes the items with clean-up; the scroll offset stays.
    void removeAllItems();
    std::size_t getItemsCount() const { return _items.size(); }
    // Null past the last item.
    kxMenuItem* getItem(std::size_t index) const {
        return index < _items.size() ? _items[index].ptr() : nullptr;
    }
    kxMenuItem* getItemByName(const std::string& name) override;
    // The clipped children first, then the unclipped ones.
    Node* getChildByName(const std::string& name) const;

    // Places the items row by row, `columns` to a row (at least 1), and takes their extent as
    // the content size. Nothing without a grid.
    void align(int columns) override;
    // By whole grid cells along the allowed axes, then snapped and clamped.
    void scroll(int dx, int dy);
    void scrollLock();
    void scrollUnLock();
    bool isScrollLocked() const { return _lockScroll; }
    const Point& getScrollOffset() const { return _scrollOffset; }

    void setEnabled(bool on) override { setTouchEnabled(on); }
    bool isEnabled() const { return _touchEnabled; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setScrollEnabled(bool on) override { _scrollEnabled = on; }
    bool isScrollEnabled() const { return _scrollEnabled; }

    int getAlignedColums() const override { return _alignedColums; }
    void setAlignedColums(int columns) override { _alignedColums = columns; }
    virtual bool getAllowScrollByX() const { return _allowScrollByX; }
    void setAllowScrollByX(bool on) override { _allowScrollByX = on; }
    virtual bool getAllowScrollByY() const { return _allowScrollByY; }
    void setAllowScrollByY(bool on) override { _allowScrollByY = on; }
    virtual const Size& getGrisSize() const { return _gridSize; }
    void setGrisSize(const Size& size) override { _gridSize = size; }
    virtual const Point& getAlignedStartPosition() const { return _alignedStartPosition; }
    void setAlignedStartPosition(const Point& position) override { _alignedStartPosition = position; }

    using Scissor<Layer>::setScissorRect;
    void setScissorRect(const Rect& rect) override { Scissor<Layer>::setScissorRect(rect); }
    void setScissorEnabled(bool on) override { Scissor<Layer>::setScissorEnabled(on); }
    using Scissor<Layer>::addChildNotScissor;
    void addChildNotScissor(Node* child, int localZOrder) override {
        Scissor<Layer>::addChildNotScissor(child, localZOrder);
    }
    MenuItem* pushItem(const std::string& normal, const std::string& selected, const std::string& disabled,
                       const std::string& font, const std::string& text) override;

protected:
    // Hooks for derived menus; `delta` is how far the content moved.
    virtual void onScrollBegan(Touch* touch, const Point& delta) {}
    virtual void onScrollMoved(Touch* touch, const Point& delta) {}
    virtual void onScrollEnded(Touch* touch, const Point& delta) {}

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);

    kxMenuItem* getItemForTouch(const Touch* touch) const;
    void select(kxMenuItem* item);
    void unselect(kxMenuItem* item);
    void activate(kxMenuItem* item);

    Point fitPosition(const Point& position) const;
    Point fitPositionByGrid(const Point& position) const;
    void scrollMoved(Touch* touch);
    void scrollEnded(Touch* touch);
    // Moves every clipped child by `delta`, with a short eased move where it runs.
    void moveContent(const Point& delta);

    bool _touchEnabled = false;
    bool _scrollEnabled = false;
    IntrusivePtr<kxMenuItem> _selected;
    IntrusivePtr<kxMenuItem> _pressed;
    std::vector<IntrusivePtr<kxMenuItem>> _items;
    bool _scrolling = false;
    bool _lockScroll = false;
    Point _scrollOffset;
    int _alignedColums = 99999;
    bool _allowScrollByX = true;
    bool _allowScrollByY = true;
    Size _gridSize;
    Point _alignedStartPosition;
    TouchListener* _touchListener = nullptr;
};

} // namespace sw
