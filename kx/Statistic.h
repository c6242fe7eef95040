#pragma once

#include "ParamCollection.h"

#include <map>
#include <string>

namespace sw {

// Collects statistics events between pushes: parameters given for one event name merge
// into that event's collection (later keys overwrite). A push hands every collected event
// to the platform's analytics, in name order, and forgets them.
class kxStatistic {
public:
    static void accumulate(const std::string& event, const ParamCollection& params, bool push);
    // Forgets everything collected without handing it on; the application calls it when it
    // closes.
    static void clear();

    static const std::map<std::string, ParamCollection>& collected();
};

} // namespace sw
