/*
 * Brings the game's services up without a screen, for one language, and keeps what they log on the
 * way for a later report. The constructor's order matters: old state is reset and the search paths
 * are set before the language service and the sounds file are loaded through them. The log lines
 * wait in a map keyed by file until reportStartup() passes them on. The destructor resets the game
 * again and deletes the temporary directory.
 */
#include "sw-check/Session.h"

#include "GameReset.h"
#include "ImageManager.h"
#include "Language.h"
#include "ParamCollection.h"
#include "common.h"
#include "core/Director.h"
#include "loadxml/xmlLoader.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "media/TextureCache.h"
#include "sw-check/Inventory.h"
#include "sw-check/LogTap.h"
#include "sw-check/Report.h"
#include "sw-check/Types.h"
#include "system/DeviceLanguage.h"
#include "system/FileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace sw::check {

namespace {

constexpr float kDesignWidth = 1366;
constexpr float kDesignHeight = 768;

std::string makeWritableDirectory() {
    // mkdtemp() replaces the six X characters in place, so it needs the string's own writable
    // buffer. On failure the empty result tells the destructor that there is nothing to delete.
    std::string pattern = (std::filesystem::temp_directory_path() / "sw-check-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        return {};
    }
    return pattern + "/";
}

} // namespace

Session::Session(const std::string& root, const std::string& language, std::vector<std::string> languages)
    : _root(root, language), _languages(std::move(languages)) {
    resetGame();
    FileUtils& files = FileUtils::instance();
    files.setResourceRoot(root);
    files.setSearchPaths(_root.searchPaths());
    // The language service would save the chosen language; keep that away from the player.
    _writable = makeWritableDirectory();
    files.setWritablePath(_writable);
    TextureCache::instance().setDeterministic(true);

    Director* director = Director::getInstance();
    director->setFrameSize(kDesignWidth, kDesignHeight);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::ShowAll);
    resetDesignSizeCache();

    _packs = std::make_unique<LanguagePacks>(_root);
    // An explicit list of languages wins; without one the session's own language, if given, is the
    // whole list.
    if (_languages.empty() && !language.empty()) {
        _languages = {language};
    }
    {
        // The tap has to exist before the service is first asked for, or the lines logged while it
        // starts would be missed.
        const LogTap tap;
        setDeviceLanguageOverride(language.empty() ? "en" : language);
        Singlton<Language>::shared();
        _startupLines["lang/languages.xml"] = tap.messages();
    }
    Singlton<ImageManager>::shared();
    {
        const LogTap tap;
        ParamCollection sounds;
        xmlLoader::load(&sounds, kSoundsFile);
        for (const auto& [name, value] : sounds) {
            xmlLoader::macros::set(name, value);
        }
        _startupLines[kSoundsFile] = tap.messages();
    }
    for (const auto& [name, value] : startupMacros()) {
        xmlLoader::macros::set(name, value);
    }
    registerGameTypes();
}

Session::~Session() {
    resetGame();
    if (!_writable.empty()) {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_writable, ec);
    }
}

void Session::reportStartup(Report& report) const {
    // What the language service logs follows from problems of the packs, when there are any.
    const auto& problems = report.problems();
    // Looks at what the report holds at this moment, so the problems of the packs must have been
    // added before this call for the language lines to be left out.
    const bool packsReported = std::any_of(problems.begin(), problems.end(),
                                           [](const Problem& p) { return p.file.rfind("lang/", 0) == 0; });
    for (const auto& [file, messages] : _startupLines) {
        if (packsReported && file.rfind("lang/", 0) == 0) {
            continue;
        }
        for (const std::string& message : messages) {
            if (!report.mentionsSubject(message)) {
                report.add(_root.relative(file), "", message);
            }
        }
    }
}

bool Session::macroDefined(const std::string& name) const {
    // Relies on the look-up giving back the name itself for an undefined macro; a macro whose
    // value equals its own name therefore counts as undefined.
    return xmlLoader::macros::get(name) != name;
}

bool Session::macroKnown(const std::string& name) const {
    return macroDefined(name) || isCodeMacro(name);
}

} // namespace sw::check
