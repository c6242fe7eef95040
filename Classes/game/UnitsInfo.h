#pragma once

#include "Singlton.h"
#include "game/unit/UnitType.h"
#include "support/support.h"

#include <map>
#include <set>
#include <string>

namespace sw {

// The unit description of `name` is this prefix + name + ".xml".
inline const std::string kUnitFilePrefix = "ini/units/my_my";

// Layer, type and radius of any unit by name, read from its description on first request.
// The description's "template" chain is followed and a template's attributes win over the
// unit's own.
class kxUnitInfo : public Singlton<kxUnitInfo> {
public:
    struct Info {
        UnitLayer layer = UnitLayer::earth;
        UnitType type = UnitType::other;
        float radius = 0;
    };

    // Stable while the catalogue lives. A name whose file cannot be read gives the shared
    // default, logged the first time only.
    const Info& info(const std::string& name);
    static const Info& defaultInfo();

private:
    friend class Singlton<kxUnitInfo>;
    kxUnitInfo() = default;

    // False when the unit file cannot be read.
    bool fetch(const std::string& name);

    std::map<std::string, Info> _infos;
    std::set<std::string> _unreadable;
};

} // namespace sw
