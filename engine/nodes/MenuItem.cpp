#include "nodes/MenuItem.h"

#include "base/RefHelpers.h"

namespace sw {

MenuItem::MenuItem() {
    _anchorPoint = Point(0.5f, 0.5f);
}

MenuItem* MenuItem::create() {
    return create(Callback());
}

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    return autoreleaseIfInit(item, item->initWithCallback(callback));
}

bool MenuItem::initWithCallback(const Callback& callback) {
    if (!init()) {
        return false;
    }
    // Not through the virtual setter: derived items install their own handler after init.
    _callback = callback;
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) {
        return;
    }
    // The callback may remove this item from the menu; keep it alive until it returns.
    retain();
    Callback callback = _callback;
    callback(this);
    release();
}

Rect MenuItem::rect() const {
    return Rect(_position.x - _contentSize.width * _anchorPoint.x,
                _position.y - _contentSize.height * _anchorPoint.y, _contentSize.width, _contentSize.height);
}

} // namespace sw
