#pragma once

#include "IntrusivePtr.h"
#include "Language.h"
#include "NodeExt.h"
#include "Observer.h"
#include "loadxml/xmlNodeKinds.h"
#include "nodes/MenuItemImage.h"

#include <string>

namespace sw {

// The framework's button: up to three images by path (normal, pressed, disabled), each with
// its own label, a click sound, a press-scale effect, an optional delay between the click
// and the callback, and the event lists "selected", "unselected" and "activated".
//
// The text is kept as given, untranslated: the labels show its translation and translate it
// again when the language changes.
class kxMenuItem : public MenuItemImage, public NodeExt, public MenuItemProperties {
public:
    using Pointer = IntrusivePtr<kxMenuItem>;
    using Callback = MenuItem::Callback;

    static Pointer create();
    static Pointer create(const std::string& normal, const Callback& callback);
    static Pointer create(const std::string& normal, const std::string& selected, const Callback& callback);
    static Pointer create(const std::string& normal, const std::string& selected, const std::string& disabled,
                          const Callback& callback);
    static Pointer create(const std::string& normal, const std::string& selected, const std::string& disabled,
                          const std::string& font, const std::string& text, const Callback& callback);
    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, const std::string& font, const std::string& text,
                             const Callback& callback);

    kxMenuItem();
    ~kxMenuItem() override;

    virtual void setCallbackOnSelected(const Callback& callback) { _onSelected = callback; }
    // Takes "text", so the item keeps the text before translation.
    bool setProperty(int id, const std::string& value) override;
    // Takes "onselected".
    bool setProperty(const std::string& name, const std::string& value) override;
    virtual const std::string& getImageNormal() const { return _imageNormal; }
    virtual const std::string& getImageSelected() const { return _imageSelected; }
    virtual const std::string& getImageDisabled() const { return _imageDisabled; }
    virtual float getDelayOnActivate() const { return _delayOnActivate; }
    void setDelayOnActivate(float seconds) override { _delayOnActivate = seconds; }
    virtual IntrusivePtr<Text> getLabelNormal() const { return _labelNormal; }
    virtual void setLabelNormal(const IntrusivePtr<Text>& label) { _labelNormal = label; }
    virtual IntrusivePtr<Text> getLabelSelected() const { return _labelSelected; }
    virtual void setLabelSelected(const IntrusivePtr<Text>& label) { _labelSelected = label; }
    virtual IntrusivePtr<Text> getLabelDisabled() const { return _labelDisabled; }
    virtual void setLabelDisabled(const IntrusivePtr<Text>& label) { _labelDisabled = label; }

    // A path equal to the current one changes nothing; an empty one removes the image. The
    // old image's label moves to the new one.
    void setImageNormal(const std::string& path) override;
    void setImageSelected(const std::string& path) override;
    void setImageDisabled(const std::string& path) override;
    // A key or plain text; an empty text hides the labels.
    void setText(const std::string& text) override;
    const std::string& getText() const { return _text; }
    void setFont(const std::string& path) override;
    // A TrueType file, used when no bitmap font is set and the size is not -1.
    void setSystemFontName(const std::string& file) override;
    void setSystemFontSize(int size) override;
    void setSound(const std::string& name) override { _sound = name; }
    const std::string& getSound() const { return _sound; }
    void useScaleEffect(bool on) override { _useScaleEffect = on; }

    // The activation callback; the engine's callback becomes this item's click handler.
    void setCallback(const Callback& callback) override;
    // The normal image's box (this item's own without one), unscaled.
    Rect rect() const override;
    void selected() override;
    void unselected() override;
    // Acts only on a change.
    void setEnabled(bool enabled) override;

    Observer<kxMenuItem, void()> observerSelected;
    Observer<kxMenuItem, void()> observerUnselected;
    Observer<kxMenuItem, void()> observerActivated;

protected:
    // Gives every image the centre of the normal image, anchored at its middle.
    virtual void locateImages();
    // The engine's callback of every item: sound, the activation callback (after the delay),
    // the "activated" list and observer.
    void click(Ref* sender);

private:
    enum class Look { Normal, Selected, Disabled };
    void setImage(Look look, const std::string& path);
    Node* image(Look look) const;
    IntrusivePtr<Text>& label(Look look);
    void buildText();
    void runScale(float scale, float duration);

    std::string _imageNormal;
    std::string _imageSelected;
    std::string _imageDisabled;
    std::string _font;
    std::string _systemFont;
    int _systemFontSize = -1;
    std::string _text;
    std::string _sound = "##sound_button##";
    bool _useScaleEffect = true;
    Callback _onActivated;
    Callback _onSelected;
    float _delayOnActivate = 0;
    IntrusivePtr<Text> _labelNormal;
    IntrusivePtr<Text> _labelSelected;
    IntrusivePtr<Text> _labelDisabled;
};

} // namespace sw
