#pragma once

#include "sw-check/ContentRoot.h"
#include "sw-check/LanguagePacks.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sw::check {

class Report;

// A headless engine and the framework's services set up for one language the way the game
// sets them up at start-up: the search paths, the language, the sound macros and the
// start-up macros, the game's types. Nothing is drawn and nothing is written to the
// player's directory. One per process: the loader's caches live as long as the process.
class Session {
public:
    Session(const std::string& root, const std::string& language, std::vector<std::string> languages);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const ContentRoot& root() const { return _root; }
    const LanguagePacks& packs() const { return *_packs; }
    const std::string& language() const { return _root.language(); }
    // The codes of the packs' "id" row (the one language of this session when it has none).
    const std::vector<std::string>& languages() const { return _languages; }

    // What the language service and the sound macros logged while the session started.
    void reportStartup(Report& report) const;

    // Macros defined now (by the sounds file, at start-up or by the language service).
    bool macroDefined(const std::string& name) const;
    // Defined now, defined by the code around some load, or defined by the document's role.
    bool macroKnown(const std::string& name) const;

private:
    ContentRoot _root;
    std::vector<std::string> _languages;
    std::unique_ptr<LanguagePacks> _packs;
    std::string _writable;
    std::map<std::string, std::vector<std::string>> _startupLines;
};

} // namespace sw::check
