/*
 * Checks that the names and numbers in the game's catalogues fit together and reports what does
 * not. checkNames runs one Catalogues object, then the level and unit passes. Catalogues reads the
 * numeric tables into memory first; its collectors then gather creep names from level waves and
 * unit actions, and later checks hold those names against the unit files and the creeps table. A
 * check goes on after a problem where the rest can still be judged, so one run can show several
 * problems of the same file.
 */
#include "sw-check/NamePass.h"

#include "ResourceNames.h"
#include "game/DataBase.h"
#include "game/TowersInfo.h"
#include "game/UnitsInfo.h"
#include "loadxml/ElementPath.h"
#include "support/UnitEquipment/GearsBase.h"
#include "sw-check/Inventory.h"
#include "sw-check/LevelPass.h"
#include "sw-check/Report.h"
#include "sw-check/Session.h"
#include "sw-check/Text.h"
#include "sw-check/UnitPass.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace sw::check {

namespace {

const char* const kLevelsFile = "ini/my_mylevels.xml";
const char* const kAchievementsFile = "ini/my_myachievements.xml";
// The creeps table's columns, read at the creep's row (the unit model's catalogue overrides).
const char* const kCreepColumns[] = {"health", "armor", "electroResist", "velocity", "lifecost"};
// Every bonus item's table has these at each item level.
const char* const kItemFields[] = {"count",    "radiusforcreate", "damage", "radius",
                                   "interval", "cooldown",        "cost"};
// Read at row 0 only: the prices of packs of five and ten.
const char* const kItemPackFields[] = {"cost5", "cost10"};
// A tower level file with more levels than this is taken as a typo, not walked.
constexpr int kMostTowerLevels = 100;
// The daily award gives gears up to level 8.
constexpr long long kFewestGearLevels = 8;
// Also bounds the loop over "v1", "v2", … in checkGearTable: a larger maxlevel is reported and
// then counts as 0 levels.
constexpr long long kMostGearLevels = 100;
// The gear catalogue's tables with one entry per level, under its first element; the kinds'
// tables sit under "powers" and "probabilities", where the "power" kind is named "damage".
const char* const kGearTables[] = {"timeupgrade", "timeextract", "timeattach", "costupgrade", "costcell"};
const char* const kGearKindElements[] = {"damage", "rate", "radius", "crit", "critvalue"};

// Gives at least one piece and keeps empty ones: "5,,7" gives "5", "" and "7", and empty text
// gives one empty piece. Callers that want no empty names must skip them.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == separator) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

// Runs of white space separate the database's values.
std::vector<std::string> words(const std::string& text) {
    // The blank added to the text ends the last word, so "10 20" needs no extra push after the
    // loop. Text of white space alone gives an empty list.
    std::vector<std::string> list;
    std::string word;
    for (char c : text + ' ') {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty()) {
                list.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    return list;
}

// "%g" drops trailing zeros, so a weight of 0.5 reads "0.5" in a message, where std::to_string
// would give "0.500000".
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Names that become keys of the user store: [A-Za-z_][A-Za-z0-9_.-]*.
bool keySafe(const std::string& name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
    });
}

// The numbers a catalogue reads: the value, or 0 for text that is not one, as the game does.
double numberOr0(const pugi::xml_node& element, const char* attribute) {
    // An absent attribute reads as empty text here, because pugixml gives a null attribute the
    // default string "".
    double v = 0;
    return number(element.attribute(attribute).as_string(), &v) ? v : 0;
}

// The numeric database as readTables leaves it. A field without values still has an entry with an
// empty list, so `count` tells whether a field is there and the list's size tells how many rows it
// fills.
struct Tables {
    // table -> field -> values
    std::map<std::string, std::map<std::string, std::vector<std::string>>> fields;
    std::map<std::string, std::string> fieldPaths; // "table/field" -> element path
    std::string file;
};

// One run over the catalogues. It keeps references to the session and the report, so both must
// outlive it, and it collects state from step to step, so an object is meant for a single run().
class Catalogues {
public:
    Catalogues(const Session& session, Report& report) : _session(session), _report(report) {}

    // The order matters. checkTowers compares tower names with the tables, so readTables comes
    // first; both collectors must fill `_creeps` and `_spawned` before checkCreepFiles and the
    // creep part of checkDataBase go through them.
    void run() {
        readTables();
        checkTowers();
        collectLevelCreeps();
        collectUnitCreeps();
        checkCreepFiles();
        checkDataBase();
        checkAchievements();
        checkGears();
    }

private:
    // The file the game reads for a document, for messages; empty when it is not there.
    std::string fileOf(const std::string& path) const { return _session.root().fileOf(path); }

    // A pugi node is only a handle into its document, so the document is stored in `_kept` to keep
    // returned nodes valid for the life of this object. A document that can't be read gives a null
    // node, which has no children and no attributes, so callers can loop over it without a test.
    pugi::xml_node rootOf(const std::string& path) {
        auto document = _session.root().read(path);
        _kept.push_back(document);
        return document ? document->document_element() : pugi::xml_node();
    }

    // `subject` is the name the problem is about, such as a text key, a file path or a creep,
    // apart from the wording of the message; it stays empty when the problem is a bad value rather
    // than a name.
    void add(const std::string& file, const std::string& where, const std::string& message,
             const std::string& subject = {}) {
        _report.add(file, where, message, subject);
    }

    // Fills `_tables` from the two element levels under the root: tables, then their fields. When
    // the file is not there `_tables.file` stays empty, and checkDataBase takes that as the sign
    // to do nothing.
    void readTables() {
        _tables.file = fileOf(kDataBaseFile);
        if (_tables.file.empty()) {
            return;
        }
        for (const pugi::xml_node& table : rootOf(kDataBaseFile).children()) {
            if (table.type() != pugi::node_element) {
                continue;
            }
            // operator[] returns the existing entry, so two elements with the same table name are
            // merged into one table.
            auto& fields = _tables.fields[table.name()];
            for (const pugi::xml_node& field : table.children()) {
                if (field.type() != pugi::node_element) {
                    continue;
                }
                // A value's position in the list is its row: "10 20 30" puts 30 at row 2. A field
                // given twice keeps the values and the path of the later one, since both are
                // overwritten together.
                fields[field.name()] = words(field.text().get());
                _tables.fieldPaths[std::string(table.name()) + "/" + field.name()] = elementPath(field);
            }
        }
    }

    void checkTowers() {
        const std::string file = fileOf(kTowersFile);
        if (file.empty()) {
            return;
        }
        for (const pugi::xml_node& tower : rootOf(kTowersFile).children()) {
            const std::string name = tower.attribute("name").as_string();
            // An element without a name is passed over without a report, since the checks that
            // follow look up files and text keys by that name.
            if (tower.type() != pugi::node_element || name.empty()) {
                continue;
            }
            checkTower(file, tower, name);
        }
    }

    // `required` decides only whether a missing element is a problem. Once the element is there
    // its prices follow the same rule either way, and each bad price in the list gets its own
    // report.
    void checkPrices(const std::string& file, const pugi::xml_node& tower, const std::string& name,
                     const char* child, bool required) {
        const pugi::xml_node prices = tower.child(child);
        if (!prices) {
            if (required) {
                add(file, elementPath(tower), "tower " + quoted(name) + " has no " + quoted(child));
            }
            return;
        }
        // An element without a "value" still gives one empty piece, so its price is tested once
        // and not skipped.
        for (const std::string& price : splitAt(prices.attribute("value").as_string(), ',')) {
            if (!wholeNumber(price)) {
                add(file, attributePath(prices, "value"),
                    "price " + quoted(trimmed(price)) + " of tower " + quoted(name) +
                        " is not a whole number >= 0");
            }
        }
    }

    // Checks one catalogue entry and then its level files. The problems found here don't stop it,
    // so a tower with a bad price still has its text keys and level files checked.
    void checkTower(const std::string& file, const pugi::xml_node& tower, const std::string& name) {
        const std::string where = elementPath(tower);
        if (!keySafe(name)) {
            add(file, where, "tower name " + quoted(name) + " is no store key ([A-Za-z_][A-Za-z0-9_.-]*)");
        } else if (std::isdigit(static_cast<unsigned char>(name.back()))) {
            // The level is appended straight to the name: a tower "gun1" at level 1 and a tower
            // "gun" at level 11 would both read a file ending in "gun11.xml".
            add(file, where,
                "tower name " + quoted(name) + " ends in a digit; its level follows it in file names");
        }
        if (_tables.fields.count(name) != 0) {
            add(file, where, "tower name " + quoted(name) + " is also a table of " + _tables.file);
        }
        checkPrices(file, tower, name, "cost", true);
        checkPrices(file, tower, name, "costlab", false);
        // A tower without "sell" is accepted; the range counts only when the element is there. The
        // rate is a fraction, so "0.75" passes and "75" is reported.
        if (const pugi::xml_node sell = tower.child("sell")) {
            double rate = 0;
            const std::string text = sell.attribute("value").as_string();
            if (!number(text, &rate) || rate < 0 || rate > 1) {
                add(file, attributePath(sell, "value"),
                    "sell rate " + quoted(text) + " of tower " + quoted(name) + " is not a number in [0, 1]");
            }
        }
        const pugi::xml_node desc = tower.child("desc");
        const std::string key = desc.attribute("value").as_string();
        if (key.empty()) {
            add(file, where, "tower " + quoted(name) + " has no \"desc\" text key");
        } else if (!_session.packs().has(key)) {
            add(file, attributePath(desc, "value"), "text key " + quoted(key) + " is in no language pack",
                key);
        }
        // A required key that contains the placeholder stands for one key per tower. The name
        // replaces the first placeholder and the text on both sides is kept; keys without a
        // placeholder don't depend on the tower and are skipped here.
        for (const std::string& pattern : requiredTextKeys()) {
            const std::size_t at = pattern.find(kTowerInKey);
            if (at == std::string::npos) {
                continue;
            }
            const std::string wanted =
                pattern.substr(0, at) + name + pattern.substr(at + std::string(kTowerInKey).size());
            if (!_session.packs().has(wanted)) {
                add(file, where,
                    "text key " + quoted(wanted) + ", which the code asks for, is in no language pack",
                    wanted);
            }
        }
        checkTowerLevels(file, where, name);
    }

    // Walks the tower's level files from 1 upward. Level 1 is the reference: its "maxlevel" sets
    // how many files follow and what each of them must repeat.
    void checkTowerLevels(const std::string& catalogue, const std::string& where, const std::string& name) {
        int maxlevel = 1;
        // The bound starts at 1 and is raised inside the loop. With maxlevel "3" in the first
        // file, levels 2 and 3 are visited too; if that value is unusable the bound stays 1 and
        // the walk ends after the first file.
        for (int level = 1; level <= maxlevel; ++level) {
            const std::string path = kTowerFilePrefix + name + std::to_string(level) + ".xml";
            const std::string file = fileOf(path);
            const pugi::xml_node unit = file.empty() ? pugi::xml_node() : rootOf(path);
            if (file.empty()) {
                add(catalogue, where,
                    "tower " + quoted(name) + " level " + std::to_string(level) + ": unit file " +
                        quoted(path) + " not found",
                    path);
                // The walk stops at the first gap, so a tower of five levels without files 3 to 5
                // gets one report, for level 3.
                return;
            }
            if (!unit) {
                return; // reported as unreadable
            }
            const std::string at = elementPath(unit);
            const std::string maxlevelText = unit.attribute("maxlevel").as_string();
            if (level == 1) {
                long long levels = 0;
                if (!wholeNumber(maxlevelText, &levels) || levels < 1 || levels > kMostTowerLevels) {
                    add(file, attributePath(unit, "maxlevel"),
                        "maxlevel " + quoted(maxlevelText) + " is not a whole number from 1 to " +
                            std::to_string(kMostTowerLevels));
                } else {
                    maxlevel = static_cast<int>(levels);
                }
            } else if (long long levels = 0; !wholeNumber(maxlevelText, &levels) || levels != maxlevel) {
                add(file, attributePath(unit, "maxlevel"),
                    "maxlevel " + quoted(maxlevelText) + " is not level 1's " + std::to_string(maxlevel) +
                        ": every level file of a tower gives the same maxlevel");
            }
            long long targets = 0;
            const std::string targetsText = unit.attribute("maxtargets").as_string();
            if (!wholeNumber(targetsText, &targets) || targets < 1) {
                add(file, attributePath(unit, "maxtargets"),
                    "maxtargets " + quoted(targetsText) +
                        " is not a whole number >= 1: the tower never takes a "
                        "target");
            }
            // The attribute tests true as soon as it is present, so even an empty "template" is
            // reported.
            if (unit.attribute("template")) {
                add(file, attributePath(unit, "template"),
                    "a tower level file has no root \"template\": the catalogue reads the numbers on the "
                    "file's "
                    "own root");
            }
            const std::string own = unit.attribute("name").as_string();
            if (own != name) {
                add(file, attributePath(unit, "name"),
                    "name " + quoted(own) + " is not the tower's " + quoted(name));
            }
            const std::string levelText = unit.attribute("level").as_string();
            if (levelText != std::to_string(level)) {
                add(file, attributePath(unit, "level"),
                    "level " + quoted(levelText) + " is not the file's level " + std::to_string(level));
            }
            const std::string type = unit.attribute("unittype").as_string();
            if (type != "tower") {
                add(file, attributePath(unit, "unittype"), "unittype " + quoted(type) + " is not \"tower\"");
            }
            // Missing elements are harmless here: pugixml gives a null node for a missing child,
            // and the reads below then count as 0. A file without "params" therefore ends with a
            // cycle of 0 and is reported at its root.
            const pugi::xml_node params = unit.child("machine_unit").child("params");
            const pugi::xml_node readyfire = params.child("state_readyfire");
            // atoi keeps only the leading whole part, so a charge_volume of "2.9" counts as 2.
            // With volume 3, delay 0.5 and duration 2 the cycle is 3 × 0.5 + 2 = 3.5.
            const double volume =
                static_cast<double>(std::atoi(readyfire.attribute("charge_volume").as_string()));
            const double cycle = volume * numberOr0(readyfire, "delay") +
                                 numberOr0(params.child("state_charging"), "duration");
            // Written as "not greater than 0" so that a cycle that is not a number is reported as
            // well, which `cycle <= 0` would let through.
            if (!(cycle > 0)) {
                add(file, params ? elementPath(params) : at,
                    "charge cycle of tower " + quoted(name) + " level " + std::to_string(level) +
                        " (state_readyfire charge_volume × delay + state_charging duration) is not > 0");
            }
        }
    }

    // The creeps the levels' waves name (each reads `ini/units/my_my<name>.xml`) need a row of
    // the creeps table. Placed units ("units") read `ini/units/<name>.xml`; checkLevels checks them.
    void collectLevelCreeps() {
        const std::string file = fileOf(kLevelsFile);
        if (file.empty()) {
            return;
        }
        // Each level index with the path of the element that gave it first, so a repeat can point
        // back to it.
        std::map<long long, std::string> indices;
        for (const pugi::xml_node& level : rootOf(kLevelsFile).children()) {
            if (level.type() != pugi::node_element) {
                continue;
            }
            const std::string text = level.attribute("index").as_string();
            long long index = 0;
            if (!wholeNumber(text, &index)) {
                add(file, attributePath(level, "index"),
                    "level index " + quoted(text) + " is not a whole number >= 0");
                continue;
            }
            // emplace leaves an existing entry alone, so `first` still holds the earlier element's
            // path when the index is a repeat. The repeat is then skipped, and the level file's
            // creeps are not collected twice.
            auto [first, fresh] = indices.emplace(index, elementPath(level));
            if (!fresh) {
                add(file, attributePath(level, "index"),
                    "level index " + std::to_string(index) + " is given twice (first at " + first->second +
                        ")");
                continue;
            }
            const std::string path = kDirectoryToMaps + std::to_string(index) + ".xml";
            const std::string levelFile = fileOf(path);
            if (levelFile.empty()) {
                add(file, elementPath(level),
                    "level " + std::to_string(index) + ": level file " + quoted(path) + " not found", path);
                continue;
            }
            const pugi::xml_node root = rootOf(path);
            // A level file without one of these elements gives a null node, and the walk over it
            // finds nothing.
            for (const char* waves : {"waves", "waves_hard"}) {
                collectWaveCreeps(levelFile, root.child(waves));
            }
        }
    }

    // Adds every named element below `element` to `_creeps`, at any nesting. `depth` counts the
    // template files entered, not the nesting: it grows only when a template is followed. As
    // templates are followed only at depth 0, a template file that names itself can't recurse
    // without end.
    void collectWaveCreeps(const std::string& file, const pugi::xml_node& element, int depth = 0) {
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (const std::string name = child.attribute("name").as_string(); !name.empty()) {
                // A name of its own wins: a child with both "name" and "template" is recorded
                // under its name and its template is not opened.
                _creeps.push_back({file, attributePath(child, "name"), name});
            } else if (const std::string path = child.attribute("template").as_string();
                       !path.empty() && depth == 0 && !fileOf(path).empty()) {
                // A template wave without a name of its own sends the creeps its entries name.
                collectWaveCreeps(fileOf(path), rootOf(path), depth + 1);
            }
            // The child's own entries are walked in either case, with the same depth, because they
            // are still in the same file.
            collectWaveCreeps(file, child, depth);
        }
    }

    // Units that make creeps name them in "createunit" actions and in the waves of
    // "wavegenerator" actions; the board builds a creep of each name.
    void collectUnitCreeps() {
        // Goes through all documents under "ini/units/", not only the units that levels use, so a
        // creep named by a unit that no level places is collected too.
        for (const std::string& path : _session.root().documents()) {
            if (path.rfind("ini/units/", 0) != 0) {
                continue;
            }
            const pugi::xml_node root = rootOf(path);
            const std::string file = fileOf(path);
            // "descendant-or-self" also finds the action when it is the root element itself, as in
            // a file that holds a single action.
            for (const pugi::xpath_node& found : root.select_nodes("descendant-or-self::createunit")) {
                const pugi::xml_node action = found.node();
                // "a, b," gives "a" and "b": blanks are trimmed, and the empty piece after the
                // last comma is dropped.
                for (const std::string& piece : splitAt(action.attribute("units").as_string(), ',')) {
                    if (const std::string name = trimmed(piece); !name.empty()) {
                        _creeps.push_back({file, attributePath(action, "units"), name});
                        _spawned.push_back(_creeps.back());
                    }
                }
            }
            for (const pugi::xpath_node& found : root.select_nodes("descendant-or-self::wavegenerator")) {
                // collectWaveCreeps only appends to `_creeps`, so what this action adds is the
                // tail from here on: with 4 entries before and 7 after, entries 4 to 6 are copied
                // to `_spawned`. It is an index and not an iterator because appending may
                // reallocate the vector.
                const std::size_t before = _creeps.size();
                collectWaveCreeps(file, found.node());
                _spawned.insert(_spawned.end(), _creeps.begin() + static_cast<std::ptrdiff_t>(before),
                                _creeps.end());
            }
        }
    }

    // What the board and the unit model need of a creep's own file: the unit type that makes
    // the catalogue row apply, a positive lifecost (the row's value replaces only a positive
    // one) and the layer its routes are chosen by.
    void checkCreepFiles() {
        // Missing files are reported for each use, so every action that names the creep gets its
        // own message. The file checks below run once per creep instead.
        for (const NameUse& use : _spawned) {
            const std::string path = kUnitFilePrefix + use.name + ".xml";
            if (fileOf(path).empty()) {
                add(use.file, use.where,
                    "creep " + quoted(use.name) + ": unit file " + quoted(path) +
                        " not found (spawned creeps read \"" + kUnitFilePrefix + "<name>.xml\")",
                    path);
            }
        }
        std::set<std::string> seen;
        for (const NameUse& use : _creeps) {
            const std::string path = kUnitFilePrefix + use.name + ".xml";
            // The insertion comes first, so a name is marked as seen even when its file is
            // missing. A creep in ten waves is checked once, at its first use.
            if (!seen.insert(use.name).second || fileOf(path).empty()) {
                continue; // a wave creep's missing file is the level rules'
            }
            const pugi::xml_node own = rootOf(path);
            if (!own) {
                continue; // reported as unreadable
            }
            const std::string file = fileOf(path);
            const std::string creep = "creep " + quoted(use.name) + ": ";
            const Found type = throughTemplates(path, "unittype");
            // When no file of the chain has the attribute, `type.file` is empty and the problem
            // goes to the creep's own file; otherwise it goes to the file that holds the value,
            // which may be a template shared by several creeps.
            if (std::string(type.value.as_string()) != "creep") {
                add(type.file.empty() ? file : type.file, type.where,
                    creep + "unittype " + quoted(type.value.as_string()) +
                        " is not \"creep\": the catalogue row and the tint apply to creeps only");
            }
            const Found cost = throughTemplates(path, "lifecost");
            long long lives = 0;
            if (!wholeNumber(cost.value.as_string(), &lives) || lives < 1) {
                add(cost.file.empty() ? file : cost.file, cost.where,
                    creep + "lifecost " + quoted(cost.value.as_string()) +
                        " is not a whole number > 0: the catalogue's lifecost replaces only a positive one, "
                        "so the creep would cost no life");
            }
            const Found layer = throughTemplates(path, "unitlayer");
            const std::string value = layer.value.as_string();
            // A missing layer and a wrong one are told apart by the attribute, not by its text. In
            // the branch below the attribute exists, so `layer.file` is set and needs no fallback.
            if (!layer.value) {
                add(file, elementPath(own),
                    "creep " + quoted(use.name) +
                        " has no \"unitlayer\": give earth, sky or sea (without one it reads as earth)");
            } else if (value != "earth" && value != "sky" && value != "sea") {
                add(layer.file, layer.where,
                    creep + "unitlayer " + quoted(value) + " is none of \"earth\", \"sky\", \"sea\"");
            }
        }
    }

    // Where the unit file's attribute comes from: the file itself or, when it has none, the
    // first file of its template chain that has it. `where` names the attribute there; `file`
    // is empty when no file of the chain has it.
    struct Found {
        std::string file;
        std::string where;
        pugi::xml_attribute value;
    };
    // Follows "template" from file to file and stops at the first one that has the attribute. If a
    // unit has no "lifecost" and its template gives "2", the result names the template's file and
    // path with the value 2. An attribute that is present but empty also ends the search.
    Found throughTemplates(std::string path, const char* name) {
        // The result for a search that finds nothing: no file, a null value, and the path the
        // attribute would have in the starting file.
        Found found{{}, attributePath(rootOf(path), name), {}};
        // The step limit ends a chain that loops: a file that is its own template is read eight
        // times and then counts as not having the attribute.
        for (int step = 0; step < 8 && !path.empty() && !fileOf(path).empty(); ++step) {
            const pugi::xml_node unit = rootOf(path);
            if (const pugi::xml_attribute value = unit.attribute(name)) {
                return {fileOf(path), attributePath(unit, name), value};
            }
            path = unit.attribute("template").as_string();
        }
        return found;
    }

    // Gives an empty path for a field that was not read, and the problem is then reported against
    // the file as a whole.
    std::string fieldPath(const std::string& table, const std::string& field) const {
        auto found = _tables.fieldPaths.find(table + "/" + field);
        return found == _tables.fieldPaths.end() ? std::string() : found->second;
    }

    // Tests every value of every table first, then applies the rules of the creeps table and of
    // the item tables, which are about rows and counts.
    void checkDataBase() {
        const std::string& file = _tables.file;
        if (file.empty()) {
            return;
        }
        for (const auto& [table, fields] : _tables.fields) {
            for (const auto& [field, values] : fields) {
                for (const std::string& value : values) {
                    if (!number(value)) {
                        add(file, fieldPath(table, field),
                            "value " + quoted(value) +
                                " is not a number; values are numbers separated by white space");
                        // One report per field is enough: a stray word in a column would otherwise
                        // be followed by a message for each bad value after it.
                        break;
                    }
                }
            }
        }
        checkCreeps();
        for (const auto& [table, fields] : _tables.fields) {
            // A table counts as an item by its name or by having "maxlevel". The first test
            // catches a "bonusitem_" table that lost its maxlevel, the second an item table under
            // some other name.
            if (table.rfind("bonusitem_", 0) == 0 || fields.count("maxlevel") != 0) {
                checkItem(table, fields);
            }
        }
        for (const std::string& item : bonusItems()) {
            if (_tables.fields.count(item) == 0) {
                add(file, "", "item table " + quoted(item) + ", which the code reads, is missing", item);
            }
        }
    }

    // The creeps table mixes two kinds of fields. The names in kCreepColumns are columns with one
    // value per row; every other field is a creep whose first value is its row.
    void checkCreeps() {
        const std::string& file = _tables.file;
        // Takes the place of a missing table, and is static so that the reference to it stays
        // valid. With it every collected creep is reported as having no row, except one named like
        // a column.
        static const std::map<std::string, std::vector<std::string>> kNone;
        auto table = _tables.fields.find("creeps");
        const auto& creeps = table == _tables.fields.end() ? kNone : table->second;
        const auto isColumn = [](const std::string& field) {
            return std::any_of(std::begin(kCreepColumns), std::end(kCreepColumns),
                               [&field](const char* column) { return field == column; });
        };
        // Every row entry of the table, named or not, has a value in every column.
        for (const auto& [creep, values] : creeps) {
            if (isColumn(creep)) {
                continue;
            }
            long long row = 0;
            if (values.empty() || !wholeNumber(values[0], &row)) {
                add(file, fieldPath("creeps", creep),
                    "creep " + quoted(creep) + ": its row " + quoted(values.empty() ? "" : values[0]) +
                        " is not a whole number >= 0");
                continue;
            }
            for (const char* column : kCreepColumns) {
                auto found = creeps.find(column);
                const std::size_t count = found == creeps.end() ? 0 : found->second.size();
                // Rows count from 0, so a creep at row 2 needs three values in each column: a
                // column with 2 values is reported and one with 3 passes. A missing column counts
                // as having none.
                if (static_cast<long long>(count) <= row) {
                    add(file, fieldPath("creeps", creep),
                        "creep " + quoted(creep) + " (row " + std::to_string(row) +
                            ") has no value in column " + quoted(column) + " (it has " +
                            std::to_string(count) + ")",
                        creep);
                }
            }
        }
        // The table's electricity resistance replaces the description's; incoming electricity is
        // divided by it.
        if (auto resist = creeps.find("electroResist"); resist != creeps.end()) {
            for (std::size_t row = 0; row < resist->second.size(); ++row) {
                double v = 0;
                // Text that is not a number is left out here because checkDataBase has already
                // reported it, so it doesn't get a second message.
                if (number(resist->second[row], &v) && !(v > 0)) {
                    add(file, fieldPath("creeps", "electroResist"),
                        "electroResist " + quoted(resist->second[row]) + " at row " + std::to_string(row) +
                            " is not > 0: incoming electricity is divided by it");
                }
            }
        }
        // Keeps a creep without a row to one message, at its first use, however many waves name
        // it. A name that clashes with a column is reported at each use instead.
        std::set<std::string> reported;
        for (const NameUse& use : _creeps) {
            if (isColumn(use.name)) {
                add(use.file, use.where,
                    "creep " + quoted(use.name) + " has the name of a column of the \"creeps\" table",
                    use.name);
            } else if (creeps.count(use.name) == 0 && reported.insert(use.name).second) {
                add(use.file, use.where,
                    "creep " + quoted(use.name) + " has no row in the \"creeps\" table of " + file, use.name);
            }
        }
    }

    void checkItem(const std::string& table, const std::map<std::string, std::vector<std::string>>& fields) {
        const std::string& file = _tables.file;
        auto maxlevel = fields.find("maxlevel");
        long long levels = 0;
        // The tests run left to right, so the first value is read only once the field is known to
        // hold exactly one. Without a usable maxlevel there is no row count to measure the other
        // fields by, so the table's check ends here.
        if (maxlevel == fields.end() || maxlevel->second.size() != 1 ||
            !wholeNumber(maxlevel->second[0], &levels) || levels < 1) {
            add(file, maxlevel == fields.end() ? "" : fieldPath(table, "maxlevel"),
                "item table " + quoted(table) + " has no \"maxlevel\" of one whole number >= 1", table);
            return;
        }
        const auto packField = [](const std::string& field) {
            return std::any_of(std::begin(kItemPackFields), std::end(kItemPackFields),
                               [&field](const char* pack) { return field == pack; });
        };
        for (const char* required : kItemFields) {
            if (fields.count(required) == 0) {
                add(file, "", "item table " + quoted(table) + " has no field " + quoted(required), table);
            }
        }
        // One value is enough for these fields because only row 0 is read; the loop below leaves
        // them out, or an item with maxlevel 5 would need five of them.
        for (const char* pack : kItemPackFields) {
            auto found = fields.find(pack);
            if (found == fields.end() || found->second.empty()) {
                add(file, found == fields.end() ? "" : fieldPath(table, pack),
                    "item table " + quoted(table) + " has no " + quoted(pack) + " price at row 0", table);
            }
        }
        // Covers every other field of the table, also those not listed in kItemFields.
        for (const auto& [field, values] : fields) {
            if (field == "maxlevel" || packField(field)) {
                continue;
            }
            // With maxlevel 5 the rows are 0 to 4, so a field with 4 values is reported. More
            // values than levels are accepted.
            if (static_cast<long long>(values.size()) < levels) {
                add(file, fieldPath(table, field),
                    "field " + quoted(field) + " of item table " + quoted(table) + " has " +
                        std::to_string(values.size()) + " values; rows 0 … " + std::to_string(levels - 1) +
                        " (maxlevel " + std::to_string(levels) + ") need " + std::to_string(levels));
            }
        }
    }

    // The file is optional: without it there are no achievements.
    void checkAchievements() {
        const std::string file = fileOf(kAchievementsFile);
        if (file.empty()) {
            return;
        }
        const std::vector<std::string>& events = achievementEvents();
        // Each accepted name with the path of the element that gave it first.
        std::map<std::string, std::string> names;
        for (const pugi::xml_node& achievement : rootOf(kAchievementsFile).children()) {
            if (achievement.type() != pugi::node_element) {
                continue;
            }
            const std::string where = elementPath(achievement);
            const std::string name = achievement.attribute("name").as_string();
            // A name that fails this test is not entered in `names`, so two elements with the same
            // bad name each get this message and none about a repeat.
            if (!keySafe(name) || name.rfind(kAchievementPrefix, 0) != 0) {
                add(file, attributePath(achievement, "name"),
                    "achievement name " + quoted(name) + " is no store key starting with " +
                        quoted(kAchievementPrefix));
            } else if (auto [first, fresh] = names.emplace(name, where); !fresh) {
                add(file, attributePath(achievement, "name"),
                    "achievement " + quoted(name) + " is given twice (first at " + first->second + ")");
            }
            const std::string event = achievement.attribute("event").as_string();
            if (std::find(events.begin(), events.end(), event) == events.end()) {
                std::string list;
                for (const std::string& e : events) {
                    list += (list.empty() ? "" : ", ") + e;
                }
                add(file, attributePath(achievement, "event"),
                    "event " + quoted(event) + " is none the game sends (" + list + ")");
            }
            const std::string target = achievement.attribute("value").as_string();
            long long value = 0;
            // The upper bound is the largest 32-bit signed integer: 2147483647 passes and
            // 2147483648 is reported.
            if (!wholeNumber(target, &value) || value < 1 || value > 2147483647LL) {
                add(file, attributePath(achievement, "value"),
                    "target " + quoted(target) + " of achievement " + quoted(name) +
                        " is not a whole number > 0");
            }
        }
    }

    // The gear catalogue, read as GearsBase reads it; the file itself is required.
    void checkGears() {
        const std::string file = fileOf(kGearsFile);
        if (file.empty()) {
            return;
        }
        const pugi::xml_node root = rootOf(kGearsFile);
        if (!root) {
            return; // reported as unreadable
        }
        // first_child gives the first node of whatever kind, not the first element, so text ahead
        // of the catalogue's element is enough to fail the test below.
        const pugi::xml_node params = root.first_child();
        if (params.type() != pugi::node_element) {
            add(file, elementPath(root),
                "the root's first child is no element; the game reads the catalogue there");
            return;
        }
        const std::string text = params.attribute("maxlevel").as_string();
        long long levels = 0;
        if (!wholeNumber(text, &levels) || levels < kFewestGearLevels || levels > kMostGearLevels) {
            add(file, attributePath(params, "maxlevel"),
                "maxlevel " + quoted(text) + " is not a whole number from " +
                    std::to_string(kFewestGearLevels) + " to " + std::to_string(kMostGearLevels) +
                    " (the daily award gives levels up to " + std::to_string(kFewestGearLevels) + ")");
            // A value that is only too low for the award, such as 5, is reported but still used,
            // so the tables are checked for v1 to v5. Outside 1 to 100 it becomes 0, and the
            // tables are then checked only for being there and for their factor.
            if (levels < 1 || levels > kMostGearLevels) {
                levels = 0;
            }
        }
        for (const char* table : kGearTables) {
            checkGearTable(file, params, table, levels);
        }
        // Both are gathered over the five tables under "probabilities" together, so one kind with
        // weights of 0 is no problem while another kind has usable ones.
        double largest = 0;
        bool anyPositive = false;
        for (const char* group : {"powers", "probabilities"}) {
            for (const char* kind : kGearKindElements) {
                const std::vector<double> weights =
                    checkGearTable(file, params, std::string(group) + "/" + kind, levels);
                if (std::string(group) == "probabilities") {
                    for (double weight : weights) {
                        largest = std::max(largest, weight);
                        anyPositive = anyPositive || weight > 0;
                    }
                }
            }
        }
        const pugi::xml_node probabilities = params.child("probabilities");
        const std::string dice = elementPath(probabilities ? probabilities : params);
        // The three cases exclude each other. Weights of 0.2 and 0.6 are positive, so the first
        // message is left out, but the largest has a whole part of 0 and the second one is given.
        // A single weight of 1 or more satisfies both.
        if (levels == 0) {
            // Without a usable maxlevel there are no weights to judge.
        } else if (!anyPositive) {
            add(file, dice, "no drop weight is > 0: no battle reward can be drawn");
        } else if (largest < 1) {
            add(file, dice,
                "the largest drop weight, " + shortNumber(largest) +
                    ", is below 1: the reward draw divides by its whole part, 0");
        }
        // A base of 1 is a certain critical hit for every unit, creeps included: equipment
        // applies by unit name. A missing base reads as 1.
        const pugi::xml_node bases = params.child("base");
        // Without "base" this is a null node as well, so the test for "v" covers a missing "base",
        // a missing "crit" and a missing attribute at once; the warning then points at the deepest
        // of these elements that exists.
        const pugi::xml_node crit = bases.child("crit");
        const char* const critReason =
            "it is the critical-hit chance of every unit the equipment applies to, "
            "creeps included, before any gear";
        if (!crit.attribute("v")) {
            _report.warn(file,
                         elementPath(crit    ? crit
                                     : bases ? bases
                                             : params),
                         std::string("crit base is missing and reads as 1: ") + critReason);
        } else if (numberOr0(crit, "v") != 0) {
            _report.warn(file, attributePath(crit, "v"),
                         "crit base " + quoted(crit.attribute("v").as_string()) + " is not 0: " + critReason);
        }
        for (const char* inventory : {"inventorycapacity", "inventoryexpand"}) {
            const std::string value = params.attribute(inventory).as_string();
            long long count = 0;
            if (!wholeNumber(value, &count) || count < 1) {
                add(file, attributePath(params, inventory),
                    std::string(inventory) + " " + quoted(value) + " is not a whole number >= 1");
            }
        }
    }

    // Reports a table of `params` ("timeupgrade", "powers/crit") without an entry for every
    // level 1 … levels, or with entries that are not numbers; gives the entries as the game
    // reads them, each times the factor "value".
    std::vector<double> checkGearTable(const std::string& file, const pugi::xml_node& params,
                                       const std::string& table, long long levels) {
        // The path is relative to `params` and pugixml splits it at "/", so "powers/crit" is the
        // "crit" element under "powers" and a plain name is a direct child.
        const pugi::xml_node element = params.first_element_by_path(table.c_str());
        if (!element) {
            add(file, elementPath(params), "table " + quoted(table) + " is missing");
            return {};
        }
        double factor = 1;
        // Without "value" the factor stays 1. A factor that is not a number becomes 0, which turns
        // every entry of the table into 0.
        if (const pugi::xml_attribute value = element.attribute("value");
            value && !number(value.as_string(), &factor)) {
            add(file, attributePath(element, "value"),
                "factor " + quoted(value.as_string()) + " of table " + quoted(table) + " is not a number");
            factor = 0;
        }
        std::vector<double> entries;
        std::vector<std::string> missing;
        for (long long level = 1; level <= levels; ++level) {
            const std::string name = "v" + std::to_string(level);
            const pugi::xml_attribute entry = element.attribute(name.c_str());
            double value = 0;
            if (!entry) {
                missing.push_back(name);
            } else if (!number(entry.as_string(), &value)) {
                add(file, attributePath(element, name),
                    "entry " + quoted(entry.as_string()) + " of table " + quoted(table) + " is not a number");
            }
            // An entry is pushed for missing and unreadable levels too, as 0, so the value at
            // index i always belongs to level i + 1. With a factor of 2, a v1 of "0.5" is returned
            // as 1.
            entries.push_back(value * factor);
        }
        // All gaps go into one message: a table that ends at v6 with 8 levels is reported once,
        // with "v7, v8".
        if (!missing.empty()) {
            std::string list;
            for (const std::string& name : missing) {
                list += (list.empty() ? "" : ", ") + name;
            }
            add(file, elementPath(element),
                "table " + quoted(table) + " has no " + list + " (maxlevel " + std::to_string(levels) +
                    " needs v1 … v" + std::to_string(levels) + ")");
        }
        return entries;
    }

    const Session& _session;
    Report& _report;
    Tables _tables;
    // Creeps from level waves and from unit actions alike, in the order found and with repeats.
    std::vector<NameUse> _creeps;
    std::vector<NameUse> _spawned; // the creeps of spawn lists, whose files the level rules do not see
    std::vector<std::shared_ptr<pugi::xml_document>> _kept;
};

} // namespace

// Names resolve against the battle's catalogues, read as the game reads them: the tower
// catalogue and its level files, the level list and its level files, the numeric tables
// with the creeps that levels and units name (and those creeps' own files), and the
// achievements. The level files' own rules (routes, waves, placed units, map pictures) are
// checkLevels'; the unit files' (machines, bullets, resistances, effects) checkUnits'.
void checkNames(const Session& session, Report& report, const NameUses&) {
    // Missing level files and missing files of spawned creeps are reported within this step; the
    // two passes after it read the session on their own and share only the report with it.
    Catalogues(session, report).run();
    checkLevels(session, report);
    checkUnits(session, report);
}

} // namespace sw::check
