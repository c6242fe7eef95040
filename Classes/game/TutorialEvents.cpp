#include "game/TutorialEvents.h"

namespace sw {

namespace {

TutorialEvents::Handler& handler() {
    static TutorialEvents::Handler h;
    return h;
}

} // namespace

void TutorialEvents::setHandler(Handler h) {
    handler() = std::move(h);
}

bool TutorialEvents::dispatch(const std::string& event) {
    // Copied: a tutorial that opens may install another handler or remove this one.
    const Handler current = handler();
    return current ? current(event) : false;
}

} // namespace sw
