/*
 * Loads the translation tables, picks a language and keeps labels showing its texts. Language
 * reads the packs into rows, resolves a code to a column of the "id" row, and apply publishes that
 * column through the macros and the observer. Each Text subscribes under its object id on
 * construction, and on a change translates its stored source again. Rows and aliases must be
 * loaded before a language is chosen, since the choice is checked against them.
 */
#include "Language.h"

#include "UserData.h"
#include "base/Log.h"
#include "loadxml/Crypto.h"
#include "loadxml/xmlHooks.h"
#include "loadxml/xmlLoader.h"
#include "system/DeviceLanguage.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

namespace sw {

namespace {

// Bounds the recursion in string(): rows that refer to each other stop after ten levels instead of
// looping for ever.
constexpr int kDepth = 10;

// Skips comments and whitespace text, so the layout of the XML cannot shift keys or columns.
pugi::xml_node firstElement(const pugi::xml_node& node) {
    return node.find_child([](const pugi::xml_node& child) { return child.type() == pugi::node_element; });
}

pugi::xml_node nextElement(const pugi::xml_node& node) {
    pugi::xml_node next = node.next_sibling();
    while (next && next.type() != pugi::node_element) {
        next = next.next_sibling();
    }
    return next;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// These spellings must match the "id" row or an alias; Chinese, for instance, is looked up as
// "ch". Null sends the caller to the fallback code.
const char* codeOf(LanguageType type) {
    switch (type) {
    case LanguageType::English:
        return "en";
    case LanguageType::Chinese:
        return "ch";
    case LanguageType::French:
        return "fr";
    case LanguageType::Italian:
        return "it";
    case LanguageType::German:
        return "de";
    case LanguageType::Spanish:
        return "es";
    case LanguageType::Dutch:
        return "nl";
    case LanguageType::Russian:
        return "ru";
    case LanguageType::Korean:
        return "ko";
    case LanguageType::Japanese:
        return "ja";
    case LanguageType::Hungarian:
        return "hu";
    case LanguageType::Portuguese:
        return "pt";
    case LanguageType::Norwegian:
        return "no";
    case LanguageType::Polish:
        return "pl";
    case LanguageType::Turkish:
        return "tr";
    case LanguageType::Ukrainian:
        return "uk";
    case LanguageType::Other:
        break;
    }
    return nullptr;
}

} // namespace

// The translator is in place before load(), because load() ends by choosing a language and
// notifying observers. The observer is not cleared, so labels already subscribed follow a reload.
void Language::onCreate() {
    _aliases.clear();
    _texts.clear();
    _currentCode.clear();
    _currentIndex = -1;
    xmlLoader::setTranslator([](const std::string& text) { return Language::shared().string(text, kDepth); });
    load();
}

void Language::load() {
    loadPacks("lang/languages.xml");
    // Read second so that its rows replace those with the same key.
    loadPacks("lang/languages_ext.xml");

    std::shared_ptr<pugi::xml_document> doc = loadDoc("", "lang/lang.xml");
    const pugi::xml_node settings = firstElement(*doc);
    for (pugi::xml_node alias = firstElement(settings); alias; alias = nextElement(alias)) {
        // Only the first attribute counts: <alias at="de"/> maps "at" to "de".
        if (const pugi::xml_attribute code = alias.first_attribute()) {
            _aliases[code.name()] = code.value();
        }
    }
    choose(settings.attribute("default").as_string("en"), settings.attribute("force").as_string());
}

void Language::loadPacks(const std::string& path) {
    std::shared_ptr<pugi::xml_document> doc = loadDoc("", path);
    const pugi::xml_node table = firstElement(*doc);
    // A pack without a root element adds nothing; rows from an earlier pack stay.
    if (!table) {
        log("WARNING!!! Language wasnt loaded. Cannot open laguages path [%s]", path.c_str());
        return;
    }
    for (pugi::xml_node row = firstElement(table); row; row = nextElement(row)) {
        loadRow(row);
    }
}

void Language::loadRow(const pugi::xml_node& row) {
    const pugi::xml_node key = firstElement(row);
    if (!key) {
        return;
    }
    // A replacing row is not merged per language: if it has fewer strings, the missing columns
    // show the key. A key without strings is stored with an empty list.
    std::vector<std::string> strings;
    for (pugi::xml_node text = nextElement(key); text; text = nextElement(text)) {
        strings.emplace_back(text.text().get());
    }
    _texts[key.text().get()] = std::move(strings);
}

// The order is saved, forced, device, fallback, so a saved language wins even over a forced one.
// As apply() saves what it selects, an automatic choice counts as saved too. The forced code is
// tested first so that an unknown one moves on to the device language; the other codes rely on the
// fallback inside set(). "vn" or "vi" may stand anywhere in the device code.
void Language::choose(const std::string& fallbackCode, const std::string& forcedCode) {
    std::string used;
    const kxUserData* userData = kxUserData::getInstance();
    const std::string saved = userData ? userData->lang_get() : std::string();
    if (!saved.empty()) {
        set(saved);
    } else if (!forcedCode.empty() && getLanguageIndex(forcedCode, used) >= 0) {
        set(forcedCode);
    } else if (const std::string device = lowerCase(deviceLanguageCode());
               device.find("vn") != std::string::npos || device.find("vi") != std::string::npos) {
        set("vn");
    } else if (const char* code = codeOf(deviceLanguageType())) {
        set(code);
    } else {
        set(fallbackCode);
    }
}

// Aliases are followed one step, not chained, and take precedence over a column of the same name.
// With ids en, de and "at" aliased to "de", "at" returns 1 and usedCode becomes "de"; on -1
// usedCode is untouched.
int Language::getLanguageIndex(const std::string& code, std::string& usedCode) const {
    const auto ids = _texts.find("id");
    if (ids == _texts.end()) {
        return -1;
    }
    const auto alias = _aliases.find(code);
    const std::string& replaced = alias != _aliases.end() ? alias->second : code;
    const auto column = std::find(ids->second.begin(), ids->second.end(), replaced);
    if (column == ids->second.end()) {
        return -1;
    }
    usedCode = replaced;
    return int(column - ids->second.begin());
}

void Language::set(const std::string& code) {
    std::string used;
    const int index = getLanguageIndex(code, used);
    if (index >= 0) {
        apply(used, index);
        return;
    }
    // The retry happens once at most, because a failed "en" goes on to the first column below.
    if (code != "en") {
        log("Language: [%s] is not in the language table, trying [en]", code.c_str());
        set("en");
        return;
    }
    const auto ids = _texts.find("id");
    if (ids == _texts.end() || ids->second.empty()) {
        log("Language: the language table has no \"id\" row; texts show their keys");
        return;
    }
    log("Language: [en] is not in the language table, using [%s]", ids->second.front().c_str());
    apply(ids->second.front(), 0);
}

// Observers read the macros and the current column while they are being notified, so the
// notification has to come last. The code saved is the one after alias replacement.
void Language::apply(const std::string& code, int index) {
    if (kxUserData* userData = kxUserData::getInstance()) {
        userData->lang_set(code);
    }
    xmlLoader::macros::set("LOCALE", code);
    xmlLoader::macros::set("LOCALE_DIR", code + "/");
    _currentCode = code;
    _currentIndex = index;
    observer.pushevent();
}

// With play translated as "Spielen", "#play# 2" resolves the inner key first and becomes "Spielen
// 2". If the whole key is itself a row, that row wins and the pieces collected in result are
// discarded.
std::string Language::string(const std::string& key, int depth) const {
    if (depth < 1) {
        return key;
    }
    std::string result;
    std::size_t walked = 0;
    for (;;) {
        const std::size_t open = key.find('#', walked);
        const std::size_t close = open == std::string::npos ? open : key.find('#', open + 1);
        // A '#' without a partner ends the scan and stays in the text as written.
        if (close == std::string::npos) {
            break;
        }
        result.append(key, walked, open - walked);
        result += string(key.substr(open + 1, close - open - 1), depth - 1);
        walked = close + 1;
    }
    // The size test covers rows with fewer strings than the "id" row.
    const auto row = _currentIndex < 0 ? _texts.end() : _texts.find(key);
    if (row == _texts.end() || std::size_t(_currentIndex) >= row->second.size()) {
        // No language shows keys as well: the rest of the text stays.
        result.append(key, walked);
        return result;
    }
    // Macros are expanded before the next level, so a macro in a row may supply a key to be
    // translated.
    return string(xmlLoader::macros::parse(row->second[std::size_t(_currentIndex)]), depth - 1);
}

Text::Pointer Text::create(const std::string& font, const std::string& text, float width,
                           TextHAlignment alignment, const Point& offset) {
    return makeAndInit<Text>(font, text, width, alignment, offset);
}

Text::Text() {
    useLocation(true);
}

Text::~Text() {
    // The subscribed callback captures this, so it must be gone before the object is.
    Language::shared().observer.remove(getObjectId());
}

bool Text::init() {
    return Label::init() && NodeExt::init();
}

bool Text::init(const std::string& font, const std::string& text, float width, TextHAlignment alignment,
                const Point& offset) {
    if (!NodeExt::init()) {
        return false;
    }
    // An empty font name, or a bitmap font that fails to load, leads to the system font.
    if (!font.empty() && initWithBMFont(font, text, alignment, width, offset)) {
        return true;
    }
    return initWithSystemFont(text, "Arial", 27, alignment, 0);
}

void Text::setString(const std::string& text) {
    // Only the first text is kept as source; otherwise the translations passed through here would
    // overwrite the key. The stretch follows the label update because it works on the new text.
    if (_sourceString.empty()) {
        _sourceString = text;
    }
    Label::setString(text);
    strechNode(this, _strech);
}

void Text::useLocation(bool on) {
    if (on) {
        Language::shared().observer.add(getObjectId(), [this] { onChangeLocalisation(); });
    } else {
        Language::shared().observer.remove(getObjectId());
    }
}

void Text::onChangeLocalisation() {
    if (getFontKind() == FontKind::Bitmap) {
        setBMFontFilePath(getBMFontFilePath(), Point());
    }
    // Starting from the source, not the shown text, lets every change translate the key afresh.
    // Macros are expanded first so that they can form part of the key.
    const std::string expanded = xmlLoader::macros::parse(_sourceString);
    setString(xmlLoader::macros::parse(Language::shared().string(expanded, kDepth)));
}

void Text::setTTFFontName(const std::string& file) {
    _ttfFontName = file;
    switchToTrueType();
}

void Text::setTTFFontSize(int size) {
    _ttfFontSize = size;
    if (!_ttfFontName.empty()) {
        switchToTrueType();
    }
}

void Text::switchToTrueType() {
    // The label logs a file that does not load and keeps its font.
    setTTFConfig(TTFConfig{_ttfFontName, float(_ttfFontSize)});
    // Passing the same text through setString applies the stretch again after the font change.
    setString(getString());
}

} // namespace sw
