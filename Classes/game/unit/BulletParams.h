#pragma once

#include "base/Geometry.h"

#include <map>
#include <string>

namespace sw {

// Where a unit's bullets leave it, by the unit's facing: the bullet sprite's starting
// rotation and the launch offset from the unit's position. Read from "bullet_params":
// entries separated by "|", each "angle,rotation,offset" with the offset in point syntax.
class BulletParams {
public:
    struct Entry {
        int rotation = 0;
        Point offset;
    };

    // Adds the entries of `text`; an entry without its three fields is a content error and
    // skipped. `file` names the description in diagnostics.
    void parse(const std::string& text, const std::string& file = "");
    // A facing without an entry gets rotation 0 and offset (0, 0), kept as its entry.
    const Entry& get(int angle);
    std::size_t size() const { return _entries.size(); }

private:
    std::map<int, Entry> _entries;
};

} // namespace sw
