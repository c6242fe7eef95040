#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sw::xmlLoader::detail {

// The names of the property table with their numbers (0: not a property). Kept in name order
// (toStringProperty answers in name order), and indexed by length for the look-up that every
// attribute of every node goes through: a bucket holds a handful of names.
class PropertyNames {
public:
    template <class Rows> explicit PropertyNames(const Rows& rows) {
        for (const auto& row : rows) {
            _byName.emplace(row.name, row.id);
        }
        for (const auto& [name, id] : _byName) {
            index(name, id);
        }
    }

    void book(const std::string& name, int id) {
        auto [it, added] = _byName.emplace(name, id);
        if (added) {
            index(it->first, id);
            ++_generation;
        }
    }

    unsigned generation() const { return _generation; }

    int find(std::string_view name) const {
        if (name.empty() || name.size() >= _byLength.size()) {
            return 0;
        }
        for (const auto& [known, id] : _byLength[name.size()]) {
            if (same(known, name)) {
                return id;
            }
        }
        return 0;
    }

    const std::map<std::string, int>& byName() const { return _byName; }

private:
    // Names are a few letters long and mostly differ in the first or last one: a call to
    // compare them costs more than looking at them here.
    static bool same(std::string_view known, std::string_view name) {
        if (known.front() != name.front() || known.back() != name.back()) {
            return false;
        }
        for (std::size_t i = 1; i + 1 < name.size(); ++i) {
            if (known[i] != name[i]) {
                return false;
            }
        }
        return true;
    }

    void index(std::string_view name, int id) {
        if (name.empty()) {
            return;
        }
        if (name.size() >= _byLength.size()) {
            _byLength.resize(name.size() + 1);
        }
        _byLength[name.size()].emplace_back(name, id);
    }

    std::map<std::string, int> _byName;
    // Views into the keys of _byName, whose nodes never move.
    std::vector<std::vector<std::pair<std::string_view, int>>> _byLength;
    unsigned _generation = 0;
};

} // namespace sw::xmlLoader::detail
