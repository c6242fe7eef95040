/*
 * Tracks one touch from began to ended or cancelled and keeps the item beneath it selected.
 * onTouchBegan starts the tracking; the other handlers do nothing without it. The selected item is
 * retained through select until another replaces it, the touch ends or tracking is cancelled,
 * which also happens when the menu leaves the scene.
 */
#include "nodes/Menu.h"

#include "base/RefHelpers.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Touch.h"
#include "nodes/MenuItem.h"

namespace sw {

// The node's own destructor unregisters the listener.
Menu::~Menu() {
    reseat<MenuItem>(_selectedItem, nullptr);
    reseat<TouchListener>(_touchListener, nullptr);
}

Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    return autoreleaseIfInit(menu, menu->initWithItems(items));
}

bool Menu::init() {
    if (!Layer::init()) {
        return false;
    }
    Director* director = Director::getInstance();
    const Size design = director->getDesignResolutionSize();
    // With the anchor ignored, this puts the menu's origin at the centre: (240, 160) for a 480 by
    // 320 design.
    setPosition(design.width / 2, design.height / 2);

    reseat(_touchListener, TouchListener::create());
    _touchListener->setSwallowing(true);
    // The handlers are virtual, so the listener reaches a derived menu's overrides.
    _touchListener->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    _touchListener->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    _touchListener->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    _touchListener->onTouchCancelled = [this](Touch* touch) { onTouchCancelled(touch); };
    director->getEventDispatcher()->addListenerForNode(_touchListener, this);
    return true;
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!init()) {
        return false;
    }
    for (MenuItem* item : items) {
        if (item) {
            addChild(item);
        }
    }
    return true;
}

bool Menu::isVisibleUpTheTree() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::getItemForTouch(const Touch* touch) const {
    const Point local = convertToNodeSpace(touch->getLocation());
    const std::vector<Node*>& children = getChildren();
    // Walks back from the last child, so of two overlapping items the one later in the list wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    reseat(_selectedItem, item);
    if (item) {
        item->selected();
    }
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second touch is refused while one is tracked, so it cannot move the selection.
    if (_tracking || !_enabled || !isVisibleUpTheTree()) {
        return false;
    }
    MenuItem* item = getItemForTouch(touch);
    if (!item) {
        return false;
    }
    _tracking = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!_tracking) {
        return;
    }
    MenuItem* item = getItemForTouch(touch);
    if (item == _selectedItem) {
        return;
    }
    // Comes before select, which may drop the last reference to the old item.
    if (_selectedItem) {
        _selectedItem->unselected();
    }
    // `item` may be null: tracking goes on, and sliding back onto an item selects it again.
    select(item);
}

void Menu::onTouchEnded(Touch* touch) {
    if (!_tracking) {
        return;
    }
    _tracking = false;
    // The activation may remove the item or this menu; both stay alive until it returns.
    retain();
    // Takes over the reference held by _selectedItem, hence the release below. With the field and
    // _tracking already cleared, an onExit caused by the activation finds nothing to cancel.
    MenuItem* item = _selectedItem;
    _selectedItem = nullptr;
    if (item) {
        item->unselected();
        item->activate();
        item->release();
    }
    release();
}

void Menu::onTouchCancelled(Touch* touch) {
    cancelTracking();
}

void Menu::cancelTracking() {
    if (!_tracking) {
        return;
    }
    _tracking = false;
    if (_selectedItem) {
        _selectedItem->unselected();
    }
    reseat<MenuItem>(_selectedItem, nullptr);
}

void Menu::onExit() {
    // A touch that was being tracked will not reach a menu that left the scene.
    cancelTracking();
    Layer::onExit();
}

} // namespace sw
