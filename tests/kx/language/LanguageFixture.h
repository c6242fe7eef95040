#pragma once

#include "FrameworkReset.h"
#include "Language.h"
#include "UserData.h"
#include "loadxml/xmlLoader.h"
#include "support/TempDir.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sw::test {

using Row = std::pair<std::string, std::vector<std::string>>;

// A language pack as Language reads it: rows under the top element, the key in the first
// child, the strings in the following ones.
inline std::string languagePack(const std::vector<Row>& rows) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<texts>\n";
    for (const auto& [key, strings] : rows) {
        xml += "  <row><key>" + key + "</key>";
        for (const std::string& text : strings) {
            xml += "<text>" + text + "</text>";
        }
        xml += "</row>\n";
    }
    return xml + "</texts>\n";
}

// A resource root under a temporary directory with its own writable directory, a device
// language fixed by the override, and a helper to write the three language files.
class LanguageRoot {
public:
    // Starts from a fresh framework, as a fixture without a reset of its own needs.
    LanguageRoot() {
        resetFramework();
        attach();
    }

    // Points the file utilities at this root again, after a reset cleared them.
    void attach() const {
        FileUtils::instance().setResourceRoot(_dir.path() + "content/");
        FileUtils::instance().setWritablePath(_dir.path() + "save/");
        setDeviceLanguageOverride("en");
    }

    ~LanguageRoot() {
        _user.reset();
        resetFramework();
    }

    void writePacks(const std::vector<Row>& rows, const std::vector<Row>& extRows = {}) const {
        _dir.write("content/lang/languages.xml", languagePack(rows));
        if (!extRows.empty()) {
            _dir.write("content/lang/languages_ext.xml", languagePack(extRows));
        }
    }

    void writeSettings(const std::string& attributes, const std::string& aliases = "") const {
        _dir.write("content/lang/lang.xml", "<lang " + attributes + ">" + aliases + "</lang>\n");
    }

    // The user data store, as the game creates it before the language service.
    kxUserData& user() {
        if (!_user) {
            _user = std::make_unique<kxUserData>();
        }
        return *_user;
    }

    // A fresh process's language service: tables cleared, files read, language chosen.
    Language& reload() const {
        Language& language = Language::shared();
        language.onCreate();
        return language;
    }

    const TempDir& dir() const { return _dir; }

private:
    TempDir _dir;
    std::unique_ptr<kxUserData> _user;
};

} // namespace sw::test
