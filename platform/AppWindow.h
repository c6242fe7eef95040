#pragma once

#include <functional>
#include <string>

namespace sw {

// The program's window as the game sees it: only its title. The desktop runner installs
// the setter of its real window; without one (headless runs, tests) the title is only kept.
class AppWindow {
public:
    using TitleSetter = std::function<void(const std::string& title)>;

    static void setTitle(const std::string& title);
    static const std::string& getTitle();
    // An empty setter keeps titles without showing them.
    static void setTitleSetter(TitleSetter setter);
};

} // namespace sw
