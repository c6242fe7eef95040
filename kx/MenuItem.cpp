/*
 * Builds a button out of image paths, a text and a font, and turns the engine's press, release and
 * click calls into sounds, effects, callbacks and named event lists. The image, text and font
 * setters ignore an unchanged value; otherwise they store it and bring the sprites or labels up to
 * date through setImage() or buildText(), so they can come in different orders. A click enters by
 * the handler that setCallback() installs on the base class and runs through click(). Press and
 * release come in through selected() and unselected(), where an event list of the same name takes
 * the place of the built-in scale effect.
 */
#include "MenuItem.h"

#include "AudioEngine.h"

#include "ImageManager.h"
#include "actions/DelayTime.h"
#include "actions/EaseActions.h"
#include "actions/InstantActions.h"
#include "actions/Sequence.h"
#include "actions/TransformActions.h"
#include "common.h"
#include "loadxml/xmlHooks.h"
#include "loadxml/xmlLoader.h"
#include "nodes/Sprite.h"
#include "system/AudioPlayer.h"

#include <vector>

namespace sw {

namespace {

// Shared by the press and the release effect, so that runScale() can find and stop whichever of
// them is still running on an image.
constexpr int kScaleActionTag = 291;

// The text as a label shows it; the same expansion a localized text applies again when the
// language changes.
std::string translated(const std::string& text) {
    // Macros are expanded twice: first so that they can form part of the key to translate, then
    // again for those that the translation itself contains.
    return xmlLoader::macros::parse(xmlLoader::translate(xmlLoader::macros::parse(text)));
}

// Through the sound service, so a click obeys the sound switch and plays once per frame.
void playClickSound(const std::string& name) {
    AudioEngine::shared().playEffect2(name);
}

} // namespace

kxMenuItem::kxMenuItem() = default;
kxMenuItem::~kxMenuItem() = default;

kxMenuItem::Pointer kxMenuItem::create() {
    return create("", "", "", "", "", Callback());
}

kxMenuItem::Pointer kxMenuItem::create(const std::string& normal, const Callback& callback) {
    return create(normal, "", "", "", "", callback);
}

kxMenuItem::Pointer kxMenuItem::create(const std::string& normal, const std::string& selected,
                                       const Callback& callback) {
    return create(normal, selected, "", "", "", callback);
}

kxMenuItem::Pointer kxMenuItem::create(const std::string& normal, const std::string& selected,
                                       const std::string& disabled, const Callback& callback) {
    return create(normal, selected, disabled, "", "", callback);
}

kxMenuItem::Pointer kxMenuItem::create(const std::string& normal, const std::string& selected,
                                       const std::string& disabled, const std::string& font,
                                       const std::string& text, const Callback& callback) {
    Pointer item = make_intrusive<kxMenuItem>();
    if (!item->initWithNormalImage(normal, selected, disabled, font, text, callback)) {
        return nullptr;
    }
    return item;
}

bool kxMenuItem::initWithNormalImage(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const std::string& font,
                                     const std::string& text, const Callback& callback) {
    // The base starts without images; the setters below create them from the paths, which also
    // records each path for later comparison.
    if (!initWithImages(nullptr, nullptr, nullptr, callback)) {
        return false;
    }
    // Puts click() between the engine and the callback. The base was just handed the bare
    // callback, which by itself would bring no sound, delay or "activated" list.
    setCallback(callback);
    NodeExt::init();
    // Colour and opacity are passed down in steps: from the item here, from the images in
    // locateImages(), from the labels in buildText(). A step left out would stop a fade of the
    // button at that level.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setImageNormal(normal);
    setImageSelected(selected);
    setImageDisabled(disabled);
    setFont(font);
    setText(text);
    return true;
}

bool kxMenuItem::setProperty(int id, const std::string& value) {
    if (id == xmlLoader::kText) {
        setText(value);
        return true;
    }
    return NodeExt::setProperty(id, value);
}

bool kxMenuItem::setProperty(const std::string& name, const std::string& value) {
    if (name == "onselected") {
        // The description is resolved once, here; selected() then calls the result at each press.
        setCallbackOnSelected(xmlLoader::get_callback_by_description(value));
        return true;
    }
    return NodeExt::setProperty(name, value);
}

void kxMenuItem::setImageNormal(const std::string& path) {
    setImage(Look::Normal, path);
}

void kxMenuItem::setImageSelected(const std::string& path) {
    setImage(Look::Selected, path);
}

void kxMenuItem::setImageDisabled(const std::string& path) {
    setImage(Look::Disabled, path);
}

Node* kxMenuItem::image(Look look) const {
    switch (look) {
    case Look::Normal:
        return getNormalImage();
    case Look::Selected:
        return getSelectedImage();
    case Look::Disabled:
        break;
    }
    return getDisabledImage();
}

// Returns the slot itself, not a copy of the pointer, because setImage() clears it and buildText()
// fills it through this reference.
IntrusivePtr<Text>& kxMenuItem::label(Look look) {
    switch (look) {
    case Look::Normal:
        return _labelNormal;
    case Look::Selected:
        return _labelSelected;
    case Look::Disabled:
        break;
    }
    return _labelDisabled;
}

void kxMenuItem::setImage(Look look, const std::string& path) {
    // Indexed by the value of Look, so the order must match the enum. A node path can address an
    // image by this name, and its label by "text".
    static const char* const kNames[] = {"normal", "selected", "disabled"};
    std::string& stored = look == Look::Normal     ? _imageNormal
                          : look == Look::Selected ? _imageSelected
                                                   : _imageDisabled;
    if (path == stored) {
        return;
    }
    // Stored before loading, so a path that yields no sprite is remembered too, and setting it
    // again returns early above.
    stored = path;
    IntrusivePtr<Sprite> sprite = path.empty() ? nullptr : ImageManager::sprite(path);
    Node* old = image(look);
    if (old && sprite) {
        // The label (and whatever else hangs on the image) moves to the new image.
        std::vector<IntrusivePtr<Node>> children(old->getChildren().begin(), old->getChildren().end());
        for (const IntrusivePtr<Node>& child : children) {
            child->removeFromParent(false);
            sprite->addChild(child);
        }
    } else if (!sprite) {
        // A label goes with its image. With the slot empty, the next image for this look gets a
        // fresh label from buildText().
        label(look) = nullptr;
    }
    if (sprite) {
        sprite->setName(kNames[int(look)]);
    }
    switch (look) {
    case Look::Normal:
        setNormalImage(sprite);
        break;
    case Look::Selected:
        setSelectedImage(sprite);
        break;
    case Look::Disabled:
        setDisabledImage(sprite);
        break;
    }
    // A label found here implies a sprite, since the branch above clears the slot when there is
    // none. On an image of 200 by 60 the label moves to (100, 30).
    if (Text* text = label(look)) {
        text->setPosition(Point(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2));
    }
    // All three looks are placed again, not just the changed one, because a new normal image moves
    // the centre the others share.
    locateImages();
    // An image that comes after the text still gets its label.
    if (sprite && !label(look) && !_text.empty()) {
        buildText();
    }
}

void kxMenuItem::locateImages() {
    Node* normal = getNormalImage();
    if (!normal) {
        return;
    }
    // With a normal image of 200 by 60 and a selected one of 220 by 70, both have their middle at
    // (100, 30), so the picture does not jump on a press and the scale effect shrinks towards the
    // middle. Without a normal image there is no reference, and the others stay where they are.
    const Point centre(normal->getContentSize().width / 2, normal->getContentSize().height / 2);
    for (Look look : {Look::Normal, Look::Selected, Look::Disabled}) {
        if (Node* node = image(look)) {
            node->setAnchorPoint(Point(0.5f, 0.5f));
            node->setPosition(centre);
            node->setCascadeColorEnabled(true);
            node->setCascadeOpacityEnabled(true);
        }
    }
}

void kxMenuItem::setText(const std::string& text) {
    if (text == _text) {
        return;
    }
    _text = text;
    buildText();
}

void kxMenuItem::setFont(const std::string& path) {
    if (path == _font) {
        return;
    }
    _font = path;
    buildText();
}

void kxMenuItem::setSystemFontName(const std::string& file) {
    if (file == _systemFont) {
        return;
    }
    _systemFont = file;
    buildText();
}

void kxMenuItem::setSystemFontSize(int size) {
    if (size == _systemFontSize) {
        return;
    }
    _systemFontSize = size;
    buildText();
}

// Can run again at each change: labels that exist are reused, missing ones are created, and looks
// without an image are passed over. An empty text still creates labels, hidden by the last loop.
void kxMenuItem::buildText() {
    const std::string shown = translated(_text);
    for (Look look : {Look::Normal, Look::Selected, Look::Disabled}) {
        Node* node = image(look);
        if (!node) {
            continue;
        }
        const Size size = node->getContentSize();
        IntrusivePtr<Text>& text = label(look);
        if (!text) {
            text = Text::create();
            node->addChild(text);
            text->setName("text");
            text->setCascadeColorEnabled(true);
            text->setCascadeOpacityEnabled(true);
        }
        // Only a label without a fitting box gets the default one, so a box set from outside
        // survives. An image of 200 by 50 gives a box of 140 by 40; by the Min rule in
        // strechNode(), a text of 280 by 40 would be scaled by min(0.5, 1) = 0.5.
        if (text->getStrech().empty()) {
            Strech strech;
            strech.mode = Strech::Mode::Min;
            strech.size = Size(size.width * 0.7f, size.height * 0.8f);
            text->setStrech(strech);
        }
        // The bitmap font wins over the system font. The system font needs both name and size,
        // which arrive through separate setters, so after the first of them the label keeps the
        // font it has.
        if (!_font.empty()) {
            text->setBMFontFilePath(_font, Point());
        } else if (!_systemFont.empty() && _systemFontSize != -1) {
            text->setTTFConfig(TTFConfig{_systemFont, float(_systemFontSize)});
        }
        // A position of exactly (0, 0) counts as not yet placed; a label that was moved elsewhere
        // keeps its place.
        if (text->getPosition() == Point()) {
            text->setPosition(Point(size.width / 2, size.height / 2));
        }
        text->setSourceString(_text);
        text->setString(shown);
    }
    // Goes by labels rather than images, so a label handed in through a setter for a look without
    // an image is shown or hidden as well.
    for (Look look : {Look::Normal, Look::Selected, Look::Disabled}) {
        if (Text* text = label(look)) {
            text->setVisible(!_text.empty());
        }
    }
}

void kxMenuItem::setCallback(const Callback& callback) {
    _onActivated = callback;
    // Installed even for an empty callback, so such a button still plays its sound and runs its
    // "activated" list. The bare this adds no reference, so the item does not keep itself alive.
    MenuItemImage::setCallback([this](Ref* sender) { click(sender); });
}

Rect kxMenuItem::rect() const {
    const Node* normal = getNormalImage();
    const Size size = normal ? normal->getContentSize() : _contentSize;
    const Point anchor = normal ? normal->getAnchorPoint() : _anchorPoint;
    // At position (300, 100), a normal image of 200 by 60 anchored at its middle gives a box from
    // (200, 70), 200 wide and 60 high.
    return Rect(_position.x - size.width * anchor.x, _position.y - size.height * anchor.y, size.width,
                size.height);
}

// Scales the normal and selected images together, so that the one shown after a press or release
// is already at the matching size.
void kxMenuItem::runScale(float scale, float duration) {
    Action* action = nullptr;
    for (Node* node : {getNormalImage(), getSelectedImage()}) {
        if (!node) {
            continue;
        }
        // A running action belongs to one node, so the second image gets a clone. The tag is set
        // on each, whether or not cloning carries it over.
        action = action ? action->clone() : EaseIn::create(ScaleTo::create(duration, scale), 2);
        action->setTag(kScaleActionTag);
        // Must come before runAction(), or it would stop the new action, which has the same tag.
        // ScaleTo starts from the current scale, so a quick release grows back from wherever the
        // press had got to.
        node->stopActionWithTag(kScaleActionTag);
        node->runAction(action);
    }
}

void kxMenuItem::selected() {
    MenuItemImage::selected();
    // runEvent() returns true as soon as a "selected" list exists, even an empty one, so an empty
    // list is enough to turn the effect off for this button.
    if (!runEvent("selected") && _useScaleEffect) {
        runScale(0.8f, 0.3f);
    }
    if (_onSelected) {
        _onSelected(this);
    }
    observerSelected.pushevent();
}

void kxMenuItem::unselected() {
    MenuItemImage::unselected();
    // Decided apart from the press: with a list for "selected" only, the release still runs its
    // scale to 1.0.
    if (!runEvent("unselected") && _useScaleEffect) {
        runScale(1.0f, 0.2f);
    }
    observerUnselected.pushevent();
}

void kxMenuItem::setEnabled(bool enabled) {
    if (enabled != isEnabled()) {
        MenuItemImage::setEnabled(enabled);
    }
}

void kxMenuItem::click(Ref* sender) {
    if (!_sound.empty()) {
        playClickSound(_sound);
    }
    if (_onActivated) {
        if (_delayOnActivate != 0) {
            // An action of this item: removal with cleanup or destruction cancels it.
            Callback callback = _onActivated;
            runAction(Sequence::create({DelayTime::create(_delayOnActivate),
                                        CallFunc::create([callback, sender] { callback(sender); })}));
        } else {
            _onActivated(sender);
        }
    }
    // Does not wait for the delay. With a delay of 0.5 the list and the observer run at the click
    // and the callback half a second later; with none, the callback runs before them.
    runEvent("activated");
    observerActivated.pushevent();
}

} // namespace sw
