#pragma once

#include "nodes/MenuItem.h"

#include <string>

namespace sw {

// A menu item shown by up to three image nodes (its children): the selected image while
// selected and the disabled image while disabled, when they exist, the normal image
// otherwise. The content size follows the normal image. Images are placed with their
// lower-left corner at the item's origin.
class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create();
    // Image files; an empty name means no image of that kind. Null when a named file does
    // not load.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const Callback& callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, const Callback& callback);
    static MenuItemImage* createWithImages(Node* normal, Node* selected, Node* disabled,
                                           const Callback& callback);

    bool initWithImages(Node* normal, Node* selected, Node* disabled, const Callback& callback);
    bool initWithFiles(const std::string& normal, const std::string& selected, const std::string& disabled,
                       const Callback& callback);

    // Replacing an image removes the old one (with cleanup); null removes it.
    virtual void setNormalImage(Node* image);
    virtual void setSelectedImage(Node* image);
    virtual void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemImage() = default;

    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    // Children of this item while set.
    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

} // namespace sw
