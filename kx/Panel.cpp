/*
 * Builds a rectangular frame out of nine sprites and rebuilds it whenever the folder or the size
 * changes. Both setters store their value and then call createFrames(), which waits until it has a
 * folder and a size, so they may be called in either order.
 */
#include "Panel.h"

#include "ImageManager.h"
#include "nodes/Sprite.h"

namespace sw {

Panel::Panel() = default;
Panel::~Panel() = default;

Panel::Pointer Panel::create() {
    return makeAndInit<Panel>();
}

Panel::Pointer Panel::create(const std::string& folder) {
    return makeAndInit<Panel>(folder);
}

Panel::Pointer Panel::create(const std::string& folder, const Size& size) {
    return makeAndInit<Panel>(folder, size);
}

bool Panel::init() {
    if (!Node::init()) {
        return false;
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool Panel::init(const std::string& folder) {
    if (!init()) {
        return false;
    }
    setFolder(folder);
    return true;
}

bool Panel::init(const std::string& folder, const Size& size) {
    if (!init(folder)) {
        return false;
    }
    setContentSize(size);
    return true;
}

void Panel::setFolder(const std::string& folder) {
    _folder = folder;
    createFrames();
}

void Panel::setContentSize(const Size& size) {
    Node::setContentSize(size);
    createFrames();
}

void Panel::createFrames() {
    for (IntrusivePtr<Sprite>& frame : _frames) {
        if (frame) {
            frame->removeFromParent(true);
            frame = nullptr;
        }
    }
    // The old sprites are already gone here, so clearing the folder empties the panel.
    if (_folder.empty() || _contentSize.isZero()) {
        return;
    }
    // Each anchor doubles as the position in fractions of the size: {1, 1} pins the top right
    // corner of image 3 to (w, h), which keeps the image inside the panel.
    static const Point kAnchors[9] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                                      {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};
    const float w = _contentSize.width;
    const float h = _contentSize.height;
    for (std::size_t i = 0; i < _frames.size(); ++i) {
        // No separator is added, so the folder must end with its own slash: "box/" gives
        // "box/1.png".
        IntrusivePtr<Sprite> frame = ImageManager::sprite(_folder + std::to_string(i + 1) + ".png");
        frame->setAnchorPoint(kAnchors[i]);
        frame->setPosition(Point(kAnchors[i].x * w, kAnchors[i].y * h));
        addChild(frame);
        _frames[i] = frame;
    }
    // Two opposite corners stand for all four. With w = 200, corners 20 wide and an edge image 40
    // wide, sx is (200 - 40) / 40 = 4.
    const Size corners(_frames[0]->getContentSize().width + _frames[8]->getContentSize().width,
                       _frames[0]->getContentSize().height + _frames[8]->getContentSize().height);
    const float edgeWidth = _frames[1]->getContentSize().width;
    const float edgeHeight = _frames[4]->getContentSize().height;
    // An image that did not load is empty; leave its neighbours unscaled rather than divide by 0.
    const float sx = edgeWidth > 0 ? (w - corners.width) / edgeWidth : 1;
    const float sy = edgeHeight > 0 ? (h - corners.height) / edgeHeight : 1;
    for (std::size_t i : {1, 4, 7}) {
        _frames[i]->setScaleX(sx);
    }
    for (std::size_t i : {3, 4, 5}) {
        _frames[i]->setScaleY(sy);
    }
}

} // namespace sw
