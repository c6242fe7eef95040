/*
 * Turns launch-parameter text into a map from whole-number facing to rotation and offset, which
 * lookups then read and may extend.
 */
#include "game/unit/BulletParams.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"

#include <vector>

namespace sw {

void BulletParams::parse(const std::string& text, const std::string& file) {
    std::vector<std::string> entries;
    split(entries, text, '|');
    for (const std::string& entry : entries) {
        std::vector<std::string> fields;
        split(fields, entry, ',');
        const bool entryHasThreeFields = fields.size() == 3;
        if (!SW_CONTENT_ERROR_AT(entryHasThreeFields, file, "bullet_params")) {
            log("BulletParams: entry [%s] is not \"angle,rotation,offset\"; skipped", entry.c_str());
            continue;
        }
        // Assignment lets a later entry for the same angle replace the earlier one, even across
        // calls.
        _entries[strToInt(fields[0])] = Entry{strToInt(fields[1]), strToPoint(fields[2])};
    }
}

const BulletParams::Entry& BulletParams::get(int angle) {
    // A miss inserts, so a lookup can raise size().
    return _entries[angle];
}

} // namespace sw
