/*
 * Checks the names that the code itself relies on, then, through a second entry point, the entries
 * of the sounds file. checkRequired goes from documents to files, glyphs and frames, then to text
 * keys and sound macros. Resolver answers with an empty string when a name resolves and with a
 * message when it does not, so the checks here add the place, the reason the name is needed and
 * the subject before handing it to Report. Both entry points skip the macros when there is no
 * sounds file.
 */
#include "sw-check/RequiredChecks.h"

#include "loadxml/ElementPath.h"
#include "loadxml/xmlLoader.h"
#include "sw-check/Inventory.h"
#include "sw-check/LogTap.h"
#include "sw-check/Report.h"
#include "sw-check/Resolver.h"
#include "sw-check/Session.h"
#include "sw-check/Text.h"

#include <pugixml.hpp>

namespace sw::check {

namespace {

// The extension picks the test: a .fnt is loaded as a font, a .plist only has to exist, and
// anything else is loaded as an image.
void checkFiles(const Session& session, const Resolver& resolver, Report& report) {
    for (const NamedFile& file : requiredFiles()) {
        std::string message;
        if (endsWith(file.path, ".fnt")) {
            message = resolver.font(file.path);
        } else if (endsWith(file.path, ".plist")) {
            message = session.root().exists(file.path) ? std::string() : quoted(file.path) + " not found";
        } else {
            message = resolver.imageFile(file.path);
        }
        if (!message.empty()) {
            report.add(file.path, "", message + " (" + file.usage + ")", file.path);
        }
    }
    for (const auto& [font, characters] : requiredGlyphs()) {
        // missingGlyphs gives no message for a font that is absent or does not load, so such a
        // font is not reported here as lacking glyphs.
        if (const std::string message = resolver.missingGlyphs(font, characters); !message.empty()) {
            report.add(font, "", message + ", which the code's texts use", font);
        }
    }
    for (const auto& [atlas, frame] : requiredFrames()) {
        // Joined in the form Resolver::image splits again: atlas "ui" and frame "ok" become
        // "ui::ok".
        const std::string name = atlas + "::" + frame;
        if (const std::string message = resolver.image(name); !message.empty()) {
            report.add(name, "", message + " (the code names it)", name);
        }
    }
}

void checkDocuments(const Session& session, Report& report) {
    for (const DocumentRole& role : documentRoles()) {
        if (!role.required) {
            continue;
        }
        // Either file satisfies the role: the pattern's own or the alternative for the session's
        // language. With no alternative, the pattern alone must resolve. The problem is filed
        // under the pattern, as there is no real file to name.
        const std::string alternative = forLanguage(role.alternative, session.language());
        if (session.root().fileOf(role.pattern).empty() &&
            (alternative.empty() || session.root().fileOf(alternative).empty())) {
            report.add(role.pattern, "", "missing: the code reads it as " + role.usage, role.pattern);
        }
    }
}

} // namespace

void checkRequired(const Session& session, const Resolver& resolver, Report& report) {
    checkDocuments(session, report);
    checkFiles(session, resolver, report);
    // A missing key is absent from all the packs, so it is reported against the list of languages
    // and not against one pack.
    const std::string packFile = session.root().relative("lang/languages.xml");
    for (const std::string& key : requiredTextKeys()) {
        // Keys per tower are checked with the tower catalogue.
        if (key.find(kTowerInKey) != std::string::npos) {
            continue;
        }
        if (!session.packs().has(key)) {
            report.add(packFile, "",
                       "key " + quoted(key) + ", which the code asks for, is in no language pack", key);
        }
    }
    // Without the file, each required macro would be reported as undefined, burying the one real
    // cause.
    if (session.root().fileOf(kSoundsFile).empty()) {
        return;
    }
    const std::string soundsFile = session.root().fileOf(kSoundsFile);
    for (const std::string& macro : requiredSoundMacros()) {
        if (!session.macroDefined(macro)) {
            report.add(soundsFile, "", "macro " + quoted(macro) + ", which the code plays, is not defined",
                       macro);
        }
    }
}

void checkSoundMacros(const Session& session, const Resolver& resolver, Report& report) {
    const std::string file = session.root().fileOf(kSoundsFile);
    if (file.empty()) {
        return;
    }
    auto document = session.root().read(kSoundsFile);
    for (const pugi::xml_node& entry : document->document_element().children()) {
        // pugixml can also yield text and comment nodes as children; only elements are entries.
        if (entry.type() != pugi::node_element) {
            continue;
        }
        const std::string name = entry.attribute("name").as_string();
        if (name.empty()) {
            report.add(file, elementPath(entry), "entry without a name");
            continue;
        }
        std::string sound;
        {
            // The tap lives just for this parse, so each message it holds concerns this entry's
            // value and can be reported at that attribute.
            const LogTap tap;
            sound = xmlLoader::macros::parse(entry.attribute("value").as_string());
            for (const std::string& message : tap.messages()) {
                report.add(file, attributePath(entry, "value"), message);
            }
        }
        // Emptiness has to be tested first, because Resolver::sound accepts an empty path without
        // a message. The macro is the subject here, the sound path in the branch below.
        if (sound.empty()) {
            report.add(file, attributePath(entry, "value"), "macro " + quoted(name) + " names no sound",
                       name);
        } else if (const std::string message = resolver.sound(sound); !message.empty()) {
            report.add(file, attributePath(entry, "value"), message, sound);
        }
    }
}

} // namespace sw::check
