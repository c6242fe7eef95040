/*
 * Runs a touch menu whose items can be pressed, dragged as one sheet, snapped to a grid and laid
 * out in columns. A touch picks an item when it begins, may turn into a drag while it moves, and
 * activates the item if it is released over it. _pressed remembers the item the touch began on,
 * _selected the one shown as pressed now. Scrolling shifts the container's children themselves and
 * records the total in _scrollOffset, so code that places items has to add that offset.
 */
#include "ScrollMenu.h"

#include "actions/EaseActions.h"
#include "actions/MotionActions.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Touch.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

// A touch that travels further than this from where it began is a drag, not a press.
constexpr float kDragThreshold = 25;
constexpr float kSnapDuration = 0.2f;

// A node keeps its own visible flag when an ancestor is hidden, so the whole chain has to be
// checked.
bool isVisibleUpTheTree(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

} // namespace

ScrollMenu::ScrollMenu() = default;
ScrollMenu::~ScrollMenu() = default;

ScrollMenu::Pointer ScrollMenu::create() {
    return makeAndInit<ScrollMenu>();
}

bool ScrollMenu::init() {
    if (!Scissor<Layer>::init()) {
        return false;
    }
    const Size design = Director::getInstance()->getDesignResolutionSize();
    setContentSize(design);
    setScissorRect(Point(), design);
    setScissorEnabled(false);
    setTouchEnabled(true);
    setScrollEnabled(false);
    return true;
}

void ScrollMenu::setTouchEnabled(bool on) {
    _touchEnabled = on;
    if (!on) {
        // The handlers ignore the rest of a touch in progress: let go of what it pressed, or
        // the next touch would find an item still selected.
        unselect(_selected);
        _pressed = nullptr;
        return;
    }
    // Turning touch on again must not add a second listener, or one touch would reach the handlers
    // twice.
    if (_touchListener) {
        return;
    }
    // Registered once and kept (the dispatcher owns it): every handler checks the flag.
    _touchListener = TouchListener::create();
    _touchListener->setSwallowing(true);
    _touchListener->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    _touchListener->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    _touchListener->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    _touchListener->onTouchCancelled = [this](Touch* touch) { onTouchCancelled(touch); };
    Director::getInstance()->getEventDispatcher()->addListenerForNode(_touchListener, this);
}

kxMenuItem::Pointer ScrollMenu::push(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const std::string& font,
                                     const std::string& text, const Callback& callback) {
    kxMenuItem::Pointer item = kxMenuItem::create(normal, selected, disabled, font, text, callback);
    if (item) {
        addItem(item);
    }
    return item;
}

kxMenuItem::Pointer ScrollMenu::push(const std::string& normal, const std::string& selected,
                                     const Callback& callback) {
    return push(normal, selected, "", "", "", callback);
}

kxMenuItem::Pointer ScrollMenu::push(const std::string& normal, const Callback& callback) {
    return push(normal, "", "", "", "", callback);
}

// The raw pointer outlives the temporary smart pointer because addItem() stored a reference in
// _items.
MenuItem* ScrollMenu::pushItem(const std::string& normal, const std::string& selected,
                               const std::string& disabled, const std::string& font,
                               const std::string& text) {
    return push(normal, selected, disabled, font, text, Callback());
}

void ScrollMenu::addItem(kxMenuItem* item) {
    SW_ASSERT(item != nullptr);
    // The child goes into the clipped container. _items holds the items alone, in the order that
    // hit testing and align() use.
    addChild(item);
    _items.emplace_back(item);
}

void ScrollMenu::removeAllItems() {
    for (const IntrusivePtr<kxMenuItem>& item : _items) {
        // This changes the container's child list and not _items, so the loop's iterators stay
        // valid.
        item->removeFromParent(true);
    }
    _items.clear();
    setContentSize(Size());
}

kxMenuItem* ScrollMenu::getItemByName(const std::string& name) {
    for (const IntrusivePtr<kxMenuItem>& item : _items) {
        if (item->getName() == name) {
            return item;
        }
    }
    return nullptr;
}

Node* ScrollMenu::getChildByName(const std::string& name) const {
    if (Node* child = _conteiner->getChildByName(name)) {
        return child;
    }
    // The qualified call bypasses the override in Scissor, which would return the container's
    // children again; here the unclipped ones are wanted.
    for (Node* child : Layer::getChildren()) {
        if (child->getName() == name) {
            return child;
        }
    }
    return nullptr;
}

// Finds the enabled item under the touch. While scrolling is on, items outside the scissor frame
// cannot be hit. The search runs backwards, so of two overlapping items the later added one wins,
// and a disabled item lets the touch through to one beneath it.
kxMenuItem* ScrollMenu::getItemForTouch(const Touch* touch) const {
    const Point point = convertToNodeSpace(touch->getLocation());
    if (_scrollEnabled && !checkTouchInScissorArea(point)) {
        return nullptr;
    }
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        kxMenuItem* item = *it;
        if (item && item->isEnabled() && checkPointInNode(item, point)) {
            return item;
        }
    }
    return nullptr;
}

bool ScrollMenu::onTouchBegan(Touch* touch) {
    const IntrusivePtr<ScrollMenu> keep(this);
    if (!_touchEnabled || !isVisibleUpTheTree(this)) {
        return false;
    }
    _scrolling = false;
    _pressed = getItemForTouch(touch);
    if (_pressed) {
        select(_pressed);
    }
    // A scrolling menu claims any touch inside its frame, even between items, so that a drag can
    // start there; otherwise only a touch on an item is claimed.
    if (_scrollEnabled) {
        return checkTouchInScissorArea(convertToNodeSpace(touch->getLocation()));
    }
    return _pressed != nullptr;
}

void ScrollMenu::onTouchMoved(Touch* touch) {
    const IntrusivePtr<ScrollMenu> keep(this);
    if (!_touchEnabled) {
        return;
    }
    if (_scrollEnabled) {
        // The distance is measured from the start of the touch, so slow drags count too: ten moves
        // of 3 in one direction make 30, which passes 25.
        if (!_scrolling && touch->getStartLocation().distance(touch->getLocation()) > kDragThreshold) {
            _scrolling = true;
            onScrollBegan(touch, Point());
            // The pressed item is the selected one unless the finger already left it.
            unselect(_selected);
            // With nothing pressed, the rest of this touch can neither select nor activate an
            // item, even if it ends over one.
            _pressed = nullptr;
        }
        if (_scrolling) {
            scrollMoved(touch);
        }
    }
    kxMenuItem* item = getItemForTouch(touch);
    if (_selected.ptr() != item) {
        unselect(_selected);
    }
    // Returning to the item the touch began on highlights it again; sliding onto a different item
    // does not select it.
    if (item && !_selected && item == _pressed.ptr()) {
        select(item);
    }
}

void ScrollMenu::onTouchEnded(Touch* touch) {
    // An item's callback may close the screen and drop the last reference to this menu.
    const IntrusivePtr<ScrollMenu> keep(this);
    if (!_touchEnabled) {
        return;
    }
    if (_scrolling) {
        scrollEnded(touch);
    }
    kxMenuItem* item = getItemForTouch(touch);
    if (item && item == _pressed.ptr()) {
        // The release may land without a move first: press it back before activating.
        if (_selected.ptr() != item) {
            unselect(_selected);
            select(item);
        }
        activate(item);
    }
    // Nothing stays pressed once the finger is gone.
    unselect(_selected);
    _pressed = nullptr;
}

// Ends the touch as a release does, snapping a drag to the grid, but activates nothing.
void ScrollMenu::onTouchCancelled(Touch* touch) {
    const IntrusivePtr<ScrollMenu> keep(this);
    if (!_touchEnabled) {
        return;
    }
    if (_scrolling) {
        scrollEnded(touch);
    }
    unselect(_selected);
    _pressed = nullptr;
}

void ScrollMenu::select(kxMenuItem* item) {
    // The condition text is part of the diagnostics; keep its spelling.
    // clang-format off
    SW_ASSERT(_selected == nullptr || _selected.ptr( ) == item);
    // clang-format on
    unselect(_selected);
    _selected = item;
    item->selected();
}

// Null is accepted and just clears the field. _selected is emptied before unselected() runs, so
// code called from there finds no selection.
void ScrollMenu::unselect(kxMenuItem* item) {
    // The item may be the last owner's: keep it until it is released.
    IntrusivePtr<kxMenuItem> keep(item);
    _selected = nullptr;
    if (item) {
        item->unselected();
    }
}

void ScrollMenu::activate(kxMenuItem* item) {
    SW_ASSERT(_selected.ptr() == item && item != nullptr);
    // The item's callback may remove it from the menu, for example through removeAllItems(), so a
    // reference is held until activate() returns.
    IntrusivePtr<kxMenuItem> keep(item);
    unselect(item);
    item->activate();
}

// Clamps a scroll offset so that the content keeps covering the frame. The sign of the grid cell
// tells which way the content grows, and the vertical cell decides whenever vertical scrolling is
// allowed.
Point ScrollMenu::fitPosition(const Point& position) const {
    const Size& s = _frame.size;
    const Size& c = _contentSize;
    bool positive = !_allowScrollByX || _gridSize.width > 0;
    if (_allowScrollByY) {
        positive = _gridSize.height > 0;
    }
    if (positive) {
        // Content growing right or up scrolls through negative offsets: a frame 300 wide over
        // content 1000 wide allows x from -700 to 0. Content smaller than the frame stays at 0.
        return Point(std::min(0.f, std::max(s.width - c.width, position.x)),
                     std::min(0.f, std::max(s.height - c.height, position.y)));
    }
    // With rows growing downwards, y runs from 0 up to the hidden height: a frame 400 high over
    // content 1000 high allows 0 to 600.
    return Point(std::max(0.f, std::min(s.width - c.width, position.x)),
                 std::max(0.f, std::min(c.height - s.height, position.y)));
}

// Rounds an offset to the nearest whole cell on the allowed axes, then clamps it. With cells 100
// wide, -130 gives trunc(1.8) = 1 and so -100, while -160 gives trunc(2.1) = 2 and so -200.
Point ScrollMenu::fitPositionByGrid(const Point& position) const {
    const Size& s = _frame.size;
    const Size& c = _contentSize;
    Point p = position;
    // The far end is exempt, as it need not be a multiple of the cell: with frame 300, content 730
    // and cell 100 the end is -430, which rounding would pull back to -400. Exact comparison works
    // because fitPosition() clamps to this same difference.
    if (_gridSize.width != 0 && _allowScrollByX && p.x != s.width - c.width) {
        p.x = -_gridSize.width * std::trunc(-p.x / _gridSize.width + 0.5f);
    }
    const float farEndY = _gridSize.height < 0 ? -(s.height - c.height) : s.height - c.height;
    if (_gridSize.height != 0 && _allowScrollByY && p.y != farEndY) {
        p.y = -_gridSize.height * std::trunc(-p.y / _gridSize.height + 0.5f);
    }
    return fitPosition(p);
}

void ScrollMenu::scrollMoved(Touch* touch) {
    SW_ASSERT(_scrollEnabled);
    // Only the allowed axes follow the finger, so the offset never drifts along the other.
    const Point movement = touch->getDelta();
    const Point wanted(_allowScrollByX ? movement.x : 0, _allowScrollByY ? movement.y : 0);
    Point position = fitPosition(_scrollOffset + wanted);
    // Children move by what the clamped offset really changed, not by the finger's movement, so
    // they stop at the edge together with it.
    Point delta = position - _scrollOffset;
    if (_lockScroll) {
        delta = Point();
        position = _scrollOffset;
    }
    _scrollOffset = position;
    for (Node* child : _conteiner->getChildren()) {
        child->setPosition(child->getPosition() + delta);
    }
    onScrollMoved(touch, delta);
}

void ScrollMenu::scrollEnded(Touch* touch) {
    SW_ASSERT(_scrollEnabled);
    Point target = fitPositionByGrid(_scrollOffset);
    Point delta = target - _scrollOffset;
    if (_lockScroll) {
        delta = Point();
        target = _scrollOffset;
    }
    moveContent(delta);
    // The callback runs while _scrollOffset still holds the value from before the snap and
    // _scrolling is still set.
    onScrollEnded(touch, delta);
    _scrollOffset = target;
    _scrolling = false;
}

// Shifts the children without touching _scrollOffset, which the callers set to the target at once,
// while running children are still on their way there. Children that are not running are placed
// directly instead of being given an action.
void ScrollMenu::moveContent(const Point& delta) {
    if (delta == Point()) {
        return;
    }
    for (Node* child : _conteiner->getChildren()) {
        if (child->isRunning()) {
            child->runAction(EaseBackOut::create(MoveBy::create(kSnapDuration, delta)));
        } else {
            child->setPosition(child->getPosition() + delta);
        }
    }
}

// Moves by whole cells, with the sign applied to the offset: with cells 100 wide and an offset of
// -200, dx = 1 leads to -100 and dx = -1 to -300, before clamping. The lock flag is not consulted
// here; it holds back finger scrolling.
void ScrollMenu::scroll(int dx, int dy) {
    Point offset = _scrollOffset;
    if (_allowScrollByX && dx != 0) {
        SW_ASSERT(_gridSize.width != 0);
        offset.x += float(dx) * _gridSize.width;
    }
    if (_allowScrollByY && dy != 0) {
        SW_ASSERT(_gridSize.height != 0);
        offset.y += float(dy) * _gridSize.height;
    }
    offset = fitPositionByGrid(offset);
    moveContent(offset - _scrollOffset);
    _scrollOffset = offset;
}

// The lock is a flag, not a counter, so each call must be paired with scrollUnLock() before the
// next one.
void ScrollMenu::scrollLock() {
    SW_ASSERT(_lockScroll == false);
    _lockScroll = true;
}

void ScrollMenu::scrollUnLock() {
    SW_ASSERT(_lockScroll == true);
    _lockScroll = false;
}

void ScrollMenu::align(int columns) {
    // Fewer than one column would divide by zero; one column is the nearest layout.
    columns = std::max(columns, 1);
    if (_gridSize.width == 0 && _gridSize.height == 0) {
        return;
    }
    _alignedColums = columns;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t k = 0; k < _items.size(); ++k) {
        kxMenuItem* item = _items[k];
        const int row = int(k) / columns;
        const int column = int(k) % columns;
        // Items are centred in their cells. With 3 columns and cells of 100 by -80, k = 4 is row
        // 1, column 1, at (150, -120) before the offsets are added. Adding the scroll offset keeps
        // a scrolled menu where it was.
        const Point position = Point(float(column) * _gridSize.width + _gridSize.width / 2,
                                     float(row) * _gridSize.height + _gridSize.height / 2) +
                               _scrollOffset + _alignedStartPosition;
        item->setPosition(position);
        const Size& size = item->getContentSize();
        const Point& anchor = item->getAnchorPoint();
        maxX = std::max(maxX, position.x + size.width * anchor.x);
        minX = std::min(minX, position.x - size.width * anchor.x);
        maxY = std::max(maxY, position.y + size.height * anchor.y);
        minY = std::min(minY, position.y - size.height * anchor.y);
    }
    // The extremes start from 0, so the size always reaches back to the origin: items spanning x
    // from 10 to 290 give a width of 290, not 280.
    setContentSize(Size(std::fabs(minX - maxX), std::fabs(minY - maxY)));
}

} // namespace sw
