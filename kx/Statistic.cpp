#include "Statistic.h"

#include "Analytics.h"

namespace sw {

namespace {

std::map<std::string, ParamCollection>& events() {
    static std::map<std::string, ParamCollection> collected;
    return collected;
}

} // namespace

void kxStatistic::accumulate(const std::string& event, const ParamCollection& params, bool push) {
    ParamCollection& kept = events()[event];
    for (const auto& [key, value] : params) {
        kept[key] = value;
    }
    if (!push) {
        return;
    }
    // Handed on from a moved-out copy, so an analytics call that accumulates again does not
    // walk a map that changes under it.
    const std::map<std::string, ParamCollection> pushed = std::move(events());
    events().clear();
    for (const auto& [name, collection] : pushed) {
        Analytics::logEvent(name, collection);
    }
}

void kxStatistic::clear() {
    events().clear();
}

const std::map<std::string, ParamCollection>& kxStatistic::collected() {
    return events();
}

} // namespace sw
