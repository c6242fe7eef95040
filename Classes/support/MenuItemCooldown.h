#pragma once

#include "FiniteStateMachine.h"
#include "IntrusivePtr.h"
#include "MenuItem.h"
#include "nodes/ProgressTimer.h"

#include <string>

namespace sw {

// A battle button that fills up over its duration before it can be used: while filling a
// bar of the fill image grows upwards over the normal image; once full the item shows the
// filled image and can be selected. Screens drive it with run(), select() and unselect().
class MenuItemCooldown : public kxMenuItem, public FiniteState::Machine {
public:
    using Pointer = IntrusivePtr<MenuItemCooldown>;

    enum StateTag : FiniteState::Tag { kStateDisabled = 0, kStateFilling, kStateIdle, kStateSelected };
    enum EventTag : FiniteState::Tag {
        kEventDisable = 0,
        kEventEnable,
        kEventRun,
        kEventFilled,
        kEventSelect,
        kEventUnselect
    };

    // Filling with no duration: usable from the first frame.
    static Pointer create();
    static Pointer create(const std::string& fill, const std::string& filled, const std::string& normal,
                          const std::string& selected, const std::string& disabled, float duration,
                          const Callback& callback);
    // Both bases' own initialisation, as for every extended node.
    bool init() override;
    // On an item made by create().
    virtual bool init(const std::string& fill, const std::string& filled, const std::string& normal,
                      const std::string& selected, const std::string& disabled, float duration,
                      const Callback& callback);

    MenuItemCooldown();
    ~MenuItemCooldown() override;

    // Starts the fill, or starts it again; a fill in progress goes on.
    void run();
    void select();
    void unselect();
    void setEnabled(bool enabled) override;
    bool isActive() const { return _time <= 0; }
    void setDuration(float seconds);
    float getDuration() const { return _duration; }
    void setPercentage(float percent);
    void setProgressType(ProgressTimer::Type type);
    ProgressTimer* getProgressTimer() const { return _timer; }

    void setImageNormalOnFill(const std::string& path);
    void setImageNormalFilled(const std::string& path);
    void setImageNormal(const std::string& path) override;
    // Shown as the normal image while selected: the item has no pressed image of its own.
    void setImageSelected(const std::string& path) override;
    void setImageDisabled(const std::string& path) override;

    // Takes "imageN", "imageS", "imageD" and "duration".
    bool setProperty(int id, const std::string& value) override;
    // Takes "imageFill" and "imageOnfill".
    bool setProperty(const std::string& name, const std::string& value) override;

    // Machine, then the current state's frame with dt.
    void update(float dt) override;

    // What a screen calls when the player taps a usable item: toggles the selection, then
    // clicks. Nothing while disabled or filling.
    virtual void on_click(Ref* sender);

protected:
    void locateImages() override;

private:
    void buildMachine();
    void onFillingFrame(float dt);
    const std::string& filledImage() const;
    const std::string& selectedImage() const;

    float _time = 0;
    float _duration = 0;
    IntrusivePtr<ProgressTimer> _timer;
    std::string _imageOnFill;
    std::string _imageFilled;
    std::string _imageNormalPath;
    std::string _imageSelectedPath;
    std::string _imageDisabledPath;
};

} // namespace sw
