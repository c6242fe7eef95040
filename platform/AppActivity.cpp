/*
 * Hands web addresses to an installable opener once their scheme has been checked. The opener and
 * the store address sit in one static that lasts for the whole process. openStoreUrl goes through
 * openUrl, so the store address meets the same check and opener. openWithDesktop has the opener's
 * signature and can be installed as one.
 */
#include "AppActivity.h"

#include "base/Log.h"

#include <cctype>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace sw {

namespace {

struct ActivityState {
    AppActivity::UrlOpener opener;
    std::string storeUrl;
};

ActivityState& state() {
    static ActivityState s;
    return s;
}

// Schemes compare without case; everything else (file:, javascript:, mailto: …) is refused.
bool isWebAddress(const std::string& address) {
    // Without a colon the whole address becomes the scheme and the rest is empty, so it is
    // refused. "HTTPS:x" splits into "https" and ":x", which fails on the missing slashes.
    std::string scheme = address.substr(0, address.find(':'));
    for (char& c : scheme) {
        // tolower is undefined for negative values other than EOF, which a plain char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string rest = address.substr(scheme.size());
    return (scheme == "http" || scheme == "https") && rest.starts_with("://");
}

} // namespace

void AppActivity::openUrl(const std::string& address) {
    logTagged(LogLevel::Info, "activity", "openUrl [%s]", address.c_str());
    if (!isWebAddress(address)) {
        logTagged(LogLevel::Warning, "activity", "refused to open [%s]: only http and https addresses",
                  address.c_str());
        return;
    }
    if (state().opener) {
        state().opener(address);
    }
}

void AppActivity::openStoreUrl() {
    logTagged(LogLevel::Info, "activity", "openStoreUrl");
    if (state().storeUrl.empty()) {
        logTagged(LogLevel::Info, "activity", "no store page on this platform");
        return;
    }
    openUrl(state().storeUrl);
}

void AppActivity::setUrlOpener(UrlOpener opener) {
    state().opener = std::move(opener);
}

void AppActivity::setStoreUrl(const std::string& address) {
    state().storeUrl = address;
}

void AppActivity::openWithDesktop(const std::string& address) {
    std::string program = "xdg-open";
    std::string argument = address;
    // The argument array takes non-const pointers, hence the local string copies; the null marks
    // its end.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        logTagged(LogLevel::Warning, "activity", "could not start %s for [%s]", program.c_str(),
                  address.c_str());
        return;
    }
    // Reap the opener off the main thread; it may wait for the browser to start.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

} // namespace sw
