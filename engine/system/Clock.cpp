#include "system/Clock.h"

#include <chrono>

namespace sw {

double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace sw
