/*
 * Keeps settings as text in one map that is filled from an XML file on first use. The typed
 * getters parse what find() returns, and the typed setters turn their value into text for set().
 * Both of those run load() first if needed, so callers need no start-up call. A change reaches the
 * disk only through flush(), which rewrites the whole map when something differs.
 */
#include "system/Preferences.h"

#include "base/Log.h"
#include "system/AtomicFile.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

#include <charconv>
#include <sstream>

namespace sw {

namespace {

constexpr const char* kFileName = "preferences.xml";
constexpr const char* kRoot = "preferences";
constexpr const char* kItem = "item";

// Succeeds only when the whole text is one number: "12" parses as an int, while "12px", "1.5" and
// an empty text fail, as does a value out of T's range.
template <typename T> bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

Preferences& Preferences::instance() {
    static Preferences preferences;
    return preferences;
}

void Preferences::load() {
    // Set before anything can fail, so a missing or damaged file also counts as loaded. Otherwise
    // the next access would load again and clear values set in the meantime.
    _loaded = true;
    _dirty = false;
    _values.clear();
    _path = FileUtils::instance().getWritablePath() + kFileName;
    removeStaleTemporaries(_path);
    if (!FileUtils::instance().isFileExist(_path))
        return;

    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_file(_path.c_str());
    if (!result) {
        log("Preferences: %s is damaged (%s at offset %td); starting empty", _path.c_str(),
            result.description(), result.offset);
        return;
    }
    pugi::xml_node root = doc.child(kRoot);
    if (!root) {
        log("Preferences: %s has no <%s> element; starting empty", _path.c_str(), kRoot);
        return;
    }
    for (pugi::xml_node item : root.children(kItem)) {
        pugi::xml_attribute key = item.attribute("key");
        if (!key) {
            log("Preferences: %s has an <%s> without a key; skipped", _path.c_str(), kItem);
            continue;
        }
        // A repeated key keeps its last value, and an item without a value attribute is stored as
        // an empty string.
        _values[key.value()] = item.attribute("value").value();
    }
}

// The pointer refers into the map and is valid until load() or reset() clears it; nullptr means
// the key is absent.
const std::string* Preferences::find(const std::string& key) {
    if (!_loaded)
        load();
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

void Preferences::set(const std::string& key, std::string value) {
    if (!_loaded)
        load();
    auto [it, inserted] = _values.try_emplace(key);
    // The inserted test matters for a new key set to "": the fresh entry already equals it, yet
    // must still be saved.
    if (inserted || it->second != value) {
        it->second = std::move(value);
        _dirty = true;
    }
}

bool Preferences::getBool(const std::string& key, bool fallback) {
    const std::string* text = find(key);
    if (text && *text == "true")
        return true;
    if (text && *text == "false")
        return false;
    return fallback;
}

int Preferences::getInt(const std::string& key, int fallback) {
    const std::string* text = find(key);
    int value = 0;
    return text && parseNumber(*text, value) ? value : fallback;
}

float Preferences::getFloat(const std::string& key, float fallback) {
    const std::string* text = find(key);
    float value = 0;
    return text && parseNumber(*text, value) ? value : fallback;
}

std::string Preferences::getString(const std::string& key, const std::string& fallback) {
    const std::string* text = find(key);
    return text ? *text : fallback;
}

void Preferences::setBool(const std::string& key, bool value) {
    set(key, value ? "true" : "false");
}

void Preferences::setInt(const std::string& key, int value) {
    set(key, std::to_string(value));
}

void Preferences::setFloat(const std::string& key, float value) {
    char buffer[32];
    // Writes the shortest text that parses back to the same float, such as "0.1" for 0.1f, which
    // fits well within 32 characters.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    set(key, std::string(buffer, ec == std::errc() ? end : buffer));
}

void Preferences::setString(const std::string& key, const std::string& value) {
    set(key, value);
}

bool Preferences::flush() {
    if (!_loaded || !_dirty)
        return true;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(kRoot);
    for (const auto& [key, value] : _values) {
        pugi::xml_node item = root.append_child(kItem);
        item.append_attribute("key") = key.c_str();
        item.append_attribute("value") = value.c_str();
    }
    std::ostringstream out;
    doc.save(out, "  ");
    const std::string text = out.str();
    // After a failed write _dirty stays set, so the next flush() tries again.
    if (!writeFileAtomically(_path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
        return false;
    _dirty = false;
    return true;
}

void Preferences::reset() {
    _values.clear();
    _path.clear();
    _loaded = false;
    _dirty = false;
}

} // namespace sw
