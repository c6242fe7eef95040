/*
 * Builds a map of achievements from the content file and the user store, then advances it as
 * events come in. load() joins each element with its saved progress, so the user store has to
 * exist by then for old progress to appear. process() updates the matching entries, writes them
 * back and only afterwards calls the handler. clear() empties the map and loads again, leaving the
 * handler in place.
 */
#include "support/Achievements.h"

#include "UserData.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "loadxml/ElementPath.h"
#include "loadxml/xmlLoader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

namespace sw {

namespace {

// The name is also the progress key in the store, which takes only XML names.
bool storeKey(const std::string& name) {
    auto first = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto rest = [&](char c) { return first(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; };
    // The empty test comes first because front() and begin() + 1 need at least one character.
    // "kill_100" passes, while "100_kills" fails on its leading digit.
    return !name.empty() && first(name.front()) && std::all_of(name.begin() + 1, name.end(), rest);
}

bool knownEvent(const std::string& event) {
    return std::find(std::begin(kAchievementEvents), std::end(kAchievementEvents), event) !=
           std::end(kAchievementEvents);
}

void error(const std::string& what, const pugi::xml_node& element) {
    contentErrorAt(__FILE__, __LINE__, what.c_str(), kAchievementsFile, elementPath(element));
}

} // namespace

void Achievements::onCreate() {
    load();
}

void Achievements::clear() {
    _achievements.clear();
    load();
}

const Achievements::Info* Achievements::info(const std::string& name) const {
    auto it = _achievements.find(name);
    return it == _achievements.end() ? nullptr : &it->second;
}

void Achievements::load() {
    // The nodes point into the document, so this pointer is held until the loop is done.
    std::shared_ptr<pugi::xml_document> document = xmlLoader::getDoc(kAchievementsFile);
    const pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
    const bool achievementsFileReadable = bool(root);
    if (!SW_CONTENT_ERROR_AT(achievementsFileReadable, kAchievementsFile, "")) {
        return;
    }
    const kxUserData* user = kxUserData::getInstance();
    if (!user) {
        log("Achievements: no user data yet; every progress starts at 0");
    }
    for (pugi::xml_node element = root.first_child(); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element) {
            continue;
        }
        const std::string name = element.attribute("name").as_string();
        // An element with an unusable name is left out entirely, as its progress could not be
        // stored.
        if (!storeKey(name)) {
            error("achievement name [" + name + "] is a store key ([A-Za-z_][A-Za-z0-9_.-]*)", element);
            continue;
        }
        Info info;
        info.description = element.attribute("desc").as_string();
        info.icon = std::string(kAchievementIconsFolder) + element.attribute("icon").as_string();
        info.event = element.attribute("event").as_string();
        // The default is given as text so that a missing attribute goes through the same
        // conversion and gives 0.
        info.award = strToInt(element.attribute("award").as_string("0"));
        info.value = strToInt(element.attribute("value").as_string("0"));
        info.position = strToPoint(element.attribute("pos").as_string());
        info.progress = user ? user->get<int>(name, 0) : 0;
        // Both are kept as written: the achievement simply never counts.
        if (!knownEvent(info.event)) {
            error("achievement " + name + ": event [" + info.event + "] is one the battle sends", element);
        }
        // A target of 0 is already met by a progress of 0, so obtained() is true from the start
        // and process() passes over the entry without calling the handler.
        if (info.value <= 0) {
            error("achievement " + name + ": target value > 0", element);
        }
        // When two elements share a name, the later one replaces the earlier.
        _achievements[name] = std::move(info);
    }
}

void Achievements::process(const std::string& event, int n) {
    kxUserData* user = kxUserData::getInstance();
    std::vector<std::string> obtained;
    for (auto& [name, info] : _achievements) {
        // Skipping obtained entries is what makes the notice come once. With target 10, progress 8
        // and n = 5, the progress becomes 13, not cut to 10, and the name is reported; the next
        // event finds it obtained.
        if (info.event != event || info.obtained()) {
            continue;
        }
        // The sum is made in 64 bits because int overflow is undefined: 2147483647 + 1 is clamped
        // back to 2147483647.
        const long long progress = static_cast<long long>(info.progress) + n;
        info.progress = static_cast<int>(std::clamp<long long>(progress, INT_MIN, INT_MAX));
        // Without a user store the progress still counts, but only in this object.
        if (user) {
            user->write(name, info.progress);
        }
        if (info.obtained()) {
            obtained.push_back(name);
        }
    }
    // After the walk: a handler may clear and reload the map.
    if (_handler) {
        // A copy, because a handler may set or remove the handler while it runs, which would
        // destroy the function being called. The names are copies for a similar reason, as a
        // reload frees the map's keys.
        const Handler handler = _handler;
        for (const std::string& name : obtained) {
            handler(name);
        }
    }
}

} // namespace sw
