/*
 * Feeds textual values to setProperty and checks what reaches the node, the log and the nodes'
 * hooks. Two tables drive the parameterised tests: one reads the state of a plain node back, the
 * other compares the call recorded by a fake of the right kind. The remaining tests cover macros,
 * translation, image look-up, the order of the hooks and the directory stack used to find
 * callbacks. Properties are given either by number, where the result tells whether the property
 * was handled, or by name, where a node's name hook can also be asked. Macros, hooks and the
 * directory stack are shared state, so a test sets them before the call that reads them.
 */
#include "loadxml/xmlProperties.h"

#include "UserData.h"
#include "actions/Action.h"
#include "kx/properties/LoaderFixture.h"
#include "media/SpriteFrame.h"
#include "media/SpriteFrameCache.h"
#include "nodes/Menu.h"
#include "nodes/ParticleSystem.h"
#include "nodes/ProgressTimer.h"
#include "nodes/Sprite.h"
#include "support/LogCapture.h"
#include "system/FileUtils.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <functional>

namespace sw::test {
namespace {

using namespace xmlLoader;

using SetPropertyTest = LoaderTest;

// One attribute as written in a document, and a check of the node after it was applied.
struct NodeCase {
    const char* name;
    const char* value;
    std::function<void(const Node&)> check;
};

// Compares within float rounding. Both checks are non-fatal, so a failure shows both coordinates,
// but it is reported here and not at the caller.
void expectPoint(const Point& actual, float x, float y) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
}

// Each row starts from a fresh node of size 30x10 at the origin. The frame row takes half of a
// 1366x768 frame, 683x384, and adds 1x2 to reach 684x386. An interval with equal ends gives that
// number, while "4..5" without an "x" part gives 0x0. Booleans accept "yes" and "True" but not
// "1", globalzorder drops the fraction (3.7 becomes 3), and opacity is capped at 255.
const NodeCase kAnyNodeCases[] = {
    {"pos", "10x-20", [](const Node& n) { expectPoint(n.getPosition(), 10, -20); }},
    {"pos", "frame:0.5x0.5add:1x2", [](const Node& n) { expectPoint(n.getPosition(), 684, 386); }},
    {"x", "5", [](const Node& n) { expectPoint(n.getPosition(), 5, 0); }},
    {"y", "7.5", [](const Node& n) { expectPoint(n.getPosition(), 0, 7.5f); }},
    {"posinterval", "10x20", [](const Node& n) { expectPoint(n.getPosition(), 10, 20); }},
    {"posinterval", "4..4x6..2", [](const Node& n) { expectPoint(n.getPosition(), 4, 6); }},
    {"posinterval", "4..5", [](const Node& n) { expectPoint(n.getPosition(), 0, 0); }},
    {"posradius", "radius:10,circlepos:1,circlecount:4",
     [](const Node& n) {
         // Place 1 of 4 is a quarter turn: x = 10 * cos 90 = 0 and y = 10 * sin 90 = 10. The
         // tolerance is needed because the cosine of a rounded right angle is not exactly 0.
         EXPECT_NEAR(n.getPositionX(), 0, 1e-5);
         EXPECT_NEAR(n.getPositionY(), 10, 1e-5);
     }},
    {"posradius", "radius:10,circlepos:2,circlecount:4,scale:2x3,pos:100x100",
     [](const Node& n) {
         // Place 2 of 4 is half a turn, giving (-10, 0). The scale 2x3 makes it (-20, 0), and the
         // offset is added last: (80, 100). Adding the offset before scaling would give a
         // different point.
         EXPECT_NEAR(n.getPositionX(), 80, 1e-4);
         EXPECT_NEAR(n.getPositionY(), 100, 1e-4);
     }},
    {"scale", "2",
     [](const Node& n) {
         // A single number is not a uniform scale: without the "x" form both factors become 0.
         expectPoint({n.getScaleX(), n.getScaleY()}, 0, 0);
     }},
    {"scale", "2x3",
     [](const Node& n) {
         expectPoint({n.getScaleX(), n.getScaleY()}, 2, 3);
     }},
    {"rotation", "45", [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 45); }},
    {"size", "30x40", [](const Node& n) { EXPECT_EQ(n.getContentSize(), Size(30, 40)); }},
    {"visible", "no", [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
    {"visible", "1", [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
    {"z", "7", [](const Node& n) { EXPECT_EQ(n.getLocalZOrder(), 7); }},
    {"globalzorder", "3.7", [](const Node& n) { EXPECT_EQ(n.getGlobalZOrder(), 3.f); }},
    {"center", "0x1", [](const Node& n) { expectPoint(n.getAnchorPoint(), 0, 1); }},
    {"tag", "12", [](const Node& n) { EXPECT_EQ(n.getTag(), 12); }},
    {"cascadecolor", "yes", [](const Node& n) { EXPECT_TRUE(n.isCascadeColorEnabled()); }},
    {"cascadeopacity", "True", [](const Node& n) { EXPECT_TRUE(n.isCascadeOpacityEnabled()); }},
    {"name", "hero", [](const Node& n) { EXPECT_EQ(n.getName(), "hero"); }},
    {"opacity", "128", [](const Node& n) { EXPECT_EQ(n.getOpacity(), 128); }},
    {"opacity", "300", [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
    {"color", "ff8000", [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(255, 128, 0)); }},
    {"strech", "60x5:x",
     [](const Node& n) {
         // The target is divided by the content size: 60 / 30 = 2. With ":x" only the horizontal
         // factor is set, so y keeps 1 and the 5 has no effect.
         expectPoint({n.getScaleX(), n.getScaleY()}, 2, 1);
     }},
    {"strech", "60x5:min",
     [](const Node& n) {
         // The candidates are 60 / 30 = 2 and 5 / 10 = 0.5; ":min" puts the smaller one on both
         // axes, so the node fits inside the target with its proportions kept.
         expectPoint({n.getScaleX(), n.getScaleY()}, 0.5, 0.5);
     }},
};

class AnyNodeProperty : public LoaderTest, public ::testing::WithParamInterface<NodeCase> {};

// Runs one row of the table through the numbered form of setProperty, so a name missing from the
// property table would arrive as 0 and fail the handled check.
TEST_P(AnyNodeProperty, SetsTheNodeByTheTable) {
    const NodeCase& c = GetParam();
    IntrusivePtr<Node> node = build("node");
    // Must come before the property is set, since strech divides by the content size.
    node->setContentSize(Size(30, 10));
    EXPECT_TRUE(setProperty(node, strToPropertyType(c.name), c.value));
    c.check(*node);
}

INSTANTIATE_TEST_SUITE_P(Table, AnyNodeProperty, ::testing::ValuesIn(kAnyNodeCases));

// The range is half open: the lower end may come up, the upper end may not. Negative ends are read
// with their sign, so the second part covers -5 up to but not including -1. The fixed seed keeps
// the fifty draws the same from run to run.
TEST_F(SetPropertyTest, RandomIntervalStaysInsideItsRange) {
    seedRandomness(3);
    IntrusivePtr<Node> node = build("node");
    for (int i = 0; i < 50; ++i) {
        setProperty(node, "posinterval", "10..20x-5..-1");
        EXPECT_GE(node->getPositionX(), 10);
        EXPECT_LT(node->getPositionX(), 20);
        EXPECT_GE(node->getPositionY(), -5);
        EXPECT_LT(node->getPositionY(), -1);
    }
}

// x and y each replace one coordinate and leave the other, while pos replaces both, so the order
// of attributes decides the result. After "10x20", x=5 gives (5, 20); after y=1, "3x4" leaves
// nothing of the 1.
TEST_F(SetPropertyTest, LaterAttributesOverrideEarlierOnes) {
    IntrusivePtr<Node> node = build("node");
    setProperty(node, "pos", "10x20");
    setProperty(node, "x", "5");
    expectPoint(node->getPosition(), 5, 20);
    setProperty(node, "y", "1");
    setProperty(node, "pos", "3x4");
    expectPoint(node->getPosition(), 3, 4);
}

// Places count from 0, so with 4 of them the valid ones are 0 to 3. The value with only a radius
// names no count, and the last one is refused although 0 is below its count, so an excessive count
// is an error too. In each case the property counts as handled, the error is logged and the
// position stays as it was.
TEST_F(SetPropertyTest, ARadiusPositionBeyondTheCircleIsAContentError) {
    IntrusivePtr<Node> node = build("node");
    node->setPosition(1, 2);
    for (const char* value : {"radius:10,circlepos:4,circlecount:4", "radius:10,circlepos:-1,circlecount:4",
                              "radius:10", "radius:1,circlepos:0,circlecount:1000000000"}) {
        // A new capture for each value, so a message from an earlier one cannot satisfy the check.
        LogCapture log;
        EXPECT_TRUE(setProperty(node, kPosRadius, value));
        EXPECT_TRUE(log.contains("circlepos < circlecount")) << value;
        expectPoint(node->getPosition(), 1, 2);
    }
}

// Macros are replaced before the value is parsed: "##offset##x##offset##" becomes "40x40" and only
// then a point. An undefined macro is replaced by its own name without the marks, so
// "item_##missing##" becomes "item_missing".
TEST_F(SetPropertyTest, ValuesAreMacroExpanded) {
    IntrusivePtr<Node> node = build("node");
    macros::set("offset", "40");
    setProperty(node, "pos", "##offset##x##offset##");
    expectPoint(node->getPosition(), 40, 40);
    setProperty(node, "name", "item_##missing##");
    EXPECT_EQ(node->getName(), "item_missing");
}

TEST_F(SetPropertyTest, AnimationAndActionRunTheirActionOnTheNode) {
    for (const char* name : {"animation", "action"}) {
        IntrusivePtr<Node> node = build("node");
        // The node has to be in the running scene for step() to advance its action.
        runningScene()->addChild(node);
        setProperty(node, name, "MoveBy[0.5, 10, 0]");
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << name;
        step(60);
        expectPoint(node->getPosition(), 10, 0);
        LogCapture log;
        // The first action has run out by now, so a count of 0 shows that the unknown one started
        // nothing.
        setProperty(node, name, "NoSuchAction_" + std::string(name) + "[]");
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

// Unlike the properties that belong to one kind, enabled on a plain node is accepted without a log
// line. On a menu or a menu item it changes the state, and on a scroll menu it arrives as a
// recorded call.
TEST_F(SetPropertyTest, EnabledIsHandledOnEveryNodeAndChangesTheKindsThatHaveIt) {
    IntrusivePtr<Node> plain = build("node");
    LogCapture log;
    EXPECT_TRUE(setProperty(plain, kEnabled, "no"));
    EXPECT_TRUE(log.lines().empty());

    IntrusivePtr<Menu> menu = Menu::create();
    setProperty(menu, "enabled", "no");
    EXPECT_FALSE(menu->isEnabled());
    IntrusivePtr<FakeMenuItem> item = FakeMenuItem::create();
    setProperty(item, "enabled", "no");
    EXPECT_FALSE(item->isEnabled());
    setProperty(item, "enabled", "yes");
    EXPECT_TRUE(item->isEnabled());
    IntrusivePtr<FakeScrollMenu> scrollmenu = FakeScrollMenu::create();
    setProperty(scrollmenu, "enabled", "yes");
    EXPECT_EQ(scrollmenu->calls, std::vector<std::string>{"enabled:yes"});
}

TEST_F(SetPropertyTest, ImageOnASpriteUsesTheFrameTheLookUpFinds) {
    writePng("images/plain.png", 12, 8);
    IntrusivePtr<Sprite> sprite = Sprite::create();
    setProperty(sprite, "image", "images/plain.png");
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(12, 8));

    // An atlas frame, as the image manager would find it.
    writePng("sheets/atlas.png", 64, 32);
    SpriteFrameCache atlas;
    atlas.addSpriteFrame(
        SpriteFrame::create(TextureCache::instance().addImage("sheets/atlas.png"), Rect(0, 0, 20, 10)),
        "ui::button");
    // The hook keeps a reference to the local atlas, so it must not be called once this test has
    // returned. It asks the atlas first and falls back to the image file, which is why
    // "images/plain.png" still resolves below.
    setFrameLookup([&atlas](const std::string& name) {
        SpriteFrame* frame = atlas.getSpriteFrameByName(name);
        return frame ? frame : imageFileFrame(name);
    });
    setProperty(sprite, "image", "ui::button");
    EXPECT_EQ(sprite->getSpriteFrame(), atlas.getSpriteFrameByName("ui::button"));
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    setProperty(sprite, "image", "images/plain.png");
    EXPECT_EQ(sprite->getContentSize(), Size(12, 8));

    LogCapture log;
    // A failed look-up logs the name and leaves the previous frame and size in place.
    setProperty(sprite, "image", "images/none.png");
    EXPECT_TRUE(log.contains("images/none.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(12, 8));
    atlas.removeAll();
}

TEST_F(SetPropertyTest, ImageOnAProgressTimerGivesItASprite) {
    writePng("images/bar.png", 40, 6);
    IntrusivePtr<Node> timer = build("progresstimer");
    ASSERT_NE(dynamic_cast<ProgressTimer*>(timer.ptr()), nullptr);
    // The image goes into a sprite owned by the timer rather than onto the timer itself. When the
    // file is missing, as below, the property still counts as handled and the same sprite object
    // stays.
    setProperty(timer, "image", "images/bar.png");
    Sprite* sprite = static_cast<ProgressTimer*>(timer.ptr())->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 6));

    LogCapture log;
    EXPECT_TRUE(setProperty(timer, kImage, "images/none.png"));
    EXPECT_EQ(static_cast<ProgressTimer*>(timer.ptr())->getSprite(), sprite);
}

// Bar is set and read first, so the later change to Radial is a real one. An unknown type word is
// logged, counts as handled and leaves the current type alone.
TEST_F(SetPropertyTest, ProgressTimerProperties) {
    IntrusivePtr<ProgressTimer> timer = ProgressTimer::create(nullptr);
    setProperty(timer, "midpoint", "0x0.5");
    setProperty(timer, "percent", "40");
    setProperty(timer, "barrate", "1x0");
    setProperty(timer, "progresstype", "bar");
    expectPoint(timer->getMidpoint(), 0, 0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 40);
    expectPoint(timer->getBarChangeRate(), 1, 0);
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::Bar);
    setProperty(timer, "progresstype", "radial");
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::Radial);

    LogCapture log;
    EXPECT_TRUE(setProperty(timer, kProgressType, "round"));
    EXPECT_TRUE(log.contains(": 0"));
    EXPECT_TRUE(log.contains("round"));
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::Radial);
}

TEST_F(SetPropertyTest, BlendingOnASprite) {
    IntrusivePtr<Sprite> sprite = Sprite::create();
    setProperty(sprite, "blending", "additive");
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ADDITIVE);
}

// "yes" switches the texture's anti-aliasing off only when the use_fullscreen setting is false;
// both missing user data and a missing setting count as full screen. "no" switches it back on. The
// same "yes" is therefore applied three times, and only the write in between changes its outcome.
TEST_F(SetPropertyTest, AliasActsOnlyWhenNotInFullScreen) {
    FileUtils::instance().setWritablePath(_dir.path() + "writable/");
    // Starts without user data, so that the first check below sees the default.
    __userdata::reset();
    writePng("images/pixel.png", 4, 4);
    IntrusivePtr<Sprite> sprite = Sprite::create();
    setProperty(sprite, "image", "images/pixel.png");
    Texture* texture = sprite->getTexture();
    ASSERT_NE(texture, nullptr);

    setProperty(sprite, "alias", "yes");
    EXPECT_TRUE(texture->isAntiAlias()) << "no user data: full screen by default";
    {
        kxUserData settings;
        setProperty(sprite, "alias", "yes");
        EXPECT_TRUE(texture->isAntiAlias()) << "full screen is the setting's default";
        settings.write("use_fullscreen", false);
        setProperty(sprite, "alias", "yes");
        EXPECT_FALSE(texture->isAntiAlias());
        setProperty(sprite, "alias", "no");
        EXPECT_TRUE(texture->isAntiAlias());
        // A sprite with no texture has nothing to switch, yet the property is still handled.
        IntrusivePtr<Sprite> empty = Sprite::create();
        EXPECT_TRUE(setProperty(empty, kAlias, "yes"));
    }
    __userdata::reset();
}

// A particle system reads its settings from the plist, here 30 particles. Any plain node takes the
// same property silently: handled, with no log line.
TEST_F(SetPropertyTest, ResourceInitialisesAParticleSystem) {
    write("fx/sparks.plist", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>totalParticles</key><integer>30</integer></dict></plist>");
    IntrusivePtr<Node> particles = build("particle");
    ASSERT_NE(dynamic_cast<ParticleSystem*>(particles.ptr()), nullptr);
    setProperty(particles, "resource", "fx/sparks.plist");
    EXPECT_EQ(static_cast<ParticleSystem*>(particles.ptr())->getTotalParticles(), 30);

    IntrusivePtr<Node> plain = build("node");
    LogCapture log;
    EXPECT_TRUE(setProperty(plain, kResource, "fx/sparks.plist"));
    EXPECT_TRUE(log.lines().empty());
}

// Properties set on a node of a kind they do not belong to.
TEST_F(SetPropertyTest, AnotherKindsPropertyIsAContentErrorButHandled) {
    IntrusivePtr<Sprite> sprite = Sprite::create();
    sprite->setName("sprite_of_wrong_kind");
    // The casts give the list a single element type. Blending is absent because a sprite does
    // support it, so it is tried on a plain node after the loop.
    for (int id : {int(kImageNormal),
                   int(kImageSelected),
                   int(kImageDisabled),
                   int(kText),
                   int(kFont),
                   int(kFontTTF),
                   int(kFontSize),
                   int(kTextWidth),
                   int(kTextAlign),
                   int(kMenuCallBack),
                   int(kScaleEffect),
                   int(kSound),
                   int(kAlignCols),
                   int(kAlignStartPosition),
                   int(kGridSize),
                   int(kScissorRect),
                   int(kScissorEnabled),
                   int(kScrollEnabled),
                   int(kAllowScrollByX),
                   int(kAllowScrollByY),
                   int(kDelayOnActivate),
                   int(kFolder),
                   int(kHotLocalisation),
                   int(kProgressMidPoint),
                   int(kProgressPercent),
                   int(kProgressBarRate),
                   int(kProgressType)}) {
        LogCapture log;
        EXPECT_TRUE(setProperty(sprite, id, "1")) << toStringProperty(id);
        EXPECT_TRUE(log.contains("property [" + toStringProperty(id) +
                                 "] does not apply to node [sprite_of_wrong_kind]"));
    }
    IntrusivePtr<Node> plain = build("node");
    LogCapture log;
    EXPECT_TRUE(setProperty(plain, kBlending, "additive"));
    EXPECT_TRUE(log.contains("property [blending] does not apply"));
}

// These numbers have no handler, so the result is false, unlike a property of the wrong kind,
// which is logged but handled. Number 0 has no name either, so its message carries the text that
// toStringProperty gives for unknown numbers. The expected spelling has to match the log exactly.
TEST_F(SetPropertyTest, PropertiesWithoutAnEntryAreNotDispatched) {
    IntrusivePtr<Node> node = build("node");
    node->setName("undispatched_node");
    for (int id : {0, int(kPath), int(kTemplate), int(kDuration)}) {
        LogCapture log;
        EXPECT_FALSE(setProperty(node, id, "x")) << id;
        EXPECT_TRUE(log.contains("property with name[" + toStringProperty(id) +
                                 "] not dispathed node by name[undispatched_node]"));
    }
}

// In contrast to path, template and duration, type does have an entry: it is accepted quietly and
// the value is not used to change the node.
TEST_F(SetPropertyTest, TypeIsTakenAndDoesNothing) {
    IntrusivePtr<Node> node = build("node");
    LogCapture log;
    EXPECT_TRUE(setProperty(node, kType, "sprite"));
    EXPECT_TRUE(log.lines().empty());
}

// A property of a framework node kind, set on a fake of that kind ("fake_<kind>"), and the one
// call it must make.
struct RecordedCase {
    // Has to start with "fake_", because the generated test names cut off the first five
    // characters.
    const char* kind;
    const char* name;
    const char* value;
    const char* call;
};

// The calls show the value after macro expansion, with "state" set to "up" by the test:
// "ui/##state##.png" is recorded as "ui/up.png". Kind and name together must be unique, since they
// form the test name; fontttf may appear twice because the kinds differ.
const RecordedCase kRecordedCases[] = {
    {"fake_menuitem", "imageN", "ui/##state##.png", "imageN:ui/up.png"},
    {"fake_menuitem", "imageS", "ui/s.png", "imageS:ui/s.png"},
    {"fake_menuitem", "imageD", "ui/d.png", "imageD:ui/d.png"},
    {"fake_menuitem", "font", "fonts/a.fnt", "font:fonts/a.fnt"},
    {"fake_menuitem", "fontttf", "Arial", "systemfont:Arial"},
    {"fake_menuitem", "fontsize", "24", "systemfontsize:24"},
    {"fake_menuitem", "scale_effect", "no", "scaleeffect:no"},
    {"fake_menuitem", "sound", "##state##.ogg", "sound:up.ogg"},
    {"fake_menuitem", "delayonactivate", "0.25", "delay:0.25"},
    {"fake_menuitem", "text", "play_##state##", "text:play_up"},
    {"fake_scrollmenu", "cols", "3", "cols:3"},
    {"fake_scrollmenu", "alignstartpos", "10x20", "alignstart:10x20"},
    {"fake_scrollmenu", "gridsize", "100x50", "grid:100x50"},
    {"fake_scrollmenu", "scissorrect", "0x0,200x100", "scissor:0x0,200x100"},
    {"fake_scrollmenu", "scissorenabled", "yes", "scissorenabled:yes"},
    {"fake_scrollmenu", "scrollenabled", "yes", "scrollenabled:yes"},
    {"fake_scrollmenu", "allowscrollbyx", "no", "byx:no"},
    {"fake_scrollmenu", "allowscrollbyy", "yes", "byy:yes"},
    {"fake_text", "fontttf", "fonts/d.ttf", "ttf:fonts/d.ttf"},
    {"fake_text", "fontsize", "30", "ttfsize:30"},
    {"fake_text", "hotlocalisation", "yes", "location:yes"},
    {"fake_text", "strech", "100x20:min", "strech:100x20"},
    {"fake_panel", "folder", "ui/panel/", "folder:ui/panel/"},
};

// GoogleTest finds this by argument-dependent look-up, so it must stay in the namespace of
// RecordedCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const RecordedCase& c, std::ostream* out) {
    *out << c.kind << " " << c.name << "=\"" << c.value << "\"";
}

class KindProperty : public LoaderTest, public ::testing::WithParamInterface<RecordedCase> {};

TEST_P(KindProperty, ReachesTheNodeKindThatHasIt) {
    const RecordedCase& c = GetParam();
    macros::set("state", "up");
    IntrusivePtr<Node> node = build(c.kind);
    // A cast across from the node to the recording base of the fake; it gives null if the factory
    // built a kind that does not record.
    auto* record = dynamic_cast<CallRecord*>(node.ptr());
    ASSERT_NE(record, nullptr) << c.kind;
    EXPECT_TRUE(setProperty(node, strToPropertyType(c.name), c.value));
    // Compares the whole list, so a second call fails the test as much as a wrong one.
    EXPECT_EQ(record->calls, std::vector<std::string>{c.call});
}

INSTANTIATE_TEST_SUITE_P(Table, KindProperty, ::testing::ValuesIn(kRecordedCases),
                         [](const ::testing::TestParamInfo<RecordedCase>& info) {
                             // Skips "fake_", turning "fake_menuitem" and "imageN" into
                             // "menuitem_imageN". GoogleTest needs these names to be unique and
                             // made of letters, digits and underscores.
                             return std::string(info.param.kind + 5) + "_" + info.param.name;
                         });

TEST_F(SetPropertyTest, LabelPropertiesReachAnyLabel) {
    writeBlockFont("fonts/blocks.fnt", 12);
    IntrusivePtr<FakeText> text = FakeText::create();
    setProperty(text, "font", "fonts/blocks.fnt");
    setProperty(text, "textwidth", "120");
    setProperty(text, "textalign", "center");
    EXPECT_EQ(text->getBMFontFilePath(), "fonts/blocks.fnt");
    EXPECT_EQ(text->getMaxLineWidth(), 120);
    EXPECT_EQ(text->getAlignment(), TextHAlignment::Center);
    setProperty(text, "textalign", "right");
    EXPECT_EQ(text->getAlignment(), TextHAlignment::Right);
    // An unknown word falls back to Left instead of keeping the earlier value; setting right first
    // makes that visible.
    setProperty(text, "textalign", "middle");
    EXPECT_EQ(text->getAlignment(), TextHAlignment::Left);
}

// The value passes through three steps: "title_##level##" is expanded to "title_7", the translator
// turns that into "Level ##level## of ##who##", and a second expansion gives "Level 7 of archer".
// Translating before the first expansion would ask for a key the translator does not know. The
// translator writes to a local list, so it must not be called after the test returns.
TEST_F(SetPropertyTest, TextIsExpandedTranslatedAndExpandedAgain) {
    macros::set("level", "7");
    macros::set("who", "archer");
    std::vector<std::string> asked;
    setTranslator([&asked](const std::string& text) {
        asked.push_back(text);
        return text == "title_7" ? std::string("Level ##level## of ##who##") : text;
    });

    IntrusivePtr<FakeText> text = FakeText::create();
    setProperty(text, "text", "title_##level##");
    EXPECT_EQ(asked, std::vector<std::string>{"title_7"});
    EXPECT_EQ(text->getString(), "Level 7 of archer");
    // The text node is also given the source as written, before expansion; the menu item below
    // receives only the finished text.
    EXPECT_EQ(text->calls, std::vector<std::string>{"source:title_##level##"});

    IntrusivePtr<FakeMenuItem> item = FakeMenuItem::create();
    setProperty(item, "text", "title_##level##");
    EXPECT_EQ(item->calls, std::vector<std::string>{"text:Level 7 of archer"});

    IntrusivePtr<Label> label = Label::create();
    setProperty(label, "text", "plain");
    EXPECT_EQ(label->getString(), "plain");
}

// A node's id hook is asked first, with the expanded value. If it declines, the built-in table is
// tried, and if that has no entry either, the name hook gets the value as written.
TEST_F(SetPropertyTest, HookOrderIdHookThenTableThenNameHookWithTheValueAsWritten) {
    macros::set("v", "3");
    IntrusivePtr<FakeExtendedNode> node = FakeExtendedNode::create();
    node->setName("hooked_node");

    // The hook sees the call but does not take it, so the table still sets z to 3.
    setProperty(node, "z", "##v##");
    EXPECT_EQ(node->getLocalZOrder(), 3);
    EXPECT_EQ(node->calls, std::vector<std::string>{"id36:3"});

    node->calls.clear();
    node->takesIds = {kZOrder};
    setProperty(node, "z", "9");
    EXPECT_EQ(node->getLocalZOrder(), 3) << "the hook replaced the table";
    EXPECT_EQ(node->calls, std::vector<std::string>{"id36:9"});

    node->calls.clear();
    LogCapture log;
    // An unbooked name has number 0, which the id hook is still offered. The name hook then
    // receives "##v##" unexpanded, so a node that wants the macro's value there has to expand it
    // itself.
    setProperty(node, "hook_order_custom", "##v##");
    EXPECT_EQ(node->calls, (std::vector<std::string>{"id0:3", "name hook_order_custom:##v##"}));
    EXPECT_TRUE(
        log.contains("property with name[property noot found] not dispathed node by name[hooked_node]"));

    node->calls.clear();
    // Taking number 0 claims every unbooked name at once, and the name hook is then not reached.
    node->takesIds = {0};
    setProperty(node, "hook_order_custom", "x");
    EXPECT_EQ(node->calls, std::vector<std::string>{"id0:x"}) << "taken by id: the name hook is not asked";
}

// Booking gives the name a number of its own, so the id hook sees 91 instead of 0 and the log can
// name the property. It does not supply a handler, so the name hook is still the last resort.
TEST_F(SetPropertyTest, ABookedPropertyNoClassTakesIsLoggedAndReachesTheNameHook) {
    bookProperty("booked_step_property", 91);
    IntrusivePtr<FakeExtendedNode> node = FakeExtendedNode::create();
    node->setName("not_a_step");
    LogCapture log;
    setProperty(node, "booked_step_property", "yes");
    EXPECT_TRUE(
        log.contains("property with name[booked_step_property] not dispathed node by name[not_a_step]"));
    EXPECT_EQ(node->calls, (std::vector<std::string>{"id91:yes", "name booked_step_property:yes"}));
}

// Set by name, template stops before both hooks and leaves no log line. Set by number, it is
// reported as not dispatched.
TEST_F(SetPropertyTest, TemplateIsNeverApplied) {
    IntrusivePtr<FakeExtendedNode> node = FakeExtendedNode::create();
    LogCapture log;
    setProperty(node, "template", "ini/x.xml");
    EXPECT_TRUE(node->calls.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SetPropertyTest, CallbacksResolveInnermostFirstThroughTheDirectoryStack) {
    IntrusivePtr<FakeExtendedNode> screen = FakeExtendedNode::create();
    IntrusivePtr<FakeExtendedNode> dialog = FakeExtendedNode::create();
    std::vector<std::string> calls;
    screen->callbacks["close"] = [&calls](Ref*) { calls.push_back("screen close"); };
    screen->callbacks["shop"] = [&calls](Ref*) { calls.push_back("screen shop"); };
    dialog->callbacks["close"] = [&calls](Ref*) { calls.push_back("dialog close"); };

    EXPECT_FALSE(get_callback_by_description("close"));
    {
        // Each scope books its node for as long as it lives. Search starts at the node booked
        // last, so the dialog's "close" hides the screen's, while "shop" is found one level
        // further out. A name nobody has gives an empty function, which must be tested before it
        // is called.
        DirectoryScope outer(screen);
        DirectoryScope inner(dialog);
        get_callback_by_description("close")(nullptr);
        get_callback_by_description("shop")(nullptr);
        EXPECT_FALSE(get_callback_by_description("nowhere"));

        IntrusivePtr<FakeMenuItem> item = FakeMenuItem::create();
        setProperty(item, "callback", "close");
        item->activate();
        // Replaces the earlier callback with an empty one, so the second activate() adds nothing
        // to the list.
        setProperty(item, "callback", "nowhere");
        item->activate();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog close", "screen shop", "dialog close"}));
    EXPECT_FALSE(get_callback_by_description("close"));
}

// Booking holds a reference of its own: once the local pointer is gone the count is exactly 1. The
// raw pointer may be used only until unbookDirectory() drops that reference, and the call is also
// needed to leave the stack balanced for later tests.
TEST_F(SetPropertyTest, ABookedNodeStaysAliveUntilUnbooked) {
    FakeExtendedNode* raw = nullptr;
    {
        IntrusivePtr<FakeExtendedNode> node = FakeExtendedNode::create();
        raw = node;
        bookDirectory(node);
    }
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    unbookDirectory();
}

TEST(SetPropertyDeathTest, NullNodesAndUnbalancedUnbookingAreProgrammingErrors) {
    // The threadsafe style runs each dying statement in a newly started process, so the directory
    // stack is empty there and unbooking has nothing to remove.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(setProperty(nullptr, kPos, "1x1"), "node");
    EXPECT_DEATH(unbookDirectory(), ": 0");
}

} // namespace
} // namespace sw::test
