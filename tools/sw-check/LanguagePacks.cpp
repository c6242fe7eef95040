/*
 * Loads the translation tables and language settings from XML and reports where they disagree with
 * each other. The constructor does all the parsing: both packs go into one map of rows, the "id"
 * row becomes the column list, and then the settings' codes are collected. Findings met on the way
 * are stored, because no report exists yet at that point. check() later copies them out and adds
 * the findings that need the finished tables: codes, gaps in the columns and references between
 * texts. Lookups by key and code use the same map and column list.
 */
#include "sw-check/LanguagePacks.h"

#include "loadxml/ElementPath.h"
#include "sw-check/ContentRoot.h"
#include "sw-check/Text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <set>

namespace sw::check {

namespace {

constexpr const char* kPack = "lang/languages.xml";
// Read after the main pack, so its rows replace rows of the same key.
constexpr const char* kExtension = "lang/languages_ext.xml";
constexpr const char* kSettings = "lang/lang.xml";

// Skips comments and text nodes between elements. A null parent gives a null node, so callers can
// test the result directly.
pugi::xml_node firstElement(const pugi::xml_node& parent) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            return n;
        }
    }
    return {};
}

pugi::xml_node nextElement(const pugi::xml_node& node) {
    for (pugi::xml_node n = node.next_sibling(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            return n;
        }
    }
    return {};
}

// The text with every "##name##" span cut out, and the names found.
std::string withoutMacros(const std::string& text, std::vector<std::string>& macros) {
    // "a##b##c" gives "ac" and the name "b". An opening "##" without a closing one stays in the
    // text.
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = text.find("##", at);
        // Searching from open + 2 keeps the two markers from overlapping: "###" holds no span.
        const std::size_t close = open == std::string::npos ? open : text.find("##", open + 2);
        if (close == std::string::npos) {
            return out + text.substr(at);
        }
        out += text.substr(at, open - at);
        macros.push_back(text.substr(open + 2, close - open - 2));
        at = close + 2;
    }
}

} // namespace

bool looksLikeKey(const std::string& text) {
    // The casts to unsigned char matter: the <cctype> functions are undefined for negative values,
    // which bytes of UTF-8 text have where char is signed.
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
    });
}

LanguagePacks::LanguagePacks(const ContentRoot& root) : _root(root) {
    readPack(kPack, true);
    readPack(kExtension, true);
    // Taken after both packs are read, so an "id" row in the extension sets the columns for the
    // rows of both files.
    if (auto ids = _rows.find("id"); ids != _rows.end()) {
        _codes = ids->second.texts;
    }
    readSettings();
}

// Adds one file's rows to the shared map. Problems are kept with the file and element they came
// from, since check() runs after the document is gone from here.
void LanguagePacks::readPack(const std::string& path, bool required) {
    const std::string file = _root.relative(path);
    if (!_root.exists(path)) {
        if (required) {
            _readProblems.push_back({path, "", "missing: the language service reads it at start-up", {path}});
        }
        return;
    }
    auto document = _root.read(path);
    const pugi::xml_node table = firstElement(*document);
    if (!table) {
        _readProblems.push_back(
            {file, "", "holds no table of rows (missing root element or not well-formed)", {path}});
        return;
    }
    // Local to this call: a key repeated within one file is a problem, while a key of the main
    // pack repeated in the extension is an ordinary override.
    std::set<std::string> seen;
    for (pugi::xml_node row = firstElement(table); row; row = nextElement(row)) {
        const pugi::xml_node keyElement = firstElement(row);
        const std::string key = keyElement ? keyElement.text().get() : "";
        if (key.empty()) {
            _readProblems.push_back(
                {file, elementPath(row), "row without a key (its first element's text)", {}});
            continue;
        }
        if (!seen.insert(key).second) {
            _readProblems.push_back({file,
                                     elementPath(row),
                                     "key " + quoted(key) + " is given twice; the later row wins",
                                     {key}});
        }
        Row entry{file, elementPath(row), {}};
        // The elements after the key are the columns, in order. An empty element still takes its
        // place, so the texts behind it stay under their codes.
        for (pugi::xml_node text = nextElement(keyElement); text; text = nextElement(text)) {
            entry.texts.emplace_back(text.text().get());
        }
        // Replaces the whole row, not single texts: an overriding row with two texts hides a third
        // one of the row before.
        _rows[key] = std::move(entry);
    }
}

void LanguagePacks::readSettings() {
    if (!_root.exists(kSettings)) {
        _readProblems.push_back(
            {kSettings, "", "missing: the language service reads its default there", {kSettings}});
        return;
    }
    const std::string file = _root.relative(kSettings);
    auto document = _root.read(kSettings);
    const pugi::xml_node settings = firstElement(*document);
    if (!settings) {
        _readProblems.push_back(
            {file, "", "holds no settings element (missing root element or not well-formed)", {}});
        return;
    }
    const std::string where = elementPath(settings);
    // A missing "default" counts as "en", so that code is checked against the "id" row too.
    _settingsCodes.push_back({file, where + "/@default", settings.attribute("default").as_string("en")});
    if (const std::string force = settings.attribute("force").as_string(); !force.empty()) {
        _settingsCodes.push_back({file, where + "/@force", force});
    }
    // An alias maps its first attribute's name to that attribute's value. The value is the code
    // that must exist in the packs, so it is the one recorded.
    for (pugi::xml_node alias = firstElement(settings); alias; alias = nextElement(alias)) {
        const pugi::xml_attribute code = alias.first_attribute();
        if (!code) {
            _readProblems.push_back(
                {file, elementPath(alias), "alias without an attribute (code=\"used code\")", {}});
            continue;
        }
        _settingsCodes.push_back({file, attributePath(alias, code.name()), code.value()});
    }
}

std::string LanguagePacks::text(const std::string& key, const std::string& code) const {
    const auto row = _rows.find(key);
    const auto column = std::find(_codes.begin(), _codes.end(), code);
    if (row == _rows.end() || column == _codes.end()) {
        return {};
    }
    const std::size_t index = std::size_t(column - _codes.begin());
    // A row may be shorter than the "id" row; the bound check turns that into an empty text.
    return index < row->second.texts.size() ? row->second.texts[index] : std::string();
}

void LanguagePacks::check(Report& report, const std::function<bool(const std::string&)>& macroKnown) const {
    for (const Problem& problem : _readProblems) {
        report.add(problem);
    }
    const auto ids = _rows.find("id");
    if (ids == _rows.end()) {
        // When the pack itself is missing, that is already among the read problems, so the absent
        // row is not reported on top.
        if (_root.exists(kPack)) {
            report.add(_root.relative(kPack), "",
                       "has no \"id\" row naming the language codes; texts show their keys");
        }
        return;
    }
    const Row& idRow = ids->second;
    std::set<std::string> distinct;
    for (const std::string& code : _codes) {
        // An empty code is not inserted, so a setting that names an empty code is still reported
        // below.
        if (code.empty() || !distinct.insert(code).second) {
            report.add(idRow.file, idRow.where, "language code " + quoted(code) + " is empty or given twice");
        }
    }
    if (!distinct.count("en")) {
        report.add(idRow.file, idRow.where, "no \"en\" column; the language service falls back to \"en\"");
    }
    for (const CodeMention& mention : _settingsCodes) {
        if (!distinct.count(mention.code)) {
            report.add(mention.file, mention.where,
                       "language code " + quoted(mention.code) + " is not in the \"id\" row");
        }
    }
    for (const auto& [key, row] : _rows) {
        if (key == "id") {
            continue;
        }
        for (std::size_t i = 0; i < _codes.size(); ++i) {
            if (i >= row.texts.size() || row.texts[i].empty()) {
                report.add(row.file, row.where,
                           "key " + quoted(key) + " has no text for language " + quoted(_codes[i]));
            }
        }
        if (row.texts.size() > _codes.size()) {
            report.add(row.file, row.where,
                       "key " + quoted(key) + " has more texts than the \"id\" row has languages");
        }
        checkReferences(report, key, row, macroKnown);
    }
}

void LanguagePacks::checkReferences(Report& report, const std::string& key, const Row& row,
                                    const std::function<bool(const std::string&)>& macroKnown) const {
    // Stops at the shorter of the two lists; a surplus or missing text is reported by the caller.
    for (std::size_t i = 0; i < row.texts.size() && i < _codes.size(); ++i) {
        std::vector<std::string> macros;
        // Macros are cut out first, or their "##" marks would pair up as '#' references below.
        const std::string text = withoutMacros(row.texts[i], macros);
        for (const std::string& macro : macros) {
            if (!macroKnown(macro)) {
                report.add(row.file, row.where,
                           "text of " + quoted(key) + " for " + quoted(_codes[i]) + " uses macro " +
                               quoted(macro) + ", which nothing defines",
                           macro);
            }
        }
        // The language service replaces every '#'-enclosed part by that key's text.
        std::size_t at = 0;
        for (;;) {
            const std::size_t open = text.find('#', at);
            const std::size_t close = open == std::string::npos ? open : text.find('#', open + 1);
            if (close == std::string::npos) {
                break;
            }
            const std::string inner = text.substr(open + 1, close - open - 1);
            // Text between two '#' that is not shaped like a key, such as one with spaces, is
            // taken as plain wording.
            if (looksLikeKey(inner) && !has(inner)) {
                report.add(row.file, row.where,
                           "text of " + quoted(key) + " for " + quoted(_codes[i]) + " refers to #" + inner +
                               "#, which is no key",
                           inner);
            }
            // Both marks are used up: in "#a#b#" the reference is "a", and the last '#' finds no
            // partner.
            at = close + 1;
        }
    }
}

} // namespace sw::check
