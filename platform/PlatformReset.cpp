/*
 * Clears process-wide state through its owners' public functions; the empty opener leaves openUrl
 * only logging.
 */
#include "PlatformReset.h"

#include "AppActivity.h"
#include "GameServices.h"
#include "core/Reset.h"

namespace sw {

void resetPlatform() {
    resetEngine();
    GameServices::reset();
    AppActivity::setUrlOpener({});
    AppActivity::setStoreUrl("");
}

} // namespace sw
