#include "Singlton.h"

#include <vector>

namespace sw::singlton {

namespace {

std::vector<void (*)()>& drops() {
    static std::vector<void (*)()> registered;
    return registered;
}

} // namespace

void registerDrop(void (*drop)()) {
    drops().push_back(drop);
}

void dropAll() {
    // A service's destructor may reach another service and so make one: that one goes too.
    while (!drops().empty()) {
        void (*drop)() = drops().back();
        drops().pop_back();
        drop();
    }
}

} // namespace sw::singlton
