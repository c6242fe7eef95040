/*
 * Checks the property list reader at two levels: the brace notation for points, rectangles and
 * colours held in strings, and the tree of PlistValue nodes built from XML. Malformed input must
 * be refused at both levels, and the XML reader must also say where in the tree it stopped.
 */
#include "media/PropertyList.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

TEST(PropertyList, BraceNotation) {
    Rect r;
    EXPECT_TRUE(parsePlistRect("{{2,4},{20,10}}", r));
    EXPECT_EQ(r, Rect(2, 4, 20, 10));
    // Spaces are allowed around braces, commas and numbers, and exponents are read, so 4e1 becomes
    // 40.
    EXPECT_TRUE(parsePlistRect(" { { -1.5 , 0 } , { 3 , 4e1 } } ", r));
    EXPECT_EQ(r, Rect(-1.5f, 0, 3, 40));
    Point p;
    EXPECT_TRUE(parsePlistPoint("{0.25,-7}", p));
    EXPECT_EQ(p, Point(0.25f, -7));
    Color4F c;
    EXPECT_TRUE(parsePlistColor("{1,0.5,0,1}", c));
    EXPECT_EQ(c, Color4F(1, 0.5f, 0, 1));

    // The whole string must match: too few or too many numbers, a missing or surplus brace, a
    // missing comma and an empty component are all refused, rather than read as far as possible.
    for (const char* bad : {"", "{}", "{1}", "{1,2,3}", "{1,2", "{1,2}}", "{a,2}", "{1 2,3}", "{1,,2}"}) {
        EXPECT_FALSE(parsePlistPoint(bad, p)) << bad;
    }
    EXPECT_FALSE(parsePlistRect("{{1,2},{3}}", r));
}

TEST(PropertyList, ValuesKeepFileOrderAndTypes) {
    PlistValue root;
    std::string error;
    ASSERT_TRUE(parsePropertyList(R"(<plist><dict>
        <key>z</key><integer>3</integer>
        <key>a</key><array><real>0.5</real><true/><string>s</string></array>
        <key>m</key><dict/>
      </dict></plist>)",
                                  root, &error))
        << error;
    ASSERT_EQ(root.dict.size(), 3u);
    // Entries stay in document order and are not sorted by key, so z comes before a.
    EXPECT_EQ(root.dict[0].key, "z");
    EXPECT_EQ(root.find("z")->number, 3);
    const PlistValue* a = root.find("a");
    ASSERT_EQ(a->array.size(), 3u);
    EXPECT_EQ(a->array[0].number, 0.5);
    EXPECT_TRUE(a->array[1].boolean);
    EXPECT_EQ(a->array[2].string, "s");
    EXPECT_EQ(root.find("m")->type, PlistValue::Type::Dict);
    EXPECT_EQ(root.find("absent"), nullptr);
}

TEST(PropertyList, ErrorsNameTheElement) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (Case c :
         {Case{"<plist><dict><key>n</key><real>x</real></dict></plist>",
               "dict/n: <real> 'x' is not a number"},
          Case{"<plist><dict><string>v</string></dict></plist>", "dict: expected <key>, found <string>"},
          Case{"<plist><dict><key>d</key><date>1</date></dict></plist>",
               "dict/d: unsupported element <date>"},
          Case{"<plist/>", "<plist> holds no value"},
          Case{"<plist>\n<dict>\n</plist>", "XML error at line 3"}}) {
        PlistValue root;
        std::string error;
        EXPECT_FALSE(parsePropertyList(c.text, root, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
} // namespace sw
