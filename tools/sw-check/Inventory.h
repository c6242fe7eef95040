#pragma once

#include "IntrusivePtr.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sw {
class Node;
}

namespace sw::check {

// What the game's code reads, as far as the checker needs to know it: which documents are
// node descriptions and which class loads them, the files, macros, texts and frames the
// code names itself. Code that reads a document or names a file has its row here.

enum class DocumentKind {
    Description, // built by the node loader
    KeyValue,    // pairs of "name" and "value"
    Action,      // the "value" of its first element is an action text
    Data,        // read by game code in a format of its own; see NamePass
};

// What a parameter (a "paramcollection" entry) names.
enum class ParamKind { Image, TextKey, Description, ChildNode };

struct ParamRule {
    std::string name; // exact, or a prefix when it ends with '*'
    ParamKind kind;

    bool matches(const std::string& param) const;
};

struct DocumentRole {
    // A document path; "*" matches within one path step, "**" any number of steps, and
    // "{lang}" one of the pack's language codes.
    std::string pattern;
    DocumentKind kind = DocumentKind::Description;
    // For descriptions the code applies to an object of its own class (whatever the root's
    // "type"): the framework type that class behaves like while loading ("layerext",
    // "nodeext"). Empty: the document is built from its own "type" or "template".
    std::string loadsInto;
    // Builds the game's own class from the document, when the checker can: the loader pass
    // then loads it as the game does, hooks included, instead of into a stand-in.
    std::function<IntrusivePtr<Node>(const std::string& path)> build;
    // Elements the class reads itself, besides the framework's.
    std::vector<std::string> ownElements;
    // Root attributes the class reads itself, besides the property table's; of those, the
    // ones that name a sound.
    std::vector<std::string> ownAttributes;
    std::vector<std::string> soundAttributes;
    // Callback descriptions the class resolves: exact, or a prefix when it ends with ':'.
    std::vector<std::string> callbacks;
    // Macros the code defines while loading the document, with a value it may take.
    std::vector<std::pair<std::string, std::string>> macros;
    std::vector<ParamRule> params;
    // Node paths the code looks up in what it loaded.
    std::vector<std::string> requiredNodes;
    // Labels the code writes its texts into when they are there; any of them may be missing.
    std::vector<std::string> optionalLabels;
    // Nodes the code makes before it loads the document, so the document may configure
    // them by name: (path, framework type).
    std::vector<std::pair<std::string, std::string>> codeNodes;
    // What the code reads it as, for messages.
    std::string usage;
    // The code always reads it; `alternative` (a language variant) may stand in for it.
    bool required = false;
    std::string alternative;
};

const std::vector<DocumentRole>& documentRoles();
// The first role whose pattern matches, or null. `languages` are the pack's codes; a path
// that matches "{lang}" with a code other than `language` belongs to another language and
// sets `otherLanguage`.
const DocumentRole* findRole(const std::string& path, const std::string& language,
                             const std::vector<std::string>& languages, bool* otherLanguage = nullptr);
// The pattern with "{lang}" replaced by the code.
std::string forLanguage(std::string pattern, const std::string& language);

struct NamedFile {
    std::string path;
    std::string usage; // what the code uses it for, for the message
};
// Images, fonts and sheets the code opens by name.
const std::vector<NamedFile>& requiredFiles();
// Glyphs the code's texts put into a font: (font, characters).
const std::vector<std::pair<std::string, std::string>>& requiredGlyphs();
// Sheets the code registers itself before the title's own: (plist, atlas).
const std::vector<std::pair<std::string, std::string>>& codeAtlases();
// Frames the code names in an atlas: (atlas, frame).
const std::vector<std::pair<std::string, std::string>>& requiredFrames();

// The screens whose "resources" element registers sprite sheets.
extern const char* const kTitleScreen;
extern const char* const kTitleScreenVariant; // with "{lang}"
extern const char* const kLoadingScreen;

// The sound macros file and the macros the code plays through it.
extern const char* const kSoundsFile;
const std::vector<std::string>& requiredSoundMacros();
// Macros the code defines at start-up after the sounds file, with their values.
const std::vector<std::pair<std::string, std::string>>& startupMacros();
// Macros the code defines only around particular loads or at run time: a value naming one
// of them cannot be resolved by the checker, and is not an undefined macro either.
const std::vector<std::string>& runtimeMacros();
// A runtime macro, or one a role defines ('*' in a listed name stands for any run).
bool isCodeMacro(const std::string& name);

// Text keys the code asks the language service for. A key with kTowerInKey is asked for
// every tower of the catalogue, with the tower's name in its place.
const std::vector<std::string>& requiredTextKeys();
extern const char* const kTowerInKey;

// The bonus items whose tables the code reads from the numeric tables (the items of the
// start-up macros "<item>_level").
const std::vector<std::string>& bonusItems();
// The events the battle sends to the achievements, and the prefix of achievement names
// (a name is also the achievement's key in the user store).
const std::vector<std::string>& achievementEvents();
extern const char* const kAchievementPrefix;

// The unit skills (elements of a unit's "skills") that load the children of their element
// "eventlist" as events and run them on the unit.
const std::vector<std::string>& skillsWithEventLists();

// Scene names the scene event can build.
const std::vector<std::string>& sceneNames();

// Callback descriptions every extended node resolves (exact, or prefix ending with ':').
const std::vector<std::string>& frameworkCallbacks();
// Attribute names that classes take by name rather than through the property table.
const std::vector<std::string>& namedAttributes();

} // namespace sw::check
