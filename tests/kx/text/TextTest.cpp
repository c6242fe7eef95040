/*
 * Tests text labels against a small language root on disk: which font a label ends up with, which
 * string it keeps as its source and what it shows after the language changes. The fixture writes
 * the texts and loads them before a test begins, with English as the default. Tests then build
 * labels directly or from XML, and language().set makes the labels that listen show their source
 * in the new language. The language object is shared, so a test that adds its own listener takes
 * it out again.
 */
#include "Language.h"

#include "ObjectFactory.h"
#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "kx/language/LanguageFixture.h"
#include "loadxml/xmlLoader.h"
#include "media/BitmapFontCache.h"
#include "support/EngineTest.h"
#include "support/FixtureFiles.h"
#include "support/LogCapture.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace sw::test {
namespace {

// An absolute path outside the test's own content directory, so the machine that runs the tests
// must have this font installed.
constexpr char kVectorFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A headless engine, a language root with English and "Russian" texts, and a leak check.
class TextTest : public EngineTest {
protected:
    TextTest() { _checkLeaks = true; }

    void SetUp() override {
        Factory::shared(); // its type table lives for the process
        EngineTest::SetUp();
        _root.attach();
        // The first row names the languages and each later row gives one key's texts in that
        // order: "hello" is "Hello" in en and "Privet" in ru.
        _root.writePacks({{"id", {"en", "ru"}}, {"hello", {"Hello", "Privet"}}, {"bye", {"Bye", "Poka"}}});
        _root.writeSettings("default=\"en\"");
        // Comes after both writes, so that the language object sees the new packs and the default.
        _root.reload();
    }

    // "A" and "B" advance 10 points, the space 5; lines are `lineHeight` high.
    void writeBlockFont(const std::string& fnt, int lineHeight) const {
        // The qualifier reaches the free function, which this member's name hides. The font lands
        // under content/, and tests name it relative to that.
        test::writeBlockFont(_root.dir().path() + "content/", fnt, lineHeight);
    }

    static Language& language() { return Language::shared(); }

    LanguageRoot _root;
};

TEST_F(TextTest, UsesTheBitmapFontThatLoadsElseArial27) {
    writeBlockFont("fonts/blocks.fnt", 12);
    Text::Pointer bitmap = Text::create("fonts/blocks.fnt", "AB", 15, TextHAlignment::Center);
    EXPECT_EQ(bitmap->getFontKind(), Label::FontKind::Bitmap);
    EXPECT_EQ(bitmap->getString(), "AB");
    EXPECT_EQ(bitmap->getMaxLineWidth(), 15);
    EXPECT_EQ(bitmap->getAlignment(), TextHAlignment::Center);

    LogCapture log;
    // An empty name and a missing file both end in the system font; the missing file must also be
    // logged by name.
    for (const char* font : {"", "fonts/none.fnt"}) {
        Text::Pointer fallback = Text::create(font, "AB", 15, TextHAlignment::Right);
        EXPECT_EQ(fallback->getFontKind(), Label::FontKind::System) << font;
        EXPECT_EQ(fallback->getSystemFontName(), "Arial");
        EXPECT_EQ(fallback->getSystemFontSize(), 27);
        EXPECT_EQ(fallback->getString(), "AB");
        EXPECT_EQ(fallback->getAlignment(), TextHAlignment::Right);
    }
    EXPECT_TRUE(log.contains("fonts/none.fnt"));
}

TEST_F(TextTest, FirstNonEmptyTextBecomesTheSource) {
    Text::Pointer text = Text::create();
    EXPECT_EQ(text->getSourceString(), "");
    text->setString("hello");
    // The source is already set, so this changes the shown string alone.
    text->setString("shown only");
    EXPECT_EQ(text->getSourceString(), "hello");
    EXPECT_EQ(text->getString(), "shown only");
}

TEST_F(TextTest, LanguageChangeShowsTheSourcesTranslationWhileListening) {
    Text::Pointer text = Text::create();
    text->setString("hello");
    Text::Pointer composed = Text::create();
    composed->setSourceString("#hello#, ##who##!");
    // Set after the label got its source, yet "Ann" must appear below: macros are looked up again
    // when the language changes.
    xmlLoader::macros::set("who", "Ann");

    language().set("ru");
    EXPECT_EQ(text->getString(), "Privet");
    EXPECT_EQ(composed->getString(), "Privet, Ann!");

    text->useLocation(false);
    language().set("en");
    EXPECT_EQ(text->getString(), "Privet");
    EXPECT_EQ(composed->getString(), "Hello, Ann!");

    text->useLocation(true);
    // English is already the current language here, so setting the same language again must still
    // leave a listening label up to date.
    language().set("en");
    EXPECT_EQ(text->getString(), "Hello");
}

TEST_F(TextTest, DestroyedTextStopsListening) {
    Text::Pointer text = Text::create();
    text->setString("hello");
    const int id = text->getObjectId();
    ASSERT_TRUE(language().observer.contains(id));
    text = nullptr;
    // Dropping the pointer may leave a reference in the autorelease pool, so the pool is drained
    // before the label can be expected to be gone.
    AutoreleasePool::instance().drain();
    EXPECT_FALSE(language().observer.contains(id)) << "a language change would reach the dead label";
}

TEST_F(TextTest, StretchIsAppliedAfterEveryChangeOfText) {
    writeBlockFont("fonts/blocks.fnt", 12);
    Text::Pointer text = Text::create("fonts/blocks.fnt", "AB");
    Strech fit;
    fit.mode = Strech::Mode::XY;
    fit.size = Size(40, 24);
    text->setStrech(fit);
    EXPECT_FLOAT_EQ(text->getScaleX(), 1) << "kept only until the text changes";

    // The scale is the box divided by the unscaled text. "AB" is 2 * 10 = 20 wide, so 40 / 20 = 2;
    // four letters give 40 / 40 = 1 and eight give 40 / 80 = 0.5. The height stays one line of 12,
    // so the vertical scale is 24 / 12 = 2 throughout. The first case repeats the string the label
    // already has, and the stretch must be applied even then.
    struct Case {
        const char* shown;
        float scaleX;
    };
    for (const Case& c : {Case{"AB", 2}, Case{"ABAB", 1}, Case{"ABABABAB", 0.5f}}) {
        text->setString(c.shown);
        EXPECT_FLOAT_EQ(text->getScaleX(), c.scaleX) << c.shown;
        EXPECT_FLOAT_EQ(text->getScaleY(), 2) << c.shown;
    }
}

TEST_F(TextTest, TrueTypeFileAndSizeSwitchTheFont) {
    Text::Pointer text = Text::create("", "AB");
    {
        LogCapture log;
        text->setTTFFontSize(20);
        EXPECT_EQ(text->getFontKind(), Label::FontKind::System) << "a size alone is only kept";
        EXPECT_TRUE(log.lines().empty());
    }
    // Naming the file is what switches the font, and it picks up the size of 20 kept above.
    text->setTTFFontName(kVectorFont);
    EXPECT_EQ(text->getFontKind(), Label::FontKind::TrueType);
    EXPECT_EQ(text->getTTFConfig().fontSize, 20);
    const float small = text->getContentSize().height;
    text->setTTFFontSize(40);
    EXPECT_EQ(text->getTTFConfig().fontSize, 40);
    EXPECT_GT(text->getContentSize().height, small);
    EXPECT_EQ(text->getString(), "AB");

    Text::Pointer fresh = Text::create();
    EXPECT_EQ(fresh->getTTFFontSize(), 50);
    fresh->setTTFFontName(kVectorFont);
    EXPECT_EQ(fresh->getTTFConfig().fontSize, 50);
}

TEST_F(TextTest, BitmapFontIsLoadedAgainThroughTheLanguagesSearchPath) {
    writeBlockFont("en/fonts/f.fnt", 12);
    writeBlockFont("ru/fonts/f.fnt", 20);
    // Stands for the application's search-path set-up, which listens before any label.
    language().observer.add(-1, [] {
        FileUtils::instance().setSearchPaths({language().getCurrentLanguage(), ""});
    });
    // No language change has run the listener yet, so the starting path is set by hand and the
    // label first loads the font with lines of 12.
    FileUtils::instance().setSearchPaths({"en", ""});
    Text::Pointer text = Text::create("fonts/f.fnt", "hello");
    EXPECT_EQ(text->getContentSize().height, 12);

    language().set("ru");
    language().observer.remove(-1);
    EXPECT_EQ(text->getContentSize().height, 20);
    EXPECT_EQ(text->getString(), "Privet");
}

TEST_F(TextTest, LoaderBuildsTextsThatKeepTheirKeys) {
    writeBlockFont("fonts/blocks.fnt", 12);
    xmlLoader::macros::set("who", "Ann");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<node type="node"><children>
        <node type="text" name="live" font="fonts/blocks.fnt" text="#hello# ##who##" textwidth="80"
              strech="40x24:y"/>
        <node type="bmlabel" name="frozen" text="bye" hotlocalisation="no"/>
    </children></node>)"));
    // The two raw pointers taken below belong to this tree and are valid only while root holds it.
    IntrusivePtr<Node> root = xmlLoader::load_node(doc.first_child());
    ASSERT_NE(root, nullptr);
    auto* live = dynamic_cast<Text*>(root->getChildByName("live"));
    auto* frozen = dynamic_cast<Text*>(root->getChildByName("frozen"));
    ASSERT_NE(live, nullptr);
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(live->getFontKind(), Label::FontKind::Bitmap);
    EXPECT_EQ(live->getString(), "Hello Ann");
    EXPECT_EQ(live->getSourceString(), "#hello# ##who##");
    EXPECT_EQ(live->getMaxLineWidth(), 80);
    EXPECT_EQ(live->getStrech().mode, Strech::Mode::Y);
    EXPECT_EQ(frozen->getString(), "Bye");

    language().set("ru");
    EXPECT_EQ(live->getString(), "Privet Ann");
    // The stretch box is 24 high and the text is one line of 12, hence 2.
    EXPECT_FLOAT_EQ(live->getScaleY(), 2);
    // With hotlocalisation="no" the key was translated once while loading, so the label keeps
    // "Bye" and does not turn to "Poka".
    EXPECT_EQ(frozen->getString(), "Bye");
}

TEST_F(TextTest, DescribedTextCarriesNamedActions) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<node type=\"text\" text=\"hello\">"
                                "<actions><a name=\"pulse\" value=\"ScaleTo[0.5,2,2]\"/></actions></node>"));
    IntrusivePtr<Node> node = xmlLoader::load_node(doc.first_child());
    auto* text = dynamic_cast<Text*>(node.ptr());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getString(), "Hello");
    EXPECT_TRUE(text->getAction("pulse"));
}

} // namespace
} // namespace sw::test
