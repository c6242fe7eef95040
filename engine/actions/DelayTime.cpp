/*
 * Builds the autoreleased delay that clone() and reverse() also use.
 */
#include "actions/DelayTime.h"

#include "base/RefHelpers.h"

namespace sw {

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

} // namespace sw
