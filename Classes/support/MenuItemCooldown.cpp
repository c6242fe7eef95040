/*
 * A menu button that must fill up over a duration before it can be used, and can then be selected
 * and unselected. A state machine with the states disabled, filling, idle and selected decides
 * what is shown; select(), run(), setEnabled() and clicks push events instead of changing the
 * button themselves. Each frame update() first processes the events and then passes the frame time
 * to the current state, which matters while filling. The states' callbacks act on the base item
 * through kxMenuItem, and the image setters store the paths those callbacks use. The machine has
 * to be built before a state is started.
 */
#include "support/MenuItemCooldown.h"

#include "ImageManager.h"
#include "common.h"
#include "loadxml/xmlLoader.h"
#include "loadxml/xmlProperties.h"
#include "nodes/Sprite.h"

namespace sw {

namespace {

constexpr uint8_t kFillOpacity = 100;

} // namespace

MenuItemCooldown::MenuItemCooldown() = default;
MenuItemCooldown::~MenuItemCooldown() = default;

MenuItemCooldown::Pointer MenuItemCooldown::create() {
    Pointer item = make_intrusive<MenuItemCooldown>();
    item->buildMachine();
    item->start(kStateDisabled);
    item->scheduleUpdate();
    if (!item->initWithNormalImage("", "", "", "", "", Callback())) {
        return nullptr;
    }
    item->start(kStateFilling);
    return item;
}

MenuItemCooldown::Pointer MenuItemCooldown::create(const std::string& fill, const std::string& filled,
                                                   const std::string& normal, const std::string& selected,
                                                   const std::string& disabled, float duration,
                                                   const Callback& callback) {
    Pointer item = create();
    // This init() goes over the item create() has already started: it sets the real pictures and
    // duration and begins the fill again.
    if (!item || !item->init(fill, filled, normal, selected, disabled, duration, callback)) {
        return nullptr;
    }
    return item;
}

bool MenuItemCooldown::init() {
    return MenuItemImage::init() && NodeExt::init();
}

bool MenuItemCooldown::init(const std::string& fill, const std::string& filled, const std::string& normal,
                            const std::string& selected, const std::string& disabled, float duration,
                            const Callback& callback) {
    buildMachine();
    // The normal picture goes in before the fill, because the fill's timer copies its position.
    setImageNormal(normal);
    setImageDisabled(disabled);
    setCallback(callback);
    setImageNormalOnFill(fill);
    setImageNormalFilled(filled);
    setImageSelected(selected);
    setDuration(duration);
    // Started after the duration and pictures are set, since entering this state copies _duration
    // into _time and shows the normal picture.
    start(kStateFilling);
    scheduleUpdate();
    return true;
}

void MenuItemCooldown::buildMachine() {
    // Both create() and init() call this; a second pass would add the states, callbacks and
    // transitions again.
    if (is_exist_state(kStateDisabled)) {
        return;
    }
    for (FiniteState::Tag event :
         {kEventDisable, kEventEnable, kEventRun, kEventFilled, kEventSelect, kEventUnselect}) {
        add_event(event);
    }
    // The base method is named explicitly: this class's own setEnabled() pushes an event and would
    // not switch the item itself.
    FiniteState::State& disabled = add_state(kStateDisabled, [this] { kxMenuItem::setEnabled(false); });
    disabled.add_onDeactivateCallBack([this] { kxMenuItem::setEnabled(true); });

    FiniteState::State& filling = add_state(kStateFilling, [this] {
        // Each entry starts from the full duration, so a button disabled halfway through its fill
        // begins again from empty when enabled.
        _time = _duration;
        if (_timer) {
            _timer->setVisible(true);
        }
        kxMenuItem::setImageNormal(_imageNormalPath);
    });
    // The pointer is the address of the float that update() passes; the two must keep the same
    // type.
    filling.set_updateCallback([this](void* data) { onFillingFrame(*static_cast<float*>(data)); });

    add_state(kStateIdle, [this] {
        if (_timer) {
            _timer->setVisible(false);
        }
        kxMenuItem::setImageNormal(filledImage());
    });

    FiniteState::State& selectedState =
        add_state(kStateSelected, [this] { kxMenuItem::setImageNormal(selectedImage()); });
    // Needed on the way to disabled, whose own callback sets no picture; without it the selected
    // one would stay.
    selectedState.add_onDeactivateCallBack([this] { kxMenuItem::setImageNormal(filledImage()); });

    // Enabling leads to filling and not to idle, so a button that was disabled has to fill before
    // it can be clicked.
    disabled.add_transition(kEventEnable, kStateFilling);
    filling.add_transition(kEventFilled, kStateIdle);
    filling.add_transition(kEventDisable, kStateDisabled);
    FiniteState::State& idle = state(kStateIdle);
    idle.add_transition(kEventSelect, kStateSelected);
    idle.add_transition(kEventDisable, kStateDisabled);
    idle.add_transition(kEventRun, kStateFilling);
    selectedState.add_transition(kEventUnselect, kStateIdle);
    selectedState.add_transition(kEventRun, kStateFilling);
    selectedState.add_transition(kEventDisable, kStateDisabled);
}

// Content that leaves out the filled or the selected image keeps showing the one before,
// rather than a button without a picture.
const std::string& MenuItemCooldown::filledImage() const {
    return _imageFilled.empty() ? _imageNormalPath : _imageFilled;
}

// The fallbacks chain: with neither a selected nor a filled image, the normal one is shown in all
// three cases.
const std::string& MenuItemCooldown::selectedImage() const {
    return _imageSelectedPath.empty() ? filledImage() : _imageSelectedPath;
}

// The percentage comes from the time left: with a duration of 4 and 1 second left it is (1 - 1/4)
// * 100 = 75.
void MenuItemCooldown::onFillingFrame(float dt) {
    _time -= dt;
    if (isActive()) {
        push_event(kEventFilled);
    }
    // A fill of no duration is complete at once.
    setPercentage(_duration > 0 ? (1 - _time / _duration) * 100 : 100);
}

void MenuItemCooldown::update(float dt) {
    // Processed first, so that a state entered by a waiting event already gets this frame's time.
    process();
    if (FiniteState::State* current = current_state()) {
        current->update(&dt);
    }
}

// Two events cover the different starting states. From disabled, the first leads to filling, where
// the second has no transition; from idle or selected, the first has no transition and the second
// restarts the fill. A fill in progress has a transition for neither and carries on.
void MenuItemCooldown::run() {
    push_event(kEventEnable);
    push_event(kEventRun);
}

void MenuItemCooldown::select() {
    push_event(kEventSelect);
}

void MenuItemCooldown::unselect() {
    push_event(kEventUnselect);
}

// Enabling a button that is not disabled matches no transition, so it does not restart the fill.
void MenuItemCooldown::setEnabled(bool enabled) {
    push_event(enabled ? kEventEnable : kEventDisable);
}

// The time left is reset too, so a change during a fill makes it count the whole new duration.
void MenuItemCooldown::setDuration(float seconds) {
    _duration = seconds;
    _time = seconds;
}

void MenuItemCooldown::setPercentage(float percent) {
    if (_timer) {
        _timer->setPercentage(percent);
    }
}

void MenuItemCooldown::setProgressType(ProgressTimer::Type type) {
    if (_timer) {
        _timer->setType(type);
    }
}

void MenuItemCooldown::setImageNormalOnFill(const std::string& path) {
    // The old timer is taken off the item first, or both would be drawn. The new one starts as a
    // bar at 0, so a type chosen with setProgressType() has to be set again afterwards.
    if (_timer) {
        _timer->removeFromParent(true);
        _timer = nullptr;
    }
    _imageOnFill = path;
    IntrusivePtr<Sprite> sprite = ImageManager::sprite(path);
    sprite->setOpacity(kFillOpacity);
    _timer = ProgressTimer::create(sprite);
    _timer->setType(ProgressTimer::Type::Bar);
    // The bar changes in height only and keeps its full width.
    _timer->setBarChangeRate(Point(0, 1));
    // Grows upwards from the bottom edge.
    _timer->setMidpoint(Point(0.5f, 0));
    _timer->setPercentage(0);
    addChild(_timer, 1);
    // The new timer has no position of its own until this places it on the normal picture.
    locateImages();
}

void MenuItemCooldown::setImageNormalFilled(const std::string& path) {
    // Only stored: it shows on the next entry to idle or exit from selected.
    _imageFilled = path;
}

void MenuItemCooldown::setImageNormal(const std::string& path) {
    _imageNormalPath = path;
    kxMenuItem::setImageNormal(path);
}

void MenuItemCooldown::setImageSelected(const std::string& path) {
    _imageSelectedPath = path;
    // Outside the selected state the path is just kept, and the state's callback shows it on
    // entry.
    if (current_state() && current_state()->get_name() == kStateSelected) {
        kxMenuItem::setImageNormal(path);
    }
}

void MenuItemCooldown::setImageDisabled(const std::string& path) {
    _imageDisabledPath = path;
    kxMenuItem::setImageDisabled(path);
}

bool MenuItemCooldown::setProperty(int id, const std::string& value) {
    switch (id) {
    case xmlLoader::kImageNormal:
        setImageNormal(value);
        return true;
    case xmlLoader::kImageSelected:
        setImageSelected(value);
        return true;
    case xmlLoader::kImageDisabled:
        setImageDisabled(value);
        return true;
    case xmlLoader::kDuration:
        setDuration(strToFloat(value));
        return true;
    default:
        return kxMenuItem::setProperty(id, value);
    }
}

bool MenuItemCooldown::setProperty(const std::string& name, const std::string& value) {
    // The two names are easily confused: "imageFill" is the picture shown once filled,
    // "imageOnfill" the one that grows during the fill.
    if (name == "imageFill") {
        setImageNormalFilled(xmlLoader::macros::parse(value));
        return true;
    }
    if (name == "imageOnfill") {
        setImageNormalOnFill(xmlLoader::macros::parse(value));
        return true;
    }
    return kxMenuItem::setProperty(name, value);
}

void MenuItemCooldown::locateImages() {
    // The base goes first, so the timer follows wherever that leaves the normal picture. Either
    // picture may still be missing at this point.
    kxMenuItem::locateImages();
    if (_timer && getNormalImage()) {
        _timer->setPosition(getNormalImage()->getPosition());
    }
}

void MenuItemCooldown::on_click(Ref* sender) {
    // An item with no current state is treated as disabled, so its clicks are dropped.
    const FiniteState::Tag current = current_state() ? current_state()->get_name() : kStateDisabled;
    if (current == kStateDisabled || current == kStateFilling) {
        return;
    }
    // A click toggles between idle and selected, and click() follows in both directions.
    push_event(current == kStateIdle ? kEventSelect : kEventUnselect);
    click(sender);
}

} // namespace sw
