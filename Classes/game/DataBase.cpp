/*
 * Reads an XML file of tables into memory and answers lookups by table, field and position.
 * Loading numbers the table and field names from one shared map and keeps each value twice, as
 * text and as a float, in two lists that grow together. The typed get functions first go through
 * text, which tests that the value exists, so a failed lookup gives false, zero or an empty
 * string. A new load discards everything the previous one stored.
 */
#include "game/DataBase.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "game/CatalogueDocuments.h"

#include <pugixml.hpp>

#include <algorithm>

namespace sw {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Runs of white space separate values, so a list written over several indented lines reads
// the same as one on a single line.
std::vector<std::string> values(std::string text) {
    // A comma is a decimal mark here, not a separator: "1,5 2" gives the two values "1.5" and "2",
    // and "1,2" is a single value.
    std::replace(text.begin(), text.end(), ',', '.');
    std::vector<std::string> pieces;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) {
            ++i;
        }
        std::size_t begin = i;
        while (i < text.size() && !isSpace(text[i])) {
            ++i;
        }
        // White space at the end of the text leaves nothing to take, so no empty value is added.
        if (i > begin) {
            pieces.push_back(text.substr(begin, i - begin));
        }
    }
    return pieces;
}

} // namespace

void DataBase::onCreate() {
    load(kDataBaseFile);
}

void DataBase::load(const std::string& path) {
    // Everything is emptied first, so a load that fails leaves no tables at all rather than those
    // of the previous file.
    _ids.clear();
    _texts.clear();
    _values.clear();
    _file = path;
    _root.clear();
    catalogue::Document document = catalogue::cached(path);
    pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
    if (!SW_CONTENT_ERROR_AT(root, path, "the numeric tables")) {
        return;
    }
    _root = root.name();
    for (pugi::xml_node table = root.first_child(); table; table = table.next_sibling()) {
        // Comments and stray text between the tables are nodes too and must not become tables.
        if (table.type() != pugi::node_element) {
            continue;
        }
        const unsigned tableId = id(table.name());
        // The entry is created even when the table has no fields, so isExist finds an empty table.
        auto& texts = _texts[tableId];
        auto& numbers = _values[tableId];
        for (pugi::xml_node field = table.first_child(); field; field = field.next_sibling()) {
            if (field.type() != pugi::node_element) {
                continue;
            }
            const unsigned fieldId = id(field.name());
            // A field name repeated within a table, or a table repeated in the file, adds its
            // values to the same list instead of replacing it.
            auto& fieldTexts = texts[fieldId];
            auto& fieldNumbers = numbers[fieldId];
            for (std::string& value : values(field.text().get())) {
                // The number is read before the text is moved away; in the other order it would be
                // read from a moved-from string.
                fieldNumbers.push_back(strToFloat(value));
                fieldTexts.push_back(std::move(value));
            }
        }
    }
}

unsigned DataBase::id(const std::string& name) {
    // Numbers run from 0 in the order names first appear, and a known name keeps its number.
    // Tables and fields share them, so a table and a field of the same name have the same number.
    auto [it, inserted] = _ids.emplace(name, static_cast<unsigned>(_ids.size()));
    return it->second;
}

int DataBase::findId(const std::string& name) const {
    // Looks up without adding, so a query for an unknown name leaves the numbering as it is.
    auto it = _ids.find(name);
    return it == _ids.end() ? -1 : static_cast<int>(it->second);
}

bool DataBase::isExist(const std::string& table) const {
    const int t = findId(table);
    // Having a number is not enough: the name may belong to a field only.
    return t >= 0 && _texts.count(static_cast<unsigned>(t)) != 0;
}

bool DataBase::isExist(const std::string& table, const std::string& field) const {
    const int t = findId(table);
    const int f = findId(field);
    // The -1 of an unknown name must be caught before the casts below turn it into a large
    // unsigned number.
    if (t < 0 || f < 0) {
        return false;
    }
    auto it = _texts.find(static_cast<unsigned>(t));
    return it != _texts.end() && it->second.count(static_cast<unsigned>(f)) != 0;
}

bool DataBase::isExist(const std::string& table, const std::string& field, unsigned index) const {
    // Positions count from 0: a field with three values has 0, 1 and 2.
    return isExist(table, field) && index < max(table, field);
}

unsigned DataBase::max(const std::string& table, const std::string& field) const {
    // The at() calls below throw for a missing key, so they rely on this test.
    if (!isExist(table, field)) {
        return 0;
    }
    const auto& list =
        _texts.at(static_cast<unsigned>(findId(table))).at(static_cast<unsigned>(findId(field)));
    return static_cast<unsigned>(list.size());
}

std::string DataBase::place(const std::string& table, const std::string& field, unsigned index) const {
    // For root "data", table "tower", field "cost" and index 2 this gives "/data/tower/cost[2]". A
    // question mark stands for the root when no file has been read.
    return "/" + (_root.empty() ? std::string("?") : _root) + "/" + table + "/" + field + "[" +
           std::to_string(index) + "]";
}

const std::string* DataBase::text(const std::string& table, const std::string& field, unsigned index) const {
    if (!SW_CONTENT_ERROR_AT(isExist(table, field, index), _file, place(table, field, index))) {
        return nullptr;
    }
    // The pointer leads into the stored list, so it holds only until the next load clears it.
    return &_texts.at(static_cast<unsigned>(findId(table))).at(static_cast<unsigned>(findId(field)))[index];
}

template <>
bool DataBase::get<bool>(const std::string& table, const std::string& field, unsigned index) const {
    const std::string* value = text(table, field, index);
    return value ? strToBool(*value) : false;
}

template <> int DataBase::get<int>(const std::string& table, const std::string& field, unsigned index) const {
    const std::string* value = text(table, field, index);
    return value ? strToInt(*value) : 0;
}

template <>
unsigned DataBase::get<unsigned>(const std::string& table, const std::string& field, unsigned index) const {
    const std::string* value = text(table, field, index);
    // Negative values become 0, since casting -3 directly would give a number above four billion.
    return value ? static_cast<unsigned>(std::max(0, strToInt(*value))) : 0u;
}

template <>
float DataBase::get<float>(const std::string& table, const std::string& field, unsigned index) const {
    // Called only for its test. The two lists have equal length, so an index valid for the texts
    // is valid for the numbers, which were already converted during the load.
    if (!text(table, field, index)) {
        return 0.f;
    }
    return _values.at(static_cast<unsigned>(findId(table))).at(static_cast<unsigned>(findId(field)))[index];
}

template <>
std::string DataBase::get<std::string>(const std::string& table, const std::string& field,
                                       unsigned index) const {
    const std::string* value = text(table, field, index);
    // The caller receives a copy, which stays valid after another load.
    return value ? *value : std::string();
}

} // namespace sw
