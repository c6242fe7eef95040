/*
 * Drives menus with simulated touches and checks which items are selected, unselected and
 * activated, and in what order. The items of a test write to one string owned by the fixture, so a
 * single comparison covers both the events and their sequence. Touch behaviour is a table of
 * cases, each run as its own test with an optional setup step before the touches. The image item
 * tests work without touches and check which picture shows in a given state, and how size and
 * callbacks behave.
 */
#include "DrawFixture.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "nodes/Menu.h"
#include "nodes/MenuItemImage.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

namespace sw::test {
namespace {

// Writes every selection change and activation into a shared journal, e.g. "+a -a !a".
class JournalItem : public MenuItem {
public:
    // The item and its callback both refer to the caller's journal, so that string must outlive
    // the item. The name is copied into the callback.
    static JournalItem* create(const std::string& name, std::string& journal) {
        auto* item = new JournalItem(journal);
        item->initWithCallback([&journal, name](Ref*) { journal += "!" + name + " "; });
        item->setName(name);
        item->setContentSize(Size(100, 50));
        item->autorelease();
        return item;
    }
    // The base call comes first because it keeps the selected state that the tests read back
    // through isSelected.
    void selected() override {
        MenuItem::selected();
        _journal += "+" + getName() + " ";
    }
    void unselected() override {
        MenuItem::unselected();
        _journal += "-" + getName() + " ";
    }

private:
    explicit JournalItem(std::string& journal) : _journal(journal) {}
    std::string& _journal;
};

// Public so the case tables' functions can drive it.
class MenuTest : public DrawTest {
public:
    using EngineTest::director;
    using EngineTest::tap;
    using EngineTest::touchDown;
    using EngineTest::touchMove;
    using EngineTest::touchUp;

    void SetUp() override {
        DrawTest::SetUp();
        // The holder between scene and menu lets a test hide or empty an ancestor of the menu
        // without touching the scene itself.
        _holder = Node::create();
        runningScene()->addChild(_holder);
        _menu = Menu::create();
        _holder->addChild(_menu);
        // Both 100 × 50 and centred; b overlaps a's right half and was added later.
        _a = JournalItem::create("a", _journal);
        // In menu space a covers x −50 to 50 and b covers 0 to 100, both with y −25 to 25. So x =
        // −40 hits a alone, 25 hits both and 80 hits b alone.
        _a->setPosition(0, 0);
        _b = JournalItem::create("b", _journal);
        _b->setPosition(50, 0);
        _menu->addChild(_a);
        _menu->addChild(_b);
    }

    // A point given in the menu's space, as a touch location.
    Point at(float x, float y) const { return _menu->getPosition() + Point(x, y); }

    // These pointers hold no reference; the scene tree keeps the nodes alive. A test that removes
    // the menu should not use the menu or its items afterwards.
    Node* _holder = nullptr;
    Menu* _menu = nullptr;
    JournalItem* _a = nullptr;
    JournalItem* _b = nullptr;
    std::string _journal;
};

TEST_F(MenuTest, IgnoresAnchorWithDesignSizeAtTheCentreOfTheDesignArea) {
    EXPECT_EQ(_menu->getContentSize(), Size(1366, 768));
    EXPECT_EQ(_menu->getPosition(), Point(683, 384));
    // Because the anchor is ignored, the menu's origin and not its middle lies at (683, 384). An
    // item at (0, 0) therefore appears in the centre of the design area.
    EXPECT_TRUE(_menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(_a->rect(), Rect(-50, -25, 100, 50));
}

// One row of the touch table. The setup may be null, which leaves the menu as SetUp made it. The
// expected journal has a space after each entry, including the last.
struct TouchCase {
    const char* name;
    std::function<void(MenuTest&)> setup;
    std::function<void(MenuTest&)> touches;
    const char* journal;
};

// Touching down selects the item, and lifting unselects it before activating it, which is why a
// plain tap on a reads "+a -a !a ".
const TouchCase kTouchCases[] = {
    {"tap activates once after unselecting", nullptr, [](MenuTest& t) { t.tap(t.at(-40, 0)); }, "+a -a !a "},
    {"topmost of overlapping items wins", nullptr, [](MenuTest& t) { t.tap(t.at(25, 0)); }, "+b -b !b "},
    {"higher local z is topmost", [](MenuTest& t) { t._a->setLocalZOrder(1); },
     [](MenuTest& t) { t.tap(t.at(25, 0)); }, "+a -a !a "},
    {"disabled item is passed over", [](MenuTest& t) { t._b->setEnabled(false); },
     [](MenuTest& t) { t.tap(t.at(25, 0)); }, "+a -a !a "},
    {"invisible item is passed over", [](MenuTest& t) { t._b->setVisible(false); },
     [](MenuTest& t) { t.tap(t.at(25, 0)); }, "+a -a !a "},
    {"disabled menu claims nothing", [](MenuTest& t) { t._menu->setEnabled(false); },
     [](MenuTest& t) { t.tap(t.at(-40, 0)); }, ""},
    {"invisible ancestor claims nothing", [](MenuTest& t) { t._holder->setVisible(false); },
     [](MenuTest& t) { t.tap(t.at(-40, 0)); }, ""},
    {"touch beside every item claims nothing", nullptr,
     [](MenuTest& t) {
         // The touch starts beside both items, so the menu does not claim it. Moving onto a and
         // lifting there must then have no effect.
         t.touchDown(t.at(300, 0));
         t.touchMove(t.at(-40, 0));
         t.touchUp(t.at(-40, 0));
     },
     ""},
    {"moving switches the selection", nullptr,
     [](MenuTest& t) {
         // The move to −30 stays inside a and adds no entry. The move to 80 leaves a, which ends
         // at 50, and enters b: a is unselected before b is selected, and lifting activates b.
         t.touchDown(t.at(-40, 0));
         t.touchMove(t.at(-30, 0));
         t.touchMove(t.at(80, 0));
         t.touchUp(t.at(80, 0));
     },
     "+a -a +b -b !b "},
    {"moving off every item activates nothing", nullptr,
     [](MenuTest& t) {
         // The items end at y = 25, so 200 is clear of both. The item is unselected on the move,
         // and lifting there adds nothing.
         t.touchDown(t.at(-40, 0));
         t.touchMove(t.at(-40, 200));
         t.touchUp(t.at(-40, 200));
     },
     "+a -a "},
    {"cancel unselects", nullptr,
     [](MenuTest& t) {
         t.touchDown(t.at(-40, 0));
         // A cancelled touch ends like a lifted one, except that the activation is left out.
         t.director()->getEventDispatcher()->touchCancelled(0, t.at(-40, 0));
     },
     "+a -a "},
};

// GoogleTest finds this overload by argument lookup and prints the case's name in messages instead
// of its raw bytes.
void PrintTo(const TouchCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case on a menu of its own.
class MenuTouchTest : public MenuTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(MenuTouchTest, TouchLogic) {
    const TouchCase& c = GetParam();
    if (c.setup) {
        c.setup(*this);
    }
    // Whatever the touches were, no item may be left selected afterwards, so that is checked for
    // each case as well as the journal.
    c.touches(*this);
    EXPECT_EQ(_journal, c.journal);
    EXPECT_FALSE(_a->isSelected());
    EXPECT_FALSE(_b->isSelected());
}

// "tap activates once" -> "TapActivatesOnce".
std::string caseName(const ::testing::TestParamInfo<TouchCase>& info) {
    // GoogleTest accepts no spaces in parameter names and needs them to be unique. Characters that
    // are not letters or digits are dropped, and the next one kept is put in upper case.
    std::string name;
    bool upper = true;
    for (const char* p = info.param.name; *p; ++p) {
        // The cast matters because isalnum and toupper are undefined for negative char values.
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += upper ? char(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuTouchTest, ::testing::ValuesIn(kTouchCases), caseName);

TEST_F(MenuTest, ClaimedTouchIsSwallowed) {
    int below = 0;
    auto* listener = TouchListener::create();
    // The count is at least 1 after the increment, so the listener counts the touch and claims it
    // in the same expression.
    listener->onTouchBegan = [&below](Touch*) { return ++below > 0; };
    Node* under = Node::create();
    // A z of −1 places this node beneath the menu's holder, so the menu is offered the touch
    // first.
    runningScene()->addChild(under, -1);
    director()->getEventDispatcher()->addListenerForNode(listener, under);

    tap(at(-40, 0));
    EXPECT_EQ(below, 0);
    tap(at(300, 300));
    EXPECT_EQ(below, 1) << "a touch the menu does not claim goes on";
}

TEST_F(MenuTest, ActivationMayRemoveTheMenu) {
    // The callback takes the menu and the item itself out of the tree while the item is still
    // being activated, so the touch handling must cope with losing both halfway through.
    _a->setCallback([this](Ref*) { _holder->removeAllChildren(); });
    tap(at(-40, 0));
    EXPECT_EQ(_holder->getChildrenCount(), 0u);
}

class MenuItemImageTest : public DrawTest {};

// The first two flags say which optional images exist, the next two which states are applied;
// shown is the name of the image expected to be visible.
struct ImageCase {
    const char* name;
    bool hasSelected, hasDisabled;
    bool select, disable;
    const char* shown;
};

TEST_F(MenuItemImageTest, ShowsTheImageOfItsStateWhenThereIsOne) {
    const ImageCase cases[] = {
        {"idle", true, true, false, false, "normal"},
        {"selected", true, true, true, false, "selected"},
        {"selected without image", false, true, true, false, "normal"},
        {"disabled", true, true, false, true, "disabled"},
        {"disabled without image", true, false, false, true, "normal"},
        {"disabled wins over selected", true, true, true, true, "disabled"},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = [](const char* name) {
            Sprite* sprite = Sprite::createWithTexture(solidTexture(40, 30));
            sprite->setName(name);
            return sprite;
        };
        MenuItemImage* item =
            MenuItemImage::createWithImages(image("normal"), c.hasSelected ? image("selected") : nullptr,
                                            c.hasDisabled ? image("disabled") : nullptr, nullptr);
        if (c.select) {
            item->selected();
        }
        if (c.disable) {
            item->setEnabled(false);
        }
        // Names of visible children are joined, so a case also fails when two images show at once
        // or none does.
        std::string shown;
        for (Node* child : item->getChildren()) {
            if (child->isVisible()) {
                shown += child->getName();
            }
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(MenuItemImageTest, ContentSizeFollowsTheNormalImageAndFilesMustLoad) {
    // The two pictures differ in size, so the content size tells which of them it was taken from.
    writePng("ui/play.png", 64, 32);
    writePng("ui/play_s.png", 60, 30);
    int clicks = 0;
    MenuItemImage* item = MenuItemImage::create("ui/play.png", "ui/play_s.png", [&clicks](Ref* sender) {
        EXPECT_NE(sender, nullptr);
        ++clicks;
    });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(64, 32));
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    item->activate();
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(clicks, 1) << "a disabled item does not call back";

    item->setNormalImage(Sprite::createWithTexture(solidTexture(10, 12)));
    EXPECT_EQ(item->getContentSize(), Size(10, 12));
    // The two children are the new normal image and the selected one; this item was made without a
    // disabled image.
    EXPECT_EQ(item->getChildrenCount(), 2u) << "the old normal image is gone";

    // The normal image exists here, but one missing file is enough to make creation fail.
    EXPECT_EQ(MenuItemImage::create("ui/play.png", "ui/none.png", nullptr), nullptr);
}

} // namespace
} // namespace sw::test
