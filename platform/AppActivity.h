#pragma once

#include <functional>
#include <string>

namespace sw {

// The application's host activity: requests the game makes of the device. On the desktop a
// request is logged and, only when an opener is installed (windowed runs), an http or https
// address is handed to it; headless runs and tests install none.
class AppActivity {
public:
    using UrlOpener = std::function<void(const std::string& address)>;

    static void openUrl(const std::string& address);
    static void openStoreUrl();

    // An empty opener restores the default: log only.
    static void setUrlOpener(UrlOpener opener);
    static void setStoreUrl(const std::string& address);
    // Starts the desktop's URL opener with the address as its single argument, no shell.
    static void openWithDesktop(const std::string& address);
};

} // namespace sw
