/*
 * Stores the latest title in one shared static and passes it on to the setter, if installed.
 */
#include "AppWindow.h"

namespace sw {

namespace {

struct WindowState {
    AppWindow::TitleSetter setter;
    std::string title;
};

WindowState& state() {
    static WindowState s;
    return s;
}

} // namespace

void AppWindow::setTitle(const std::string& title) {
    state().title = title;
    if (state().setter) {
        state().setter(title);
    }
}

const std::string& AppWindow::getTitle() {
    return state().title;
}

// A title set earlier is not replayed to the new setter.
void AppWindow::setTitleSetter(TitleSetter setter) {
    state().setter = std::move(setter);
}

} // namespace sw
