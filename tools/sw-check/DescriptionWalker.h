#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace sw::check {

class ContentRoot;
struct DocumentRole;
class Report;
class Resolver;
class Session;

// The static pass over one node description: follows every element the loader reads and
// resolves what it names (templates, types, images and frames, fonts and their glyphs,
// sounds, text keys, callbacks, action texts and their frames, files of events), with the
// macros the game has defined at that point. Values that depend on macros only the code
// sets at run time are left alone.
class DescriptionWalker {
public:
    DescriptionWalker(const Session& session, const Resolver& resolver, Report& report, std::string file,
                      const DocumentRole* role);

    void walk(const pugi::xml_node& root);
    // An action file: the "value" of its first element.
    void walkAction(const pugi::xml_node& root);

    // Every description this one names as a template, for ordering the loader pass.
    const std::set<std::string>& templates() const { return _templates; }

private:
    struct Value {
        bool checkable = false;
        std::string text;
    };

    void collectLinks(const pugi::xml_node& root, int depth);
    void node(const pugi::xml_node& element, const std::string& type);
    void child(const pugi::xml_node& element);
    void attributes(const pugi::xml_node& element, const std::string& type);
    void events(const pugi::xml_node& element, const pugi::xml_node& context);
    // A unit's skills whose event lists run on the unit.
    void skills(const pugi::xml_node& element, const pugi::xml_node& unit);
    // False when the context's actions are not all known.
    bool contextActions(const pugi::xml_node& context, std::vector<std::string>& names) const;
    // `contextActions` is null when the context's actions are not all known.
    void event(const pugi::xml_node& element, const std::vector<std::string>* contextActions);
    void params(const pugi::xml_node& element);

    // The problem `check` finds with the expanded value, reported with `prefix`.
    using Check = std::function<std::string(const std::string& value)>;
    void resolve(const pugi::xml_node& element, const std::string& attribute, const std::string& raw,
                 const Check& check, const std::string& prefix = {});
    void image(const pugi::xml_node& element, const std::string& attribute, const std::string& raw);
    void font(const pugi::xml_node& element, const std::string& attribute, const std::string& raw);
    void text(const pugi::xml_node& element, const std::string& attribute, const std::string& raw);
    void sound(const pugi::xml_node& element, const std::string& attribute, const std::string& raw);
    void callback(const pugi::xml_node& element, const std::string& attribute, const std::string& raw);
    void action(const pugi::xml_node& element, const std::string& attribute, const std::string& raw);
    void document(const pugi::xml_node& element, const std::string& attribute, const std::string& raw,
                  const std::string& what);
    // The type a template chain ends in; "" when the template does not resolve.
    std::string templateType(const pugi::xml_node& element, const std::string& raw);
    void nodeType(const pugi::xml_node& element, const std::string& type);

    Value expand(const pugi::xml_node& element, const std::string& attribute, const std::string& raw);
    bool attributeTaken(const std::string& name, const std::string& type) const;
    void problem(const pugi::xml_node& element, const std::string& attribute, const std::string& message,
                 const std::string& subject);

    const Session& _session;
    const Resolver& _resolver;
    Report& _report;
    std::string _file;
    const DocumentRole* _role;
    std::set<std::string> _templates;
    std::set<std::string> _linkedProperties;
};

// The names of the actions a node element declares, its templates' included; false when a
// template cannot be read, so the list is not known to be complete.
bool declaredActions(const ContentRoot& root, const pugi::xml_node& element, std::vector<std::string>& names);

} // namespace sw::check
