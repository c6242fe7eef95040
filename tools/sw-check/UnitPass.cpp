/*
 * Checks the unit descriptions under the unit directory against what the unit machine and the
 * board expect. A first pass collects the files that units name as bullets; a second resolves each
 * unit's template chain, decides its kind and checks its transitions, flight values, resistances
 * and effect strings. The order of the passes matters, because a bullet may be known as one only
 * through the unit that fires it. Problems go to the report at the file of the chain that holds
 * the faulty value, or at the unit itself where a value is absent.
 */
#include "sw-check/UnitPass.h"

#include "ParamCollection.h"
#include "game/unit/MachineUnit.h"
#include "loadxml/ElementPath.h"
#include "sw-check/Report.h"
#include "sw-check/Session.h"
#include "sw-check/Text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sw::check {

namespace {

// These are matched as plain prefixes, so the closing slash keeps out names that merely start
// alike. The tower and bullet directories lie inside the unit directory, so one walk reaches all
// three.
const char* const kUnitDirectory = "ini/units/";
const char* const kTowerDirectory = "ini/units/towers/";
const char* const kBulletDirectory = "ini/units/bullets/";
// The hero's machine has a tenth event, on which it leaves "death" alive again.
const char* const kHeroEvent = "live";
// Template chains longer than this are cycles; the loader reports those.
constexpr int kMostTemplates = 8;

const char* const kEffectTypes[] = {"bullet", "laser", "lighting", "wildfire", "fire", "ice"};
// The divisors of incoming elements and the multiplier of incoming slows.
const char* const kResistances[] = {"fireResist", "iceResist", "electroResist", "moveResist"};

// One required transition; requireEdges() reads a null "to" as any state other than "from".
struct Edge {
    const char* from;
    const char* event;
    const char* to;
};

// The firing cycle every tower runs.
const Edge kTowerGraph[] = {
    {"sleep", "seetarget", "cocking"},     {"cocking", "ready", "readyfire"},
    {"readyfire", "charge", "charging"},   {"readyfire", "notarget", "waittarget"},
    {"charging", "ready", "waittarget"},   {"waittarget", "seetarget", "readyfire"},
    {"waittarget", "relax", "relaxation"}, {"relaxation", "sleep", "sleep"},
};
// The board starts creeps with "move" and kills them with "stop" then "die"; the end of the
// route and the skills push "stop" and "move". A null target: any state but the source.
const Edge kWalkerEdges[] = {
    {"sleep", "move", "move"}, {"stop", "move", "move"}, {"move", "stop", nullptr}, {"sleep", "die", "death"},
    {"move", "die", "death"},  {"stop", "die", "death"}, {"death", "stop", "stop"},
};
// A bullet pushes "die" on arrival; the end of its death pushes "stop".
const Edge kBulletEdges[] = {{"readyfire", "die", "death"}, {"death", "stop", "stop"}};

// Selects the set of required transitions. For Other there is none, and just the names used in the
// machine are checked.
enum class Kind { Other, Tower, Walker, Bullet };

std::string joined(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    return list;
}

bool isElement(const pugi::xml_node& node) {
    // The children of a pugixml node may include text and other non-elements, which the loops here
    // must pass over.
    return node.type() == pugi::node_element;
}

// A point of the plain form "XxY" with both halves numbers.
bool plainPoint(const std::string& text) {
    // Splits at the first "x": "10x20" gives 10 and 20. An empty half, as in "10x", is no number,
    // and neither is "20x5", the second half of "10x20x5".
    const std::size_t x = text.find('x');
    return x != std::string::npos && number(text.substr(0, x)) && number(text.substr(x + 1));
}

// One file of a unit's template chain.
struct Part {
    std::string file;
    // A handle into a document that UnitCheck holds in _kept.
    pugi::xml_node root;
};

// A transition whose three names are all known; the file and element stay with it so that a wrong
// target can be reported where it is written.
struct Transition {
    std::string file;
    pugi::xml_node element;
    std::string from;
    std::string event;
    std::string to;
};

// Does the work of checkUnits() for one run. The machine is built just to supply the names of its
// states and events, so the checks follow the engine's own tables.
class UnitCheck {
public:
    UnitCheck(const Session& session, Report& report) : _session(session), _report(report) {
        _machine.init();
        // Walks the tags from the first state to the last, and below from the first event to the
        // last. Both ranges depend on the order in which MachineUnit declares them: a state placed
        // after state_death would be taken for unknown.
        for (FiniteState::Tag tag = MachineUnit::state_sleep; tag <= MachineUnit::state_death; ++tag) {
            _states.push_back(_machine.state(tag).get_string_name());
        }
        for (FiniteState::Tag tag = MachineUnit::event_seetarget; tag <= MachineUnit::event_die; ++tag) {
            _events.push_back(_machine.event(tag).get_string_name());
        }
    }

    void run() {
        std::vector<std::string> units;
        for (const std::string& path : _session.root().documents()) {
            if (path.rfind(kUnitDirectory, 0) == 0) {
                units.push_back(path);
            }
        }
        // All bullets have to be known before the first unit is checked, since kindOf() looks them
        // up and a bullet may sort before the unit that names it.
        for (const std::string& path : units) {
            collectBullets(path);
        }
        for (const std::string& path : units) {
            checkUnit(path);
        }
    }

private:
    std::string fileOf(const std::string& path) const { return _session.root().fileOf(path); }

    pugi::xml_node rootOf(const std::string& path) {
        if (fileOf(path).empty()) {
            return {};
        }
        auto document = _session.root().read(path);
        // The caller gets a bare node, so the document is kept here until the run ends. A null
        // node means that there is no such file or no root element.
        _kept.push_back(document);
        return document ? document->document_element() : pugi::xml_node();
    }

    // The unit's files in load order: the deepest template first, the file itself last.
    std::vector<Part> chain(const std::string& path) {
        std::vector<Part> parts;
        std::string current = path;
        // The step limit ends a chain that loops back on itself; a file that names itself as
        // template appears eight times.
        for (int step = 0; step < kMostTemplates && !current.empty(); ++step) {
            const pugi::xml_node root = rootOf(current);
            if (!root) {
                break; // a missing template or an unreadable file is reported elsewhere
            }
            // The template goes in front, so the parts run from the base to the unit and
            // parts.back() is the unit's own file.
            parts.insert(parts.begin(), {fileOf(current), root});
            current = root.attribute("template").as_string();
        }
        return parts;
    }

    // The attribute as the unit ends up with it: the last file of the chain that sets it.
    static std::pair<const Part*, pugi::xml_attribute> attribute(const std::vector<Part>& parts,
                                                                 const char* name) {
        // Searches from the unit back to its base, so its own value hides a template's. The
        // returned part points into the caller's vector, which must outlive it; it is null when no
        // file sets the attribute.
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            if (const pugi::xml_attribute found = part->root.attribute(name)) {
                return {&*part, found};
            }
        }
        return {nullptr, {}};
    }

    void collectBullets(const std::string& path) {
        // Looks at this file's own attribute and not at the chain: a template in the unit
        // directory gets its own turn in the first pass.
        const pugi::xml_node root = rootOf(path);
        const std::string bullet = root.attribute("bullet").as_string();
        if (bullet.empty()) {
            return;
        }
        if (fileOf(bullet).empty()) {
            _report.add(fileOf(path), attributePath(root, "bullet"),
                        "bullet " + quoted(bullet) + " not found (a bullet's path is read as it stands)",
                        bullet);
            return;
        }
        // Stored exactly as written, because kindOf() compares it with document paths character by
        // character.
        _bullets.insert(bullet);
    }

    Kind kindOf(const std::string& path, const std::vector<Part>& parts) const {
        // Being a bullet is decided first, so a file that some unit fires is checked as a bullet
        // even if it lies among the towers or has a "unittype".
        if (_bullets.count(path) != 0 || path.rfind(kBulletDirectory, 0) == 0) {
            return Kind::Bullet;
        }
        const std::string type = attribute(parts, "unittype").second.as_string();
        if (path.rfind(kTowerDirectory, 0) == 0 || type == "tower") {
            return Kind::Tower;
        }
        // A hero ends as Other unless its path says otherwise: its names are checked, but no set
        // of transitions is required of it.
        return type == "creep" ? Kind::Walker : Kind::Other;
    }

    void checkUnit(const std::string& path) {
        const std::vector<Part> parts = chain(path);
        if (parts.empty()) {
            return;
        }
        const Kind kind = kindOf(path, parts);
        checkMachine(parts, kind);
        if (kind == Kind::Bullet) {
            checkFlight(parts);
        }
        // Each file of the chain is checked by itself here, so a bad value in a template is found
        // even where the unit overrides it.
        for (const Part& part : parts) {
            checkResistances(part);
            checkEffect(part, part.root, "effect_on_shoot");
            for (const pugi::xml_node& skill : part.root.child("skills").children()) {
                if (isElement(skill)) {
                    checkEffect(part, skill, "effect_description");
                }
            }
        }
    }

    bool isState(const std::string& name) const {
        return std::find(_states.begin(), _states.end(), name) != _states.end();
    }

    bool isEvent(const std::string& name, bool hero) const {
        // "live" is accepted for heroes alone; in another unit's machine it is reported as
        // unknown.
        return std::find(_events.begin(), _events.end(), name) != _events.end() ||
               (hero && name == kHeroEvent);
    }

    // Merges the machine over the whole chain: transitions add up from all files, while the start
    // state comes from the last file that sets one. The names are checked first, then the
    // transitions the kind requires.
    void checkMachine(const std::vector<Part>& parts, Kind kind) {
        const Part& own = parts.back();
        const bool hero = std::string(attribute(parts, "unittype").second.as_string()) == "hero";
        std::vector<Transition> transitions;
        const Part* startPart = nullptr;
        pugi::xml_node start;
        pugi::xml_node machine;
        for (const Part& part : parts) {
            const pugi::xml_node element = part.root.child("machine_unit");
            if (!element) {
                continue;
            }
            machine = element;
            if (element.attribute("start_state")) {
                // Kept apart from the machine element, since the last file with a machine need not
                // set a start state; the report must point at the one that does.
                startPart = &part;
                start = element;
            }
            for (const pugi::xml_node& child : element.child("transitions").children()) {
                if (isElement(child)) {
                    readTransition(part, child, hero, transitions);
                }
            }
        }
        // Without any start state the node is null and this text empty, which is no unknown name;
        // the bullet case below then speaks of it as "sleep".
        const std::string startState = start.attribute("start_state").as_string();
        if (!startState.empty() && !isState(startState)) {
            _report.add(startPart->file, attributePath(start, "start_state"),
                        "start_state " + quoted(startState) + " is no state of the unit machine (" +
                            joined(_states) + ")",
                        startState);
        }
        const std::string file = own.file;
        const std::string where = elementPath(machine ? machine : own.root);
        switch (kind) {
        case Kind::Tower:
            requireEdges(transitions, kTowerGraph, file, where,
                         "the tower's firing cycle (the reference graph)");
            break;
        case Kind::Walker:
            requireEdges(transitions, kWalkerEdges, file, where,
                         "a walker (the board starts it with \"move\" and kills it with \"stop\" then "
                         "\"die\"; the route's end pushes \"stop\")");
            break;
        case Kind::Bullet:
            // The start state matters for bullets alone: in any other state they would not fly.
            // One that is set nowhere is reported at the machine instead of at an attribute.
            if (startState != "readyfire") {
                _report.add(startPart ? startPart->file : file,
                            startPart ? attributePath(start, "start_state") : where,
                            "a bullet's machine starts in \"readyfire\" (start_state), where it flies; this "
                            "one starts in " +
                                quoted(startState.empty() ? "sleep" : startState));
            }
            requireEdges(transitions, kBulletEdges, file, where,
                         "a bullet (it pushes \"die\" on arrival and leaves the board when its death ends)");
            break;
        case Kind::Other:
            break;
        }
    }

    // Reads one element as a transition: its name is the source state, its first attribute the
    // event and that attribute's value the target. An element "sleep" with seetarget="cocking"
    // leads from sleep to cocking on seetarget.
    void readTransition(const Part& part, const pugi::xml_node& element, bool hero,
                        std::vector<Transition>& transitions) {
        const std::string from = element.name();
        // A bad name clears this flag without stopping the checks, so one pass reports every wrong
        // name of the element.
        bool known = true;
        if (!isState(from)) {
            _report.add(part.file, elementPath(element),
                        "transition from " + quoted(from) + ": no state of the unit machine is named so (" +
                            joined(_states) + ")",
                        from);
            known = false;
        }
        const pugi::xml_attribute first = element.first_attribute();
        if (!first) {
            _report.add(part.file, elementPath(element),
                        "transition from " + quoted(from) +
                            " names no event: its first attribute is the event, the attribute's value the "
                            "target state");
            // With no attribute there is neither an event nor a target left to check.
            return;
        }
        const std::string event = first.name();
        const std::string to = first.value();
        if (!isEvent(event, hero)) {
            _report.add(part.file, attributePath(element, event),
                        "transition from " + quoted(from) + ": " + quoted(event) +
                            " is no event of the unit machine (" + joined(_events) + ")",
                        event);
            known = false;
        }
        if (!isState(to)) {
            _report.add(part.file, attributePath(element, event),
                        "transition from " + quoted(from) + " on " + quoted(event) + ": target " +
                            quoted(to) + " is no state of the unit machine",
                        to);
            known = false;
        }
        for (pugi::xml_attribute extra = first.next_attribute(); extra; extra = extra.next_attribute()) {
            _report.add(part.file, attributePath(element, extra.name()),
                        "the transition's second attribute " + quoted(extra.name()) +
                            " is ignored: only the first attribute of an element counts; declare one element "
                            "per transition");
        }
        // Transitions with an unknown name stay out, so a misspelt one can also show up as missing
        // in requireEdges().
        if (known) {
            transitions.push_back({part.file, element, from, event, to});
        }
    }

    // The transitions missing from the table in one line; a transition on the right event
    // that leads elsewhere at its element.
    template <std::size_t N>
    void requireEdges(const std::vector<Transition>& transitions, const Edge (&edges)[N],
                      const std::string& file, const std::string& where, const std::string& why) {
        std::vector<std::string> missing;
        // Each required edge is looked up by source and event. Not found, it joins the list for a
        // single report; found with an unfit target, it is reported at its own element.
        for (const Edge& edge : edges) {
            const std::string target = edge.to ? quoted(edge.to) : "another state";
            const auto found = std::find_if(transitions.begin(), transitions.end(), [&](const Transition& t) {
                return t.from == edge.from && t.event == edge.event;
            });
            if (found == transitions.end()) {
                // Gives entries such as "sleep seetarget→cocking"; an edge with a free target ends
                // in "…".
                missing.push_back(std::string(edge.from) + " " + edge.event + "→" +
                                  (edge.to ? edge.to : "…"));
            } else if (edge.to ? found->to != edge.to : found->to == edge.from) {
                // For a walker, "stop" out of "move" may lead anywhere but back to "move", while
                // "die" out of "move" must lead to "death".
                _report.add(found->file, attributePath(found->element, edge.event),
                            "the transition from " + quoted(edge.from) + " on " + quoted(edge.event) +
                                " leads to " + quoted(found->to) + "; " + why + " needs it to lead to " +
                                target);
            }
        }
        if (!missing.empty()) {
            _report.add(file, where,
                        "the machine lacks the transitions " + joined(missing) +
                            " (state event→target), which " + why + " needs");
        }
    }

    void checkFlight(const std::vector<Part>& parts) {
        const Part& own = parts.back();
        const auto [trajectoryPart, trajectory] = attribute(parts, "trajectory");
        // An absent trajectory means a line, so it is no problem in itself.
        const std::string shape = trajectory ? trajectory.as_string() : "line";
        if (shape != "line" && shape != "parabolic") {
            _report.add(trajectoryPart->file, attributePath(trajectoryPart->root, "trajectory"),
                        "trajectory " + quoted(shape) +
                            " is neither \"line\" nor \"parabolic\" (it flies as a line)");
        }
        // Checks the value the chain ends up with. A missing attribute fails as well and is then
        // reported at the unit's own root, as no part holds it.
        const auto positive = [&](const char* name, const std::string& why) {
            const auto [part, value] = attribute(parts, name);
            double v = 0;
            // Written as not greater than zero, so zero fails together with negative values.
            if (!value || !number(value.as_string(), &v) || !(v > 0)) {
                _report.add(part ? part->file : own.file, attributePath(part ? part->root : own.root, name),
                            "bullet " + std::string(name) + " " + quoted(value.as_string()) +
                                " is not a number > 0: " + why);
            }
        };
        positive("radius", "it hits only closer than its radius");
        // Tests for "parabolic" and not for "line", because an unknown shape flies as a line and
        // so needs a velocity too.
        if (shape != "parabolic") {
            positive("velocity", "a line bullet never reaches its aim");
        }
    }

    void checkResistances(const Part& part) {
        const pugi::xml_node positive = part.root.child("effects").child("positive");
        for (const char* name : kResistances) {
            const pugi::xml_attribute value = positive.attribute(name);
            double v = 0;
            // An absent resistance is fine; one that is present must be above zero, since a
            // divisor of 0 has no usable result.
            if (value && (!number(value.as_string(), &v) || !(v > 0))) {
                _report.add(
                    part.file, attributePath(positive, name),
                    std::string(name) + " " + quoted(value.as_string()) +
                        " is not a number > 0: incoming damage and slows are divided or multiplied by "
                        "it");
            }
        }
    }

    // Checks one effect string, which is a parameter list packed into an attribute. An absent or
    // empty one means no effect and passes.
    void checkEffect(const Part& part, const pugi::xml_node& element, const char* name) {
        const std::string text = element.attribute(name).as_string();
        if (text.empty()) {
            return;
        }
        const std::string where = attributePath(element, name);
        // Every problem of the string is reported at the same attribute, with the full text to
        // tell effects apart.
        const auto bad = [&](const std::string& message) {
            _report.add(part.file, where, "effect " + quoted(text) + ": " + message);
        };
        const ParamCollection effect(text);
        const std::string type = effect.get("type");
        const bool known = std::any_of(std::begin(kEffectTypes), std::end(kEffectTypes),
                                       [&type](const char* t) { return type == t; });
        if (!known) {
            std::vector<std::string> types(std::begin(kEffectTypes), std::end(kEffectTypes));
            // No return here: the points further down are checked even when the type is unknown.
            bad("type " + quoted(type) + " is none of " + joined(types) + "; it creates nothing");
        }
        if (type == "laser") {
            // One origin for each of the four facings, position0 to position3, and a message for
            // each one missing. Whether the values are points is left to the loop at the end.
            for (int k = 0; k < 4; ++k) {
                const std::string key = "position" + std::to_string(k);
                if (!effect.isExist(key)) {
                    bad("a laser needs position0 … position3, the beam's origin for each facing; " + key +
                        " is missing");
                }
            }
        }
        if (type == "wildfire") {
            double seconds = 0;
            // A missing duration fails here as well, if the look-up gives an empty text for it.
            if (!number(effect.get("duration"), &seconds) || !(seconds > 0)) {
                bad("a wildfire's duration " + quoted(effect.get("duration")) + " is not a number > 0");
            }
        }
        for (const auto& [key, value] : effect) {
            // "position" has eight letters, so a size of 9 admits one more character: "position2"
            // is taken as a point, "position" and "position10" are not.
            const bool point = key == "offset" || (key.rfind("position", 0) == 0 && key.size() == 9);
            if (point && !plainPoint(value)) {
                bad(key + " " + quoted(value) + " is no point (XxY)");
            }
        }
    }

    const Session& _session;
    Report& _report;
    MachineUnit _machine;
    std::vector<std::string> _states;
    std::vector<std::string> _events;
    // Filled by collectBullets() and read by kindOf().
    std::set<std::string> _bullets;
    // Owns the documents behind the nodes in the parts and transitions; dropping one early would
    // leave those nodes dangling.
    std::vector<std::shared_ptr<pugi::xml_document>> _kept;
};

} // namespace

void checkUnits(const Session& session, Report& report) {
    // The checker is a temporary, so the documents it keeps are released when the run is over;
    // what remains is in the report.
    UnitCheck(session, report).run();
}

} // namespace sw::check
