/*
 * Turns presses and outside closings of the dialog into an answer for the observers. While the
 * description loads, its menu items ask get_callback_by_description() for their callbacks; the two
 * answer buttons end in select(), which closes only if the observers' results allow it, while
 * disappearance() always closes with No. Both paths share _answered, which shuts out further input
 * once the dialog is done. The "don't ask" choice is kept in the user store under a prefixed key,
 * so that it can be read without a dialog.
 */
#include "layers/DialogConfirm.h"

#include "UserData.h"
#include "loadxml/xmlLoader.h"
#include "loadxml/xmlNodeKinds.h"

#include <algorithm>

namespace sw {

namespace {

constexpr char kDontAskPrefix[] = "dialog_dontask_";
constexpr char kDontAskMacro[] = "dontask_visible";

} // namespace

DialogConfirm::Pointer DialogConfirm::create(const std::string& file, const std::string& dontAskKey,
                                             bool showDontAsk) {
    return makeAndInit<DialogConfirm>(file, dontAskKey, showDontAsk);
}

bool DialogConfirm::init(const std::string& file, const std::string& dontAskKey, bool showDontAsk) {
    if (!LayerExt::init()) {
        return false;
    }
    _dontAskKey = dontAskKey;
    xmlLoader::macros::set(kDontAskMacro, showDontAsk ? "yes" : "no");
    load(file);
    // Macros are static state shared by the loader, so the entry goes as soon as this description
    // is read.
    xmlLoader::macros::erase(kDontAskMacro);
    return true;
}

// Without a user store this is false, so the question is asked again.
bool DialogConfirm::isDontAsk(const std::string& key) {
    kxUserData* data = kxUserData::getInstance();
    return data && data->get<bool>(kDontAskPrefix + key, false);
}

void DialogConfirm::setDontAsk(const std::string& key) {
    if (kxUserData* data = kxUserData::getInstance()) {
        data->write(kDontAskPrefix + key, true);
    }
}

DialogConfirm::Callback DialogConfirm::get_callback_by_description(const std::string& text) {
    if (text == "ok") {
        return [this](Ref*) { select(Yes); };
    }
    if (text == "cancel") {
        return [this](Ref*) { select(No); };
    }
    if (text == "dontask") {
        return [this](Ref* sender) { toggleDontAsk(sender); };
    }
    return LayerExt::get_callback_by_description(text);
}

void DialogConfirm::select(int answer) {
    if (_answered) {
        return;
    }
    if (_dontAsk) {
        // The answer is a set of bits: with the toggle on, Yes arrives as 1 | 4 = 5 and No as 2 |
        // 4 = 6, so observers must test bits instead of comparing with Yes or No.
        answer |= DontAsk;
        setDontAsk(_dontAskKey);
    }
    // An observer may drop the last outside reference to the dialog; this one keeps the members
    // valid until the method returns.
    IntrusivePtr<DialogConfirm> keep(this);
    std::list<bool> results = observer.pushevent_result<bool>(answer);
    const bool close = results.empty() || std::find(results.begin(), results.end(), true) != results.end();
    if (close) {
        _answered = true;
        // The base version is called directly, because the override returns at once when _answered
        // is set. If all observers return false, _answered stays false and the player can press
        // again.
        LayerExt::disappearance(true);
    }
}

// The flag flips even when the sender has no pictures to swap.
void DialogConfirm::toggleDontAsk(Ref* sender) {
    _dontAsk = !_dontAsk;
    auto* params = dynamic_cast<NodeExt*>(sender);
    auto* item = dynamic_cast<MenuItemProperties*>(sender);
    if (params && item) {
        item->setImageNormal(params->getParamCollection().get(_dontAsk ? "on" : "off"));
    }
}

void DialogConfirm::disappearance(bool force) {
    if (_answered) {
        return;
    }
    // Set before the observers are told, so one that calls disappearance() from its handler does
    // not cause a second No.
    _answered = true;
    IntrusivePtr<DialogConfirm> keep(this);
    if (Node* menu = getChildByName("menu")) {
        xmlLoader::setProperty(menu, xmlLoader::kEnabled, "no");
    }
    observer.pushevent(int(No));
    if (isRunning()) {
        LayerExt::disappearance(force);
    }
}

} // namespace sw
