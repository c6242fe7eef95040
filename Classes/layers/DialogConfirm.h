#pragma once

#include "NodeExt.h"
#include "Observer.h"

#include <string>

namespace sw {

// A yes/no question from a description whose menu "menu" holds items with the callbacks
// "ok", "cancel" and "dontask" (a toggle whose item parameters "on" and "off" are its two
// pictures). The macro "dontask_visible" is "yes" or "no" while the description loads.
//
// Observers get the answer: Yes or No, with DontAsk added while the toggle is on. The dialog
// closes when nobody observes it or when any observer returns true. Closed any other way (the
// back key, its own "disappearance"), it answers No.
class DialogConfirm : public LayerExt {
public:
    using Pointer = IntrusivePtr<DialogConfirm>;
    enum Answer { Yes = 1, No = 2, DontAsk = 4 };

    static Pointer create(const std::string& file, const std::string& dontAskKey, bool showDontAsk);
    using LayerExt::init;
    bool init(const std::string& file, const std::string& dontAskKey, bool showDontAsk);

    // Whether the player asked not to see the dialog of this key again.
    static bool isDontAsk(const std::string& key);
    static void setDontAsk(const std::string& key);

    Callback get_callback_by_description(const std::string& text) override;
    void disappearance(bool force) override;

    bool isDontAskChecked() const { return _dontAsk; }

    Observer<DialogConfirm, bool(int answer)> observer;

private:
    void select(int answer);
    void toggleDontAsk(Ref* sender);

    std::string _dontAskKey;
    bool _dontAsk = false;
    bool _answered = false;
};

} // namespace sw
