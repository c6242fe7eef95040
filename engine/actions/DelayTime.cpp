#include "actions/DelayTime.h"

#include "actions/Autoreleased.h"

namespace sw {

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

} // namespace sw
