/*
 * Shows one of up to three child nodes according to the item's state. Images given as files or as
 * nodes pass through initWithImages and the setters into replaceImage, which swaps the child. A
 * swap and each state change end in updateImagesVisibility, which hides the other images. The
 * state changes call the base class first, because the choice reads _selected and _enabled.
 */
#include "nodes/MenuItemImage.h"

#include "base/RefHelpers.h"
#include "nodes/Sprite.h"

namespace sw {

namespace {

// An empty name asks for no image and is fine; a name that does not load fails.
bool loadImage(const std::string& file, Node*& out) {
    out = nullptr;
    if (file.empty()) {
        return true;
    }
    out = Sprite::create(file);
    return out != nullptr;
}

} // namespace

MenuItemImage* MenuItemImage::create() {
    return createWithImages(nullptr, nullptr, nullptr, Callback());
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const Callback& callback) {
    return create(normal, selected, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const Callback& callback) {
    auto* item = new MenuItemImage();
    return autoreleaseIfInit(item, item->initWithFiles(normal, selected, disabled, callback));
}

MenuItemImage* MenuItemImage::createWithImages(Node* normal, Node* selected, Node* disabled,
                                               const Callback& callback) {
    auto* item = new MenuItemImage();
    return autoreleaseIfInit(item, item->initWithImages(normal, selected, disabled, callback));
}

bool MenuItemImage::initWithFiles(const std::string& normal, const std::string& selected,
                                  const std::string& disabled, const Callback& callback) {
    Node* images[3];
    // Stops at the first name that fails; the array entries after it stay unset and are not read.
    if (!loadImage(normal, images[0]) || !loadImage(selected, images[1]) || !loadImage(disabled, images[2])) {
        return false;
    }
    return initWithImages(images[0], images[1], images[2], callback);
}

bool MenuItemImage::initWithImages(Node* normal, Node* selected, Node* disabled, const Callback& callback) {
    if (!initWithCallback(callback)) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemImage::replaceImage(Node*& slot, Node* image) {
    // Without this check, setting the current image again would end with it removed from the item.
    if (slot == image) {
        return;
    }
    if (image) {
        addChild(image);
        // Lines the image's lower-left corner up with the item's, where the content size taken
        // from the normal image starts.
        image->setAnchorPoint(Point());
        image->setPosition(Point());
    }
    if (slot) {
        removeChild(slot, true);
    }
    // The slot must hold the new image before the visibility update, which reads the three fields.
    slot = image;
    updateImagesVisibility();
}

void MenuItemImage::setNormalImage(Node* image) {
    replaceImage(_normalImage, image);
    // Only the normal image sets the size, and with it the touch area from rect(); a null image
    // leaves the old size.
    if (image) {
        setContentSize(image->getContentSize());
    }
}

void MenuItemImage::setSelectedImage(Node* image) {
    replaceImage(_selectedImage, image);
}

void MenuItemImage::setDisabledImage(Node* image) {
    replaceImage(_disabledImage, image);
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemImage::updateImagesVisibility() {
    // The normal image is the fallback: a disabled item without a disabled image shows it, even
    // while selected. If it is missing as well, the images that exist are hidden.
    Node* shown = _normalImage;
    if (!_enabled && _disabledImage) {
        shown = _disabledImage;
    } else if (_enabled && _selected && _selectedImage) {
        shown = _selectedImage;
    }
    for (Node* image : {_normalImage, _selectedImage, _disabledImage}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

} // namespace sw
