#pragma once

#include "IntrusivePtr.h"
#include "NodeExt.h"
#include "Observer.h"
#include "Singlton.h"
#include "common.h"
#include "loadxml/xmlNodeKinds.h"
#include "nodes/Label.h"

#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace sw {

// The current language's texts by key. Rows come from "lang/languages.xml", overridden key
// by key by "lang/languages_ext.xml"; "lang/lang.xml" gives the fallback code, a code to
// force and aliases of codes. The row keyed "id" lists the language codes in column order.
// Element names are not significant:
//   <texts><row><k>id</k><s>en</s><s>de</s></row><row><k>play</k><s>Play</s><s>Spielen</s></row></texts>
//   <lang default="en" force=""><alias at="de"/></lang>
class Language : public Singlton<Language> {
public:
    // Clears the tables, loads them and chooses the language; installs the loader's
    // translator. Running it again reloads everything.
    void onCreate() override;

    // Every '#'-enclosed part is replaced by its own text, one level deeper; a text that is
    // a row key gives that row's text (macros expanded) one level deeper again. Keys without
    // rows show themselves; at depth below 1 the text comes back untouched.
    std::string string(const std::string& key, int depth = 10) const;

    // Makes the code (or its alias) current, saves it as the user's language, defines the
    // macros "LOCALE" and "LOCALE_DIR" and notifies the observer. A code the tables lack
    // falls back to "en", and "en" to the first language of the "id" row; with no "id" row
    // at all no language is set and keys show themselves.
    void set(const std::string& code);
    // Empty while no language is set.
    const std::string& getCurrentLanguage() const { return _currentCode; }
    // The column of the code after alias replacement, or -1; `usedCode` receives the
    // replaced code when it is found.
    int getLanguageIndex(const std::string& code, std::string& usedCode) const;

    void load();
    void loadPacks(const std::string& path);
    // The text of the first child element is the key, those of its following siblings are
    // the row's strings; a key read again replaces the earlier strings.
    void loadRow(const pugi::xml_node& row);

    // Notified after every change of the language.
    Observer<Language, void()> observer;

private:
    friend class Singlton<Language>;
    Language() = default;

    void choose(const std::string& fallbackCode, const std::string& forcedCode);
    void apply(const std::string& code, int index);

    std::map<std::string, std::string> _aliases;
    std::map<std::string, std::vector<std::string>> _texts;
    std::string _currentCode;
    int _currentIndex = -1;
};

// A label whose text is a localization key: it keeps the first text it was given (or the
// one the loader gives it as written) and shows that text's translation again whenever the
// language changes.
class Text : public Label, public NodeExt, public TextProperties {
public:
    using Pointer = IntrusivePtr<Text>;

    static Pointer create(const std::string& font = "", const std::string& text = "", float width = 0,
                          TextHAlignment alignment = TextHAlignment::Left, const Point& offset = {});
    bool init() override;
    // The bitmap font (with `width` as the line width) when `font` names one that loads,
    // else the system font "Arial" at 27.
    bool init(const std::string& font, const std::string& text, float width, TextHAlignment alignment,
              const Point& offset);

    Text();
    ~Text() override;

    // The first non-empty text also becomes the source; the stretch is applied after every
    // change.
    void setString(const std::string& text) override;
    void setSourceString(const std::string& text) override { _sourceString = text; }
    const std::string& getSourceString() const { return _sourceString; }
    // Listening to language changes is on from construction.
    void useLocation(bool on) override;
    // Loads the bitmap font again (the search paths follow the language) and shows the
    // source's translation.
    void onChangeLocalisation();

    // Switch to the TrueType file at the kept size (50 at first) and show the text again.
    // A size given before any file is only kept.
    void setTTFFontName(const std::string& file) override;
    void setTTFFontSize(int size) override;
    int getTTFFontSize() const { return _ttfFontSize; }
    const std::string& getTTFFontName() const { return _ttfFontName; }

    // Kept, and applied after every later change of the text.
    void setStrech(const Strech& strech) override { _strech = strech; }
    const Strech& getStrech() const { return _strech; }

private:
    void switchToTrueType();

    std::string _sourceString;
    Strech _strech;
    std::string _ttfFontName;
    int _ttfFontSize = 50;
};

} // namespace sw
