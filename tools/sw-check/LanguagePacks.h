#pragma once

#include "sw-check/Report.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sw::check {

class ContentRoot;

// The language packs as the language service reads them: rows from "lang/languages.xml",
// overridden key by key by "lang/languages_ext.xml", and the settings of "lang/lang.xml".
// Read with the checker's own reader so each row keeps the file and element it came from.
class LanguagePacks {
public:
    explicit LanguagePacks(const ContentRoot& root);

    // The codes of the "id" row, in column order; empty when there is none.
    const std::vector<std::string>& codes() const { return _codes; }
    bool has(const std::string& key) const { return _rows.count(key) != 0; }
    // The row's text in the column of `code`; empty when either is missing.
    std::string text(const std::string& key, const std::string& code) const;

    // Missing or damaged packs, rows without keys, keys given twice in one file, rows that
    // lack a language's text or have more texts than languages, "#key#" references to no
    // row, unknown macros, and settings naming codes the packs lack.
    void check(Report& report, const std::function<bool(const std::string& macro)>& macroKnown) const;

private:
    struct Row {
        std::string file;
        std::string where;
        std::vector<std::string> texts;
    };
    void readPack(const std::string& path, bool required);
    void readSettings();
    void checkReferences(Report& report, const std::string& key, const Row& row,
                         const std::function<bool(const std::string&)>& macroKnown) const;

    const ContentRoot& _root;
    std::map<std::string, Row> _rows;
    std::vector<std::string> _codes;
    std::vector<Problem> _readProblems;
    // Every code lang/lang.xml names, and where.
    struct CodeMention {
        std::string file;
        std::string where;
        std::string code;
    };
    std::vector<CodeMention> _settingsCodes;
};

// One word of letters, digits, '_', '.' and '-' that starts with a letter or '_': a text
// like that is meant as a key.
bool looksLikeKey(const std::string& text);

} // namespace sw::check
