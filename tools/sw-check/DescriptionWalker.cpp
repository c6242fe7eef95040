/*
 * Checks one description without building it. From the root it settles each element's type, tests
 * the attributes against it and follows children, menu items, actions, events and parameters.
 * Values that name a resource pass through `expand`, which decides whether their macros allow a
 * check, then go to the resolver, whose message is reported at the element's path. `walk` collects
 * the property links, those of templates included, before the first attribute is tested, because
 * linked names count as properties. The template paths met on the way are recorded for the caller.
 */
#include "sw-check/DescriptionWalker.h"

#include "Language.h"
#include "common.h"
#include "loadxml/AnimateFrames.h"
#include "loadxml/ElementPath.h"
#include "loadxml/xmlLoader.h"
#include "loadxml/xmlProperties.h"
#include "sw-check/Inventory.h"
#include "sw-check/LanguagePacks.h"
#include "sw-check/LogTap.h"
#include "sw-check/Report.h"
#include "sw-check/Resolver.h"
#include "sw-check/Session.h"
#include "sw-check/Types.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

namespace sw::check {

namespace {

// Template chains longer than this are cycles; the loader reports those.
constexpr int kMaxTemplateDepth = 32;

// The binary search holds only while `xmlLoader::actionNames()` returns its names in ascending
// order. The list is fetched once, so the characters behind its views have to live as long as the
// process.
bool isActionName(const std::string& name) {
    static const std::vector<std::string_view> names = xmlLoader::actionNames();
    return std::binary_search(names.begin(), names.end(), name);
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The callback descriptions some class of the game resolves.
bool callbackKnown(const std::string& text, const std::vector<std::string>& known) {
    // An entry that ends in ':' is a prefix, so "pushlayer:" accepts "pushlayer:ini/a.xml"; any
    // other has to match the whole text. Entries must not be empty, since `back()` needs a
    // character.
    return std::any_of(known.begin(), known.end(), [&](const std::string& callback) {
        return callback.back() == ':' ? text.rfind(callback, 0) == 0 : text == callback;
    });
}

std::string stripped(const std::string& text) {
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    // The cast is needed because `std::isspace` is undefined for negative values, which a plain
    // char of a UTF-8 text can have.
    return out;
}

// The arguments between the bracket at `open` and its match, cut at top-level commas.
std::vector<std::string> bracketArguments(const std::string& text, std::size_t open) {
    // Starts with one empty argument, so "[]" gives one empty string and not an empty list.
    std::vector<std::string> arguments(1);
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        // Every '[' raises the depth, but only the outermost is left out of the text.
        // "[0.5,[a,b]]" gives "0.5" and "[a,b]": the inner comma is met at depth 2 and stays.
        // Without a closing bracket the rest of the text is taken.
        if (c == '[' && depth++ == 0) {
            continue;
        }
        if (c == ']' && --depth == 0) {
            break;
        }
        if (c == ',' && depth == 1) {
            arguments.emplace_back();
        } else {
            arguments.back() += c;
        }
    }
    return arguments;
}

} // namespace

// Gathers the action names of an element and of the templates it builds on. True means the chain
// was followed to its end. False means it broke off at a document without a root element or grew
// too long; `names` may then be incomplete, so the caller must not take a missing name for a
// problem.
bool declaredActions(const ContentRoot& root, const pugi::xml_node& element,
                     std::vector<std::string>& names) {
    pugi::xml_node current = element;
    // A pugixml node is only a handle into its document. The vector keeps every template's
    // document alive while `current` points into it.
    std::vector<std::shared_ptr<pugi::xml_document>> documents;
    for (int depth = 0; current && depth < kMaxTemplateDepth; ++depth) {
        for (const pugi::xml_node& list : current.children("actions")) {
            for (const pugi::xml_node& action : list.children()) {
                if (action.type() == pugi::node_element) {
                    names.emplace_back(action.attribute("name").as_string());
                }
            }
        }
        const std::string templatePath = xmlLoader::macros::parse(current.attribute("template").as_string());
        if (templatePath.empty()) {
            return true;
        }
        const LogTap quiet;
        documents.push_back(root.read(templatePath));
        current = documents.back()->document_element();
    }
    return false;
}

DescriptionWalker::DescriptionWalker(const Session& session, const Resolver& resolver, Report& report,
                                     std::string file, const DocumentRole* role)
    : _session(session), _resolver(resolver), _report(report), _file(std::move(file)), _role(role) {}

void DescriptionWalker::walk(const pugi::xml_node& root) {
    collectLinks(root, 0);
    std::string type;
    // A class named by the role decides the type, whatever the root says. A template is still
    // resolved then, for its problems and for the record, but the type it gives is ignored.
    if (_role && !_role->loadsInto.empty()) {
        type = _role->loadsInto;
        if (const std::string raw = root.attribute("template").as_string(); !raw.empty()) {
            templateType(root, raw);
        }
    } else if (const std::string raw = root.attribute("template").as_string(); !raw.empty()) {
        type = templateType(root, raw);
    } else {
        type = root.attribute("type").as_string();
        nodeType(root, type);
    }
    node(root, type);
}

void DescriptionWalker::collectLinks(const pugi::xml_node& root, int depth) {
    // Templates that name each other would recurse without end; the limit breaks off such a chain.
    if (depth > kMaxTemplateDepth) {
        return;
    }
    // The leading "//" searches from the top of the document, so all of its links are found
    // whichever node is passed in.
    for (const pugi::xpath_node& link : root.select_nodes("//propertylinks/*")) {
        _linkedProperties.insert(link.node().attribute("name").as_string());
    }
    // A template's links take the names of the nodes it builds.
    for (const pugi::xpath_node& found : root.select_nodes("descendant-or-self::*[@template]")) {
        // Parsed without `expand`, so an undefined macro is not reported at this point. A template
        // that cannot be read gives an empty document, which adds nothing and ends this branch.
        const std::string path = xmlLoader::macros::parse(found.node().attribute("template").as_string());
        const LogTap quiet;
        const auto document = _session.root().read(path);
        collectLinks(document->document_element(), depth + 1);
    }
}

void DescriptionWalker::walkAction(const pugi::xml_node& root) {
    // In an action document the root element itself carries the action text.
    action(root, "value", root.attribute("value").as_string());
}

void DescriptionWalker::problem(const pugi::xml_node& element, const std::string& attribute,
                                const std::string& message, const std::string& subject) {
    // With an empty attribute name the problem is placed at the element itself.
    _report.add(_file, attribute.empty() ? elementPath(element) : attributePath(element, attribute), message,
                subject);
}

// Macros are written "##name##". In "##a##/b##c##" the scan finds "a", goes on behind its closing
// marks and finds "c". One undefined macro makes the whole value uncheckable and leaves `text`
// empty, so callers have to test `checkable` before they use the text.
DescriptionWalker::Value DescriptionWalker::expand(const pugi::xml_node& element,
                                                   const std::string& attribute, const std::string& raw) {
    Value value{true, {}};
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = raw.find("##", at);
        const std::size_t close = open == std::string::npos ? open : raw.find("##", open + 2);
        // A "##" without a partner ends the scan and is no macro.
        if (close == std::string::npos) {
            break;
        }
        const std::string name = raw.substr(open + 2, close - open - 2);
        if (!_session.macroDefined(name)) {
            value.checkable = false;
            // A macro that the code sets at run time cannot be resolved here and passes silently;
            // any other undefined one is reported.
            if (!isCodeMacro(name)) {
                problem(element, attribute,
                        "macro " + quoted(name) + " is defined nowhere; it reads as " + quoted(name), name);
            }
        }
        at = close + 2;
    }
    if (value.checkable) {
        const LogTap tap;
        value.text = xmlLoader::macros::parse(raw);
    }
    return value;
}

void DescriptionWalker::nodeType(const pugi::xml_node& element, const std::string& type) {
    // An element without a type is left alone here, since it can also be found by its name or
    // path.
    if (type.empty()) {
        return;
    }
    switch (typeKind(type)) {
    case TypeKind::Unregistered:
        problem(element, "type", "type " + quoted(type) + " is not registered", type);
        break;
    case TypeKind::Event:
    case TypeKind::Other:
        problem(element, "type", "type " + quoted(type) + " does not build a node", type);
        break;
    case TypeKind::Node:
    case TypeKind::Layer:
        break;
    }
}

// Returns the type the template's document describes. An empty result means that the type is
// unknown, because of a macro without a value or a template the resolver refuses; the problem has
// been reported by then where there is one.
std::string DescriptionWalker::templateType(const pugi::xml_node& element, const std::string& raw) {
    const Value path = expand(element, "template", raw);
    if (!path.checkable) {
        return {};
    }
    // Recorded before the template is looked up, so `templates()` also names those that turn out
    // to be missing.
    _templates.insert(path.text);
    if (const std::string message = _resolver.document(path.text); !message.empty()) {
        problem(element, "template", "template " + message, path.text);
        return {};
    }
    const LogTap quiet;
    return xmlLoader::object_type(path.text);
}

void DescriptionWalker::node(const pugi::xml_node& element, const std::string& type) {
    // The element's own attributes come first, then its parts by tag name. Parts with other names
    // are passed over.
    attributes(element, type);
    for (const pugi::xml_node& part : element.children()) {
        if (part.type() != pugi::node_element) {
            continue;
        }
        const std::string name = part.name();
        if (name == "children") {
            for (const pugi::xml_node& entry : part.children()) {
                // Under "children" only "node" elements are followed, except for the type
                // "paralax", where every element counts as a child whatever its tag.
                if (entry.type() == pugi::node_element &&
                    (type == "paralax" || std::string(entry.name()) == "node")) {
                    child(entry);
                }
            }
        } else if (name == "children_nonscissor") {
            for (const pugi::xml_node& entry : part.children("node")) {
                child(entry);
            }
        } else if (name == "items") {
            for (const pugi::xml_node& item : part.children()) {
                if (item.type() == pugi::node_element) {
                    // Menu items are checked as "menuitem" whatever their tag or their own type
                    // attribute says.
                    node(item, "menuitem");
                }
            }
        } else if (name == "actions") {
            for (const pugi::xml_node& entry : part.children()) {
                if (entry.type() == pugi::node_element) {
                    action(entry, "value", entry.attribute("value").as_string());
                }
            }
        } else if (name == "events") {
            // The owning element goes along, because action events are compared with the actions
            // it declares.
            events(part, element);
        } else if (name == "skills" && element.parent().type() == pugi::node_document && _role &&
                   contains(_role->ownElements, name)) {
            // Read on the document's root only, and only when the role lists "skills" among its
            // own elements. Anywhere else the element is passed over.
            skills(part, element);
        } else if (name == "paramcollection") {
            params(part);
        }
    }
}

void DescriptionWalker::child(const pugi::xml_node& element) {
    std::string type = element.attribute("type").as_string();
    // A template takes precedence over a type attribute, which is then not tested.
    if (const std::string raw = element.attribute("template").as_string(); !raw.empty()) {
        type = templateType(element, raw);
    } else {
        nodeType(element, type);
    }
    node(element, type);
}

bool DescriptionWalker::attributeTaken(const std::string& name, const std::string& type) const {
    if (name == "type" || name == "name" || name == "path" || name == "template") {
        return true;
    }
    // A name passes when it is a known property, a named attribute or a linked property. For a
    // game type every name passes, so unread attributes are reported for the other types only.
    return xmlLoader::strToPropertyType(name) != 0 || contains(namedAttributes(), name) ||
           _linkedProperties.count(name) != 0 || isGameType(type);
}

void DescriptionWalker::attributes(const pugi::xml_node& element, const std::string& type) {
    // The class the role names reads its own attributes on the document's root only.
    const bool root = element.parent().type() == pugi::node_document;
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        const std::string name = attribute.name();
        const std::string raw = attribute.value();
        // Attributes of the role's class skip the property test. Of these only the listed sound
        // attributes have their value followed, so one that happens to be called "image" is not
        // looked up as a picture.
        const bool own = root && _role && contains(_role->ownAttributes, name);
        if (!own && !attributeTaken(name, type)) {
            problem(element, name, "attribute " + quoted(name) + " is no property; nothing reads it", "");
            // The value of an attribute that nothing reads is not looked at.
            continue;
        }
        if (own) {
            if (contains(_role->soundAttributes, name)) {
                sound(element, name, raw);
            }
        } else if (name == "image" || name == "imageN" || name == "imageS" || name == "imageD") {
            image(element, name, raw);
        } else if (name == "font") {
            font(element, name, raw);
        } else if (name == "text") {
            text(element, name, raw);
        } else if (name == "sound") {
            sound(element, name, raw);
        } else if (name == "callback") {
            callback(element, name, raw);
        } else if (name == "animation" || name == "action") {
            action(element, name, raw);
        } else if (name == "folder") {
            // A panel is drawn from nine pieces named folder + "1.png" ... "9.png".
            resolve(
                element, name, raw,
                [this](const std::string& folder) {
                    // Stops at the first piece with a problem, so a folder that is missing
                    // altogether gives one report and not nine.
                    for (int piece = 1; piece <= 9; ++piece) {
                        const std::string message = _resolver.image(folder + std::to_string(piece) + ".png");
                        if (!message.empty()) {
                            return message;
                        }
                    }
                    return std::string();
                },
                "panel piece: ");
        } else if (name == "resource") {
            resolve(
                element, name, raw,
                [this](const std::string& path) {
                    // Only the file's presence is tested here; its contents are not read.
                    return _session.root().exists(path) ? std::string() : quoted(path) + " not found";
                },
                "particle description ");
        }
    }
}

void DescriptionWalker::resolve(const pugi::xml_node& element, const std::string& attribute,
                                const std::string& raw, const Check& check, const std::string& prefix) {
    // Shared path of the reference checks: expand the macros, skip what is empty or cannot be
    // checked, then ask `check`, where an empty answer means no problem. The prefix goes before
    // the answer, as in "panel piece: ".
    const Value value = expand(element, attribute, raw);
    if (value.checkable && !value.text.empty()) {
        if (const std::string message = check(value.text); !message.empty()) {
            problem(element, attribute, prefix + message, value.text);
        }
    }
}

void DescriptionWalker::image(const pugi::xml_node& element, const std::string& attribute,
                              const std::string& raw) {
    resolve(element, attribute, raw, [this](const std::string& name) { return _resolver.image(name); });
}

void DescriptionWalker::font(const pugi::xml_node& element, const std::string& attribute,
                             const std::string& raw) {
    resolve(element, attribute, raw, [this](const std::string& path) { return _resolver.font(path); });
}

void DescriptionWalker::sound(const pugi::xml_node& element, const std::string& attribute,
                              const std::string& raw) {
    resolve(element, attribute, raw, [this](const std::string& path) { return _resolver.sound(path); });
}

void DescriptionWalker::document(const pugi::xml_node& element, const std::string& attribute,
                                 const std::string& raw, const std::string& what) {
    resolve(
        element, attribute, raw, [this](const std::string& path) { return _resolver.document(path); },
        what + " ");
}

// Checks first that the text leads to an entry of the language packs, then that the element's font
// has the glyphs to show it.
void DescriptionWalker::text(const pugi::xml_node& element, const std::string& attribute,
                             const std::string& raw) {
    const Value key = expand(element, attribute, raw);
    if (!key.checkable || key.text.empty()) {
        return;
    }
    const LanguagePacks& packs = _session.packs();
    if (!packs.has(key.text)) {
        bool referencing = false;
        // A text that is no key itself may refer to keys between single '#' marks: "Hi #name#"
        // refers to "name". A reference that does not look like a key is passed over, and a '#'
        // without a partner ends the search.
        for (std::size_t at = 0;;) {
            const std::size_t open = key.text.find('#', at);
            const std::size_t close = open == std::string::npos ? open : key.text.find('#', open + 1);
            if (close == std::string::npos) {
                break;
            }
            referencing = true;
            const std::string inner = key.text.substr(open + 1, close - open - 1);
            if (looksLikeKey(inner) && !packs.has(inner)) {
                problem(element, attribute,
                        "text refers to #" + inner + "#, which is no key of the language packs", inner);
            }
            at = close + 1;
        }
        // Only a text without references that looks like a key is reported. "Hello there" contains
        // a space, so it is taken as literal text and goes on to the glyph check.
        if (!referencing && looksLikeKey(key.text)) {
            // The key itself is shown then, so what its font lacks for it follows from this.
            const std::string font = xmlLoader::macros::parse(element.attribute("font").as_string());
            _report.add(_file, attributePath(element, attribute),
                        "text key " + quoted(key.text) + " is in no language pack", {key.text, font});
            return;
        }
    }
    // An element without a font attribute stops here; the value of a "setproperty" event, for
    // instance, usually has no font beside it.
    const Value fontPath = expand(element, "font", element.attribute("font").as_string());
    if (fontPath.checkable && !fontPath.text.empty()) {
        const LogTap quiet;
        // The glyphs are compared with what appears on screen, the looked-up string after its
        // macros are replaced, and not with the key.
        const std::string shown = xmlLoader::macros::parse(Singlton<Language>::shared().string(key.text, 10));
        if (const std::string message = _resolver.missingGlyphs(fontPath.text, shown); !message.empty()) {
            problem(element, attribute, message + " in " + quoted(shown), fontPath.text);
        }
    }
}

void DescriptionWalker::callback(const pugi::xml_node& element, const std::string& attribute,
                                 const std::string& raw) {
    const Value value = expand(element, attribute, raw);
    if (!value.checkable || value.text.empty()) {
        return;
    }
    const std::string& text = value.text;
    std::vector<std::string> known = frameworkCallbacks();
    for (const DocumentRole& role : documentRoles()) {
        // Without a role the callbacks of all roles are accepted. With one only its own are, and
        // the comparison is by address, so `_role` has to point into the list that
        // `documentRoles()` returns.
        if (!_role || &role == _role) {
            known.insert(known.end(), role.callbacks.begin(), role.callbacks.end());
        }
    }
    if (!callbackKnown(text, known)) {
        problem(element, attribute,
                "callback " + quoted(text) + " is resolved by no class that loads this file", text);
        return;
    }
    const std::string pushLayer = "pushlayer:";
    if (text.rfind(pushLayer, 0) == 0) {
        // "pushlayer:ini/a.xml" leaves "ini/a.xml", which has to be a document the resolver
        // accepts and whose type is a layer.
        const std::string path = text.substr(pushLayer.size());
        if (const std::string message = _resolver.document(path); !message.empty()) {
            problem(element, attribute, "callback " + quoted(text) + ": " + message, path);
        } else {
            const LogTap quiet;
            const std::string type = xmlLoader::object_type(path);
            if (typeKind(type) != TypeKind::Layer) {
                problem(element, attribute,
                        "callback " + quoted(text) + ": " + quoted(path) + " describes no layer (type " +
                            quoted(type) + ")",
                        path);
            }
        }
    } else if (text == "openurl:") {
        problem(element, attribute, "callback \"openurl:\" names no address", "");
    }
}

// Works in two passes: action names are tested in the text as written, animation frames only after
// the macros are replaced. An undefined macro therefore stops the second pass but not the first.
void DescriptionWalker::action(const pugi::xml_node& element, const std::string& attribute,
                               const std::string& raw) {
    // Blanks are dropped first, so "Animate [" is found as "Animate[" too.
    const std::string compact = stripped(raw);
    for (std::size_t i = 0; i < compact.size(); ++i) {
        // Only a bracket right behind a letter opens an action. In "Foo[1,[a,b]]" the first one
        // yields the name "Foo"; the second follows a comma and is a plain list. A bracket behind
        // a macro's closing "##" is passed over as well.
        if (compact[i] != '[' || i == 0 || !std::isalpha(static_cast<unsigned char>(compact[i - 1]))) {
            continue;
        }
        std::size_t start = i;
        while (start > 0 && std::isalnum(static_cast<unsigned char>(compact[start - 1]))) {
            --start;
        }
        const std::string name = compact.substr(start, i - start);
        if (!isActionName(name)) {
            problem(element, attribute, "action " + quoted(name) + " is not in the action language", name);
        }
    }
    const Value value = expand(element, attribute, compact);
    if (!value.checkable) {
        return;
    }
    for (std::size_t at = value.text.find("Animate["); at != std::string::npos;
         at = value.text.find("Animate[", at + 1)) {
        // The position passed on is that of the bracket itself, right behind the word "Animate".
        const std::vector<std::string> arguments =
            bracketArguments(value.text, at + std::string("Animate").size());
        std::vector<std::string> frames;
        const LogTap quiet;
        // The frames stand in the second argument. When it is missing or cannot be parsed, this
        // animation is skipped and the search goes on with the next.
        if (arguments.size() < 2 || !xmlLoader::parseAnimateFrames(arguments[1], frames)) {
            continue;
        }
        for (const std::string& frame : frames) {
            if (const std::string message = _resolver.image(frame); !message.empty()) {
                problem(element, attribute, "Animate: " + message, frame);
            }
        }
    }
}

bool DescriptionWalker::contextActions(const pugi::xml_node& context, std::vector<std::string>& names) const {
    // Nodes found by name or path keep actions the checker cannot see.
    const bool built = context.parent().type() == pugi::node_document || context.attribute("type") ||
                       context.attribute("template");
    // For a node that is not built here the chain is not followed, and `names` stays as it was.
    return built && declaredActions(_session.root(), context, names);
}

void DescriptionWalker::events(const pugi::xml_node& element, const pugi::xml_node& context) {
    std::vector<std::string> actions;
    const bool known = contextActions(context, actions);
    for (const pugi::xml_node& list : element.children()) {
        if (list.type() != pugi::node_element) {
            continue;
        }
        for (const pugi::xml_node& entry : list.children()) {
            if (entry.type() == pugi::node_element) {
                // A null list means the actions are unknown and switches the name test off. An
                // empty list is different: the node is known to have no actions, so any name is a
                // problem.
                event(entry, known ? &actions : nullptr);
            }
        }
    }
}

void DescriptionWalker::skills(const pugi::xml_node& element, const pugi::xml_node& unit) {
    std::vector<std::string> actions;
    const bool known = contextActions(unit, actions);
    for (const pugi::xml_node& skill : element.children()) {
        // Only the skills known to read an event list are followed.
        if (skill.type() != pugi::node_element || !contains(skillsWithEventLists(), skill.name())) {
            continue;
        }
        // The skill reads its first "eventlist" only.
        for (const pugi::xml_node& entry : skill.child("eventlist").children()) {
            if (entry.type() == pugi::node_element) {
                event(entry, known ? &actions : nullptr);
            }
        }
    }
}

// Checks one event by its tag name, which is also its type. `contextActions` holds the actions of
// the node the event belongs to, or is null when they are not known.
void DescriptionWalker::event(const pugi::xml_node& element, const std::vector<std::string>* contextActions) {
    const std::string type = element.name();
    const TypeKind kind = typeKind(type);
    if (kind == TypeKind::Unregistered) {
        problem(element, "", "event type " + quoted(type) + " is not registered", type);
        return;
    }
    // The type exists but builds something other than an event, hence a message different from the
    // one above.
    if (kind != TypeKind::Event) {
        problem(element, "", quoted(type) + " is not an event type", type);
        return;
    }
    // With a target the event is meant for other nodes, so the actions of this one say nothing
    // about the name.
    const bool targeted = element.attribute("target") || element.attribute("targettags");
    if (type == "playsound") {
        // A missing attribute reads as empty text, which `resolve` lets pass.
        sound(element, "sound", element.attribute("sound").as_string());
        if (strToBool(element.attribute("looped").as_string()) &&
            !(strToFloat(element.attribute("duration").as_string()) > 0)) {
            problem(element, "duration", "a looped sound needs a positive duration; it is not played", "");
        }
    } else if (type == "action" || type == "runaction" || type == "stopaction") {
        const std::string name = element.attribute("action").as_string();
        if (!targeted && contextActions && !contains(*contextActions, name)) {
            problem(element, "action", "action " + quoted(name) + " is not one of this node's actions", name);
        }
    } else if (type == "setproperty") {
        const std::string property = element.attribute("property").as_string();
        const std::string value = element.attribute("value").as_string();
        // The property decides how the value is read. Values of properties not listed here are not
        // checked.
        if (property == "image" || property == "imageN" || property == "imageS" || property == "imageD") {
            image(element, "value", value);
        } else if (property == "text") {
            text(element, "value", value);
        } else if (property == "font") {
            font(element, "value", value);
        } else if (property == "sound") {
            sound(element, "value", value);
        }
    } else if (type == "scenestack") {
        const std::string action = element.attribute("action").as_string();
        const std::string scene = element.attribute("scene").as_string();
        // The scene's name matters for "push" and "replace" only; other actions pass without one.
        if ((action == "push" || action == "replace") && !contains(sceneNames(), scene)) {
            problem(element, "scene", "scene " + quoted(scene) + " is none the game builds", scene);
        }
    } else if (type == "createnode") {
        // New nodes may stand directly in a "node", several together in "nodes", or in a file
        // named by "path". The first two are walked like ordinary children; for the file only the
        // reference is tested, and its contents are not walked from here.
        for (const pugi::xml_node& part : element.children()) {
            const std::string name = part.name();
            if (name == "node") {
                child(part);
            } else if (name == "nodes") {
                for (const pugi::xml_node& entry : part.children()) {
                    if (entry.type() == pugi::node_element) {
                        child(entry);
                    }
                }
            } else if (name == "path") {
                document(part, "file", part.attribute("file").as_string(), "createnode file");
            }
        }
    }
}

void DescriptionWalker::params(const pugi::xml_node& element) {
    // The rules for parameters come from the role, so without one there is nothing to compare
    // with.
    if (!_role) {
        return;
    }
    for (const pugi::xml_node& entry : element.children()) {
        if (entry.type() != pugi::node_element) {
            continue;
        }
        const pugi::xml_attribute valueAttribute = entry.attribute("value");
        // The value may stand in an attribute or as the element's text. For text the attribute
        // name stays empty, which places problems at the element itself.
        const std::string raw = valueAttribute ? valueAttribute.as_string() : entry.text().get();
        const std::string attribute = valueAttribute ? "value" : "";
        // The loop does not stop at a match, so an entry that fits several rules is checked by
        // each of them.
        for (const ParamRule& rule : _role->params) {
            if (!rule.matches(entry.name())) {
                continue;
            }
            switch (rule.kind) {
            case ParamKind::Image:
                image(entry, attribute, raw);
                break;
            case ParamKind::TextKey:
                text(entry, attribute, raw);
                break;
            case ParamKind::Description:
                document(entry, attribute, raw, "parameter " + quoted(entry.name()) + ":");
                break;
            case ParamKind::ChildNode:
                // Needs the built node; the loader pass looks.
                break;
            }
        }
    }
}

} // namespace sw::check
