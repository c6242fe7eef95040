#pragma once

#include <string>

namespace sw {

class MenuItem;
class Node;
struct Point;
struct Rect;
struct Size;
struct Strech;

// The framework's node kinds, as the property table and the loader see them. The classes
// (the menu item, the localized text, the scroll menu, the panel) implement these, so the
// dispatcher finds them by a cross-cast and needs none of their headers. What the engine's
// own classes already offer (a menu item's callback and enabled flag, a label's string,
// font, width and alignment) goes through the engine classes instead.

class MenuItemProperties {
public:
    virtual ~MenuItemProperties() = default;

    virtual void setImageNormal(const std::string& path) = 0;
    virtual void setImageSelected(const std::string& path) = 0;
    virtual void setImageDisabled(const std::string& path) = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void setFont(const std::string& path) = 0;
    virtual void setSystemFontName(const std::string& file) = 0;
    virtual void setSystemFontSize(int size) = 0;
    virtual void setSound(const std::string& name) = 0;
    virtual void useScaleEffect(bool on) = 0;
    virtual void setDelayOnActivate(float seconds) = 0;
};

// Implemented by a label (the engine's Label shows the string and holds the font, width and
// alignment).
class TextProperties {
public:
    virtual ~TextProperties() = default;

    // The text as written, before macros and translation, for translating it again later.
    virtual void setSourceString(const std::string& text) = 0;
    // Kept and applied again after every change of the text.
    virtual void setStrech(const Strech& strech) = 0;
    virtual void setTTFFontName(const std::string& file) = 0;
    virtual void setTTFFontSize(int size) = 0;
    // Whether the text is translated again when the language changes.
    virtual void useLocation(bool on) = 0;
};

class ScrollMenuProperties {
public:
    virtual ~ScrollMenuProperties() = default;

    virtual void setEnabled(bool on) = 0;
    virtual int getAlignedColums() const = 0;
    virtual void setAlignedColums(int columns) = 0;
    virtual void setAlignedStartPosition(const Point& position) = 0;
    virtual void setGrisSize(const Size& size) = 0;
    virtual void setScissorRect(const Rect& rect) = 0;
    virtual void setScissorEnabled(bool on) = 0;
    virtual void setScrollEnabled(bool on) = 0;
    virtual void setAllowScrollByX(bool on) = 0;
    virtual void setAllowScrollByY(bool on) = 0;

    // For the "items" element: the item of that node name or null, and a new item (owned by
    // the menu, without a callback) from the images, font and text; null when none was made.
    virtual MenuItem* getItemByName(const std::string& name) = 0;
    virtual MenuItem* pushItem(const std::string& normal, const std::string& selected,
                               const std::string& disabled, const std::string& font,
                               const std::string& text) = 0;
    virtual void align(int columns) = 0;
    // For the "children_nonscissor" element: a child outside the clipping area.
    virtual void addChildNotScissor(Node* child, int localZOrder) = 0;
};

class PanelProperties {
public:
    virtual ~PanelProperties() = default;

    virtual void setFolder(const std::string& folder) = 0;
};

} // namespace sw
