#pragma once

#include <map>
#include <string>

namespace sw {

// Small key/value settings kept in "preferences.xml" in the writable directory. The file is
// read on first access; setters change memory only, until flush() writes the whole store.
// A damaged file is logged with its path and the store starts empty (the first flush
// after a change replaces it). Values are stored as text: reading a value as another type than it was
// written gives the default.
class Preferences {
public:
    static Preferences& instance();

    bool getBool(const std::string& key, bool fallback = false);
    int getInt(const std::string& key, int fallback = 0);
    float getFloat(const std::string& key, float fallback = 0.0f);
    std::string getString(const std::string& key, const std::string& fallback = "");

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    // Writes the store atomically when it changed; false (and a log line) when that failed.
    bool flush();

    // Forgets the in-memory store without writing; the next access reads the file again.
    void reset();

private:
    Preferences() = default;

    const std::string* find(const std::string& key);
    void set(const std::string& key, std::string value);
    void load();

    std::map<std::string, std::string> _values;
    std::string _path;
    bool _loaded = false;
    bool _dirty = false;
};

} // namespace sw
