/*
 * Checks how the shared Language service picks a language and turns keys into text, using XML
 * packs written under a temporary resource root. A test writes its packs and settings first, then
 * calls reload, which reads them and chooses a language, and after that asks for strings or
 * switches with set. In a pack the "id" row names the language of each column, and the other rows
 * hold their strings in the same column order. Language is one shared object, so the tests rely on
 * the fixture's reset and remove the observers they add.
 */
#include "LanguageFixture.h"

#include "loadxml/xmlHooks.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace sw::test {
namespace {

// GoogleTest builds a new fixture for each test, so the root resets the framework before and after
// it. The device language is "en" unless a test overrides it.
class LanguageTest : public ::testing::Test {
protected:
    LanguageRoot _root;
};

// n1 refers to n2, n2 to n3 and so on; n6 is plain.
std::vector<Row> chainRows() {
    std::vector<Row> rows;
    for (int i = 1; i <= 5; ++i) {
        rows.push_back({"n" + std::to_string(i), {std::to_string(i) + "#n" + std::to_string(i + 1) + "#"}});
    }
    rows.push_back({"n6", {"6"}});
    return rows;
}

TEST_F(LanguageTest, StringTranslatesKeysReferencesAndMacros) {
    std::vector<Row> rows = {
        {"id", {"en", "ru"}},
        {"hello", {"Hello", "Privet"}},
        {"name", {"World", "Mir"}},
        {"greet", {"#hello#, #name#!", "#hello#, #name#!"}},
        {"level", {"Level ##level##", "Uroven ##level##"}},
        {"a#b", {"whole key", "whole key"}},
        {"short", {"only English"}},
    };
    const std::vector<Row> chain = chainRows();
    rows.insert(rows.end(), chain.begin(), chain.end());
    _root.writePacks(rows);
    _root.writeSettings("default=\"en\"");
    // Double hashes mark a macro and single hashes a reference to a row. The row "level" contains
    // ##level##, which has to become 7 and not the row's own text.
    xmlLoader::macros::set("level", "7");
    Language& language = _root.reload();

    struct Case {
        const char* code;
        const char* key;
        int depth;
        const char* expected;
    };
    const Case cases[] = {
        {"en", "hello", 10, "Hello"},
        {"ru", "hello", 10, "Privet"},
        {"en", "Say #hello# twice", 10, "Say Hello twice"},
        {"en", "greet", 10, "Hello, World!"},
        {"en", "missing", 10, "missing"},
        {"en", "#missing# and #name#", 10, "missing and World"},
        {"en", "one # only", 10, "one # only"},
        {"en", "a#b", 10, "whole key"}, // the whole text is looked up as well
        {"en", "level", 10, "Level 7"},
        {"ru", "level", 10, "Uroven 7"},
        {"ru", "short", 10, "short"}, // a row without the column shows its key
        {"en", "hello", 0, "hello"},
        {"en", "#hello#", 1, "hello"},
        {"en", "#hello#", 2, "Hello"},
        // Each reference spends one level on the key and one on the row's text: at depth 10
        // the fifth reference is shown as its key.
        {"en", "n1", 10, "12345n6"},
        {"en", "n2", 10, "23456"},
        {"en", "n1", 11, "123456"},
    };
    // At depth 10 the chain from n1 reaches n2 with 8 levels left, n3 with 6, n4 with 4, n5 with 2
    // and n6 with 0, so n6 stays a key. Depth 11 leaves n6 one level, enough to show its row.
    for (const Case& c : cases) {
        language.set(c.code);
        EXPECT_EQ(language.string(c.key, c.depth), c.expected) << c.code << " " << c.key << " " << c.depth;
    }
}

// The base pack holds "title" twice, and the extension row still wins over both. Rows found in
// just one of the packs stay available.
TEST_F(LanguageTest, ExtensionPackOverridesRowsKeyByKey) {
    _root.writePacks({{"id", {"en"}}, {"title", {"Old title"}}, {"kept", {"Kept"}}, {"title", {"Twice"}}},
                     {{"title", {"New title"}}, {"added", {"Added"}}});
    _root.writeSettings("default=\"en\"");
    Language& language = _root.reload();
    EXPECT_EQ(language.string("title", 10), "New title");
    EXPECT_EQ(language.string("kept", 10), "Kept");
    EXPECT_EQ(language.string("added", 10), "Added");
}

TEST_F(LanguageTest, MissingPacksAreLoggedAndKeysShowThemselves) {
    LogCapture log;
    Language& language = _root.reload();
    EXPECT_TRUE(
        log.contains("WARNING!!! Language wasnt loaded. Cannot open laguages path [lang/languages.xml]"));
    EXPECT_TRUE(log.contains("[lang/languages_ext.xml]"));
    EXPECT_EQ(language.getCurrentLanguage(), "");
    EXPECT_EQ(language.string("hello", 10), "hello");
    EXPECT_EQ(language.string("#a#-#b#", 10), "a-b");
}

struct Choice {
    const char* what;
    const char* saved;
    const char* force;
    const char* device;
    const char* expected;
};

// GoogleTest finds this overload through the namespace of Choice, so it has to stay in that
// namespace.
void PrintTo(const Choice& choice, std::ostream* out) {
    *out << choice.what;
}

class LanguageChoiceTest : public LanguageTest, public ::testing::WithParamInterface<Choice> {};

// The saved code and the device override must be in place before reload, because reload makes the
// choice. The force attribute is written even when empty, so an empty value has to count as no
// forced language.
TEST_P(LanguageChoiceTest, PicksSavedThenForcedThenDeviceThenDefault) {
    const Choice& c = GetParam();
    _root.writePacks({{"id", {"en", "ru", "de", "fr", "vn", "ch", "no", "uk"}}});
    _root.writeSettings(std::string("default=\"fr\" force=\"") + c.force + "\"");
    if (*c.saved) {
        _root.user().lang_set(c.saved);
    }
    setDeviceLanguageOverride(c.device);
    EXPECT_EQ(_root.reload().getCurrentLanguage(), c.expected);
}

// An unknown saved code ends the search: "xx" gives "en" although the forced "de" and the device's
// "ru" both have columns. The default "fr" is used for "sv", while "ja" gives "en" instead.
INSTANTIATE_TEST_SUITE_P(
    Choices, LanguageChoiceTest,
    ::testing::Values(Choice{"saved wins", "ru", "de", "uk", "ru"},
                      Choice{"saved unknown falls back to en", "xx", "de", "ru", "en"},
                      Choice{"forced when known", "", "de", "ru", "de"},
                      Choice{"forced unknown is skipped", "", "xx", "ru", "ru"},
                      Choice{"vi", "", "", "vi", "vn"}, Choice{"VI_VN", "", "", "VI_VN", "vn"},
                      Choice{"Vn", "", "", "Vn", "vn"}, Choice{"zh is ch", "", "", "zh", "ch"},
                      Choice{"nb is no", "", "", "nb", "no"}, Choice{"uk", "", "", "uk", "uk"},
                      Choice{"other is the default", "", "", "sv", "fr"},
                      Choice{"mapped but absent falls back to en", "", "", "ja", "en"}),
    [](const ::testing::TestParamInfo<Choice>& info) {
        // GoogleTest allows just letters, digits and underscores here, so "saved wins" becomes
        // "saved_wins". Two labels that differ only in punctuation would collide. The cast keeps
        // negative char values out of isalnum, where they are undefined.
        std::string name;
        for (const char* c = info.param.what; *c; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

TEST_F(LanguageTest, SetSavesDefinesMacrosAndNotifies) {
    _root.writePacks({{"id", {"en", "uk"}}, {"hello", {"Hello", "Pryvit"}}});
    _root.writeSettings("default=\"en\"", "<alias ua=\"uk\"/><alias ukr=\"uk\"/>");
    kxUserData& user = _root.user();
    Language& language = _root.reload();
    int notified = 0;
    language.observer.add(1, [&] { ++notified; });

    language.set("ua");
    // The callback refers to a local counter while the shared Language outlives the test, so it is
    // removed before the counter goes out of scope.
    language.observer.remove(1);

    EXPECT_EQ(notified, 1);
    EXPECT_EQ(language.getCurrentLanguage(), "uk");
    EXPECT_EQ(user.lang_get(), "uk");
    EXPECT_EQ(xmlLoader::macros::get("LOCALE"), "uk");
    EXPECT_EQ(xmlLoader::macros::get("LOCALE_DIR"), "uk/");
    EXPECT_EQ(language.string("hello", 10), "Pryvit");
    EXPECT_EQ(xmlLoader::translate("#hello#!"), "Pryvit!");

    std::string used;
    // Columns count from 0 after the key, so "uk" is 1. The alias is resolved into the output
    // string, which is left as it was when the result is -1.
    EXPECT_EQ(language.getLanguageIndex("ukr", used), 1);
    EXPECT_EQ(used, "uk");
    used = "untouched";
    EXPECT_EQ(language.getLanguageIndex("ru", used), -1);
    EXPECT_EQ(used, "untouched");
}

TEST_F(LanguageTest, UnknownCodeFallsBackToEnglishThenToTheFirstColumn) {
    _root.writePacks({{"id", {"en", "de"}}, {"hello", {"Hello", "Hallo"}}});
    _root.writeSettings("default=\"de\"");
    Language& language = _root.reload();
    language.set("de");
    language.set("xx");
    EXPECT_EQ(language.getCurrentLanguage(), "en");

    // With no "en" column the last resort is the first column. The second reload also has to drop
    // the old table, or "en" would still be found.
    _root.writePacks({{"id", {"de", "fr"}}, {"hello", {"Hallo", "Salut"}}});
    LogCapture log;
    _root.reload();
    language.set("xx");
    EXPECT_EQ(language.getCurrentLanguage(), "de");
    EXPECT_EQ(language.string("hello", 10), "Hallo");
    EXPECT_TRUE(log.contains("[en] is not in the language table, using [de]"));
}

// Without an "id" row no column has a language. A "hello" row exists, yet its key is shown, and
// set neither changes the current language nor notifies.
TEST_F(LanguageTest, WithoutIdRowNoLanguageIsSet) {
    _root.writePacks({{"hello", {"Hello"}}});
    _root.writeSettings("default=\"en\"");
    int notified = 0;
    Language& language = _root.reload();
    language.observer.add(1, [&] { ++notified; });
    language.set("en");
    language.observer.remove(1);
    std::string used;
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(language.getLanguageIndex("en", used), -1);
    EXPECT_EQ(language.getCurrentLanguage(), "");
    EXPECT_EQ(language.string("hello", 10), "hello");
}

} // namespace
} // namespace sw::test
