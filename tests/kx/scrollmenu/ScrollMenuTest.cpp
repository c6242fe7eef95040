/*
 * Drives a menu of clickable items through simulated touches, scroll calls and XML descriptions. A
 * touch starts by pressing the item under it; with scrolling on, a longer move turns it into a
 * drag, which releases the item and shifts the content, and letting go then snaps the offset to
 * the grid. The offset takes its final value at once while the items glide there, so tests step
 * the clock before they compare positions. Several tests share makeStrip(), whose grid, axes,
 * frame and final align() give the numbers they expect.
 */
#include "ScrollMenu.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "kx/menuitem/MenuFixture.h"
#include "loadxml/xmlLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {
namespace {

using Strings = std::vector<std::string>;

// A scroll menu at the origin of the running scene with `count` items of 100 × 100 named
// "a", "b", … that record their activation.
class ScrollMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        writePng("ui/cell.png", 100, 100);
        _menu = ScrollMenu::create();
        runningScene()->addChild(_menu);
    }

    void TearDown() override {
        _menu = nullptr;
        MenuTest::TearDown();
    }

    // Names restart at "a" with each call, so a second call adds duplicates. The callback copies
    // its name, because the local is gone by the time an item is tapped.
    void addItems(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string name(1, char('a' + i));
            kxMenuItem::Pointer item =
                _menu->push("ui/cell.png", [this, name](Ref*) { _activated.push_back(name); });
            item->setName(name);
        }
    }

    // Five cells in a row on a 100 × 100 grid, 200 × 100 of them visible: offsets from −300 to 0.
    void makeStrip() {
        // The lower limit is the frame width less the content width, 200 − 500 = −300. The menu
        // derives its content size in align(), which therefore comes after the items and the grid
        // are in place.
        addItems(5);
        _menu->setGrisSize(Size(100, 100));
        _menu->setAllowScrollByY(false);
        _menu->setScissorRect(Rect(0, 0, 200, 100));
        _menu->setScissorEnabled(true);
        _menu->setScrollEnabled(true);
        _menu->align(5);
    }

    // Leaves the finger down, so a caller can look at the offset in mid-drag and then has to end
    // the touch. In the strip the default start lies on "b", inside the frame.
    void drag(float dx, float dy = 0, Point from = Point(190, 50)) {
        touchDown(from);
        touchMove(from + Point(dx, dy));
    }

    kxMenuItem* item(const std::string& name) const { return _menu->getItemByName(name); }

    ScrollMenu::Pointer _menu;
    Strings _activated;
};

struct PressCase {
    bool scrolling;
    float distance;
    bool activates;
};

// The limit itself still counts as a press: 25 keeps the item, 26 loses it. Without scrolling this
// limit does not apply, and 60 points end at y = 80, still inside "a".
const PressCase kPressCases[] = {
    {true, 25, true},
    {true, 26, false},
    {false, 60, true},
};

TEST_F(ScrollMenuTest, MoveOfMoreThanTwentyFivePointsBecomesADragAndActivatesNothing) {
    makeStrip();
    for (const PressCase& c : kPressCases) {
        _activated.clear();
        _menu->setScrollEnabled(c.scrolling);
        // Vertical moves: the strip does not scroll that way, so the finger stays on "a".
        touchDown(Point(50, 20));
        EXPECT_TRUE(item("a")->isSelected());
        touchMove(Point(50, 20 + c.distance));
        EXPECT_EQ(item("a")->isSelected(), c.activates) << c.distance;
        touchUp(Point(50, 20 + c.distance));
        EXPECT_EQ(_activated, c.activates ? Strings{"a"} : Strings{}) << c.distance;
        EXPECT_FALSE(item("a")->isSelected());
    }
}

struct TouchStep {
    enum Kind { Down, Move, Up } kind;
    Point at;
    const char* selected; // the item shown pressed afterwards, or ""
};

struct TouchScript {
    const char* name;
    std::vector<TouchStep> steps;
    Strings activated;
};

// The touch stays tied to the item it began on: sliding onto "b" does not press it, and letting go
// there activates nothing. The point of release decides, not the last move, as the third and
// fourth scripts show.
const TouchScript kTouchScripts[] = {
    {"leave and come back",
     {{TouchStep::Down, {50, 50}, "a"},
      {TouchStep::Move, {50, 300}, ""},
      {TouchStep::Move, {60, 60}, "a"},
      {TouchStep::Up, {60, 60}, ""}},
     {"a"}},
    {"release over another item",
     {{TouchStep::Down, {50, 50}, "a"}, {TouchStep::Move, {150, 50}, ""}, {TouchStep::Up, {150, 50}, ""}},
     {}},
    {"release back on the item without a move",
     {{TouchStep::Down, {50, 50}, "a"}, {TouchStep::Move, {50, 300}, ""}, {TouchStep::Up, {50, 50}, ""}},
     {"a"}},
    {"release elsewhere without a move",
     {{TouchStep::Down, {50, 50}, "a"}, {TouchStep::Up, {150, 50}, ""}},
     {}},
};

TEST_F(ScrollMenuTest, LeavingThePressedItemReleasesItAndComingBackPressesItAgain) {
    addItems(2);
    item("a")->setPosition(Point(50, 50));
    item("b")->setPosition(Point(150, 50));
    for (const TouchScript& script : kTouchScripts) {
        _activated.clear();
        for (const TouchStep& step : script.steps) {
            if (step.kind == TouchStep::Down) {
                touchDown(step.at);
            } else if (step.kind == TouchStep::Move) {
                touchMove(step.at);
            } else {
                touchUp(step.at);
            }
            for (const char* name : {"a", "b"}) {
                EXPECT_EQ(item(name)->isSelected(), std::string(step.selected) == name)
                    << script.name << ", " << name << " at " << step.at.x << "," << step.at.y;
            }
        }
        EXPECT_EQ(_activated, script.activated) << script.name;
    }
}

TEST_F(ScrollMenuTest, OfOverlappingEnabledItemsTheLaterOneIsFound) {
    addItems(3);
    for (const char* name : {"a", "b", "c"}) {
        item(name)->setPosition(Point(200, 200));
    }
    // The three items share one spot. The first tap finds "c", the last one added; disabling it
    // exposes "b", and hiding "b" exposes "a".
    tap(Point(200, 200));
    item("c")->setEnabled(false);
    tap(Point(200, 200));
    item("b")->setVisible(false);
    tap(Point(200, 200));
    EXPECT_EQ(_activated, (Strings{"c", "b", "a"}));
}

// Expected offsets for one drag: clamped while the finger is down, then rounded to a whole cell.
// The list test reuses this with dx as the vertical distance.
struct DragCase {
    float dx;
    float whileDragging;
    float afterRelease;
};

// −140 lies nearer to −100 and −160 nearer to −200. −400 stops at the end of the content, −300,
// and 50 cannot pull the strip past its start.
const DragCase kDragCases[] = {
    {-140, -140, -100}, {-160, -160, -200}, {-300, -300, -300}, {-400, -300, -300}, {50, 0, 0},
};

TEST_F(ScrollMenuTest, DraggingClampsToTheContentAndReleaseSnapsToTheGrid) {
    makeStrip();
    EXPECT_EQ(_menu->getContentSize(), Size(500, 100));
    for (const DragCase& c : kDragCases) {
        _menu->scroll(5, 0); // back to the start
        step(20, 0.02f);
        drag(c.dx);
        EXPECT_EQ(_menu->getScrollOffset(), Point(c.whileDragging, 0)) << c.dx;
        EXPECT_EQ(item("a")->getPosition(), Point(50 + c.whileDragging, 50)) << c.dx;
        touchUp(Point(190 + c.dx, 50));
        // The offset reports the snap target straight after the release; the items reach it during
        // the steps below.
        EXPECT_EQ(_menu->getScrollOffset(), Point(c.afterRelease, 0)) << c.dx;
        step(20, 0.02f);
        EXPECT_NEAR(item("a")->getPosition().x, 50 + c.afterRelease, 1e-3) << c.dx;
        EXPECT_NEAR(item("e")->getPosition().x, 450 + c.afterRelease, 1e-3) << c.dx;
        EXPECT_EQ(item("a")->getPosition().y, 50);
    }
    EXPECT_TRUE(_activated.empty());
}

TEST_F(ScrollMenuTest, DragFollowsTheFingerOnlyAlongTheAllowedAxis) {
    makeStrip();
    // These five reuse the names "a" to "e"; item("a") returns the first match, the one in the
    // first row at y = 50.
    addItems(5);
    _menu->align(5); // two rows: taller than the frame, though it scrolls only sideways
    drag(-140, -60);
    EXPECT_EQ(_menu->getScrollOffset(), Point(-140, 0));
    EXPECT_EQ(item("a")->getPosition(), Point(-90, 50));
    touchUp(Point(50, -10));
}

// A list growing downwards (negative grid height) that scrolls up: offsets from 0 to 400.
const DragCase kListCases[] = {{140, 140, 100}, {160, 160, 200}, {500, 400, 400}, {-50, 0, 0}};

// The menu sits at y = 300 and its frame reaches down to y = 200, so a drag from 290 starts on
// "a". With a grid height of −100 the rows run downwards from −50, and content 500 high in a frame
// of 100 leaves 400 to scroll.
TEST_F(ScrollMenuTest, DownwardListClampsAndSnapsTheOtherWayRound) {
    addItems(5);
    _menu->setPosition(Point(0, 300));
    _menu->setGrisSize(Size(100, -100));
    _menu->setAllowScrollByX(false);
    _menu->setScissorRect(Rect(0, -100, 100, 100));
    _menu->setScrollEnabled(true);
    _menu->align(1);
    EXPECT_EQ(_menu->getContentSize(), Size(100, 500));
    for (const DragCase& c : kListCases) {
        // A step is multiplied by the signed grid size: 5 × −100 heads for −500 and is clamped to
        // 0, the start of the list.
        _menu->scroll(0, 5);
        step(20, 0.02f);
        drag(0, c.dx, Point(50, 290));
        EXPECT_EQ(_menu->getScrollOffset(), Point(0, c.whileDragging)) << c.dx;
        touchUp(Point(50, 290 + c.dx));
        EXPECT_EQ(_menu->getScrollOffset(), Point(0, c.afterRelease)) << c.dx;
        step(20, 0.02f);
        EXPECT_NEAR(item("a")->getPosition().y, -50 + c.afterRelease, 1e-3) << c.dx;
    }
}

TEST_F(ScrollMenuTest, SnapGoesToTheNearestCellWithAnEasedMove) {
    makeStrip();
    drag(-140);
    touchUp(Point(50, 50));
    step(1, 0.1f);
    // Back-out overshoots: half-way through the move the item is already past its cell.
    EXPECT_GT(item("a")->getPosition().x, -50);
    step(10, 0.02f);
    EXPECT_NEAR(item("a")->getPosition().x, -50, 1e-3);
}

struct StepCase {
    std::vector<Point> steps;
    float offset;
};

// Offsets in points after steps of 100 from the start. The third case adds up to one cell although
// no time passes between its steps, so a step counts from the target offset and not from where the
// items are. The last case asks for the axis that is not allowed and is ignored.
const StepCase kStepCases[] = {
    {{{1, 0}}, 0},
    {{{-1, 0}}, -100},
    {{{-1, 0}, {-1, 0}, {1, 0}}, -100},
    {{{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}, -300},
    {{{0, -1}}, 0},
};

TEST_F(ScrollMenuTest, ScrollStepsByWholeCellsAlongAllowedAxesAndClamps) {
    makeStrip();
    for (const StepCase& c : kStepCases) {
        _menu->scroll(5, 0);
        for (const Point& s : c.steps) {
            _menu->scroll(int(s.x), int(s.y));
        }
        EXPECT_EQ(_menu->getScrollOffset(), Point(c.offset, 0)) << c.steps.size();
        step(20, 0.02f);
        EXPECT_NEAR(item("a")->getPosition().x, 50 + c.offset, 1e-3);
        EXPECT_EQ(item("a")->getPosition().y, 50);
    }
}

TEST_F(ScrollMenuTest, StepsOfAMenuOutsideTheSceneJump) {
    makeStrip();
    _menu->removeFromParent();
    // No clock step follows: outside a running scene the items take their new place within the
    // call, 50 − 200 = −150.
    _menu->scroll(-2, 0);
    EXPECT_EQ(item("a")->getPosition(), Point(-150, 50));
}

TEST_F(ScrollMenuTest, LockedMenuDoesNotMoveWhileDragged) {
    makeStrip();
    _menu->scrollLock();
    drag(-160);
    touchUp(Point(30, 50));
    EXPECT_EQ(_menu->getScrollOffset(), Point(0, 0));
    EXPECT_EQ(item("a")->getPosition(), Point(50, 50));
    EXPECT_TRUE(_activated.empty());
    _menu->scrollUnLock();
    drag(-160);
    touchUp(Point(30, 50));
    EXPECT_EQ(_menu->getScrollOffset(), Point(-200, 0));
}

TEST_F(ScrollMenuTest, LockingTwiceOrUnlockingAnUnlockedMenuIsAProgrammingError) {
    // EXPECT_DEATH runs its statement in a child process, so this process still has an unlocked
    // menu for the next line.
    EXPECT_DEATH(_menu->scrollUnLock(), "_lockScroll == true");
    _menu->scrollLock();
    EXPECT_DEATH(_menu->scrollLock(), "_lockScroll == false");
}

struct AlignCase {
    const char* name;
    int columns;
    Size grid;
    Point start;
    int offsetCells;
    std::vector<Point> positions;
    Size content;
};

// Items are 100 × 100: the extent reaches half an item beyond the outer cells' centres.
const AlignCase kAlignCases[] = {
    {"three columns", 3, {100, 50}, {}, 0, {{50, 25}, {150, 25}, {250, 25}, {50, 75}, {150, 75}}, {300, 150}},
    {"with start and offset",
     3,
     {100, 50},
     {10, 20},
     -1,
     {{-40, 45}, {60, 45}, {160, 45}, {-40, 95}, {60, 95}},
     {300, 150}},
    {"rows downwards",
     2,
     {100, -50},
     {},
     0,
     {{50, -25}, {150, -25}, {50, -75}, {150, -75}, {50, -125}},
     {200, 200}},
    {"no columns is one",
     0,
     {100, 50},
     {},
     0,
     {{50, 25}, {50, 75}, {50, 125}, {50, 175}, {50, 225}},
     {100, 300}},
    {"negative columns is one",
     -4,
     {100, 50},
     {},
     0,
     {{50, 25}, {50, 75}, {50, 125}, {50, 175}, {50, 225}},
     {100, 300}},
};

// A centre is start + offset + (column + 0.5, row + 0.5) × grid. In the second case the first item
// lands at 10 − 100 + 50 = −40 and 20 + 25 = 45. Its extent stays 300 × 150, as neither start nor
// offset counts towards it.
TEST_F(ScrollMenuTest, AlignPlacesItemsRowByRowInGridCellsAndTakesTheirExtent) {
    for (const AlignCase& c : kAlignCases) {
        // The offset outlives the items, so the previous case's scroll has to be undone explicitly
        // below.
        _menu->removeAllItems();
        addItems(5);
        _menu->setGrisSize(c.grid);
        _menu->setAlignedStartPosition(c.start);
        // Room to scroll, then back to the start and the case's offset.
        _menu->setScissorRect(Rect(0, 0, 100, 50));
        _menu->setContentSize(Size(1000, 1000));
        _menu->scroll(1000, 0);
        _menu->scroll(c.offsetCells, 0);
        _menu->align(c.columns);
        for (std::size_t k = 0; k < c.positions.size(); ++k) {
            EXPECT_EQ(_menu->getItem(k)->getPosition(), c.positions[k]) << c.name << " item " << k;
        }
        EXPECT_EQ(_menu->getAlignedColums(), std::max(c.columns, 1)) << c.name;
        EXPECT_EQ(_menu->getContentSize(), c.content) << c.name;
    }
}

TEST_F(ScrollMenuTest, AlignWithoutAGridChangesNothing) {
    addItems(2);
    item("b")->setPosition(Point(7, 8));
    // No grid has been set, so align() leaves both the positions and the column count as they
    // were.
    _menu->align(1);
    EXPECT_EQ(item("b")->getPosition(), Point(7, 8));
    EXPECT_EQ(_menu->getAlignedColums(), 99999);
}

struct ClaimCase {
    const char* name;
    bool scrolling;
    Point at;
    bool claimed;
};

// While scrolling, the frame decides: an empty spot in it is claimed, an item beyond it is not.
// Without scrolling, an item has to be under the finger.
const ClaimCase kClaimCases[] = {
    {"item without scrolling", false, {50, 50}, true},
    {"empty spot without scrolling", false, {150, 50}, false},
    {"empty spot in the frame while scrolling", true, {150, 50}, true},
    {"item outside the frame while scrolling", true, {50, 250}, false},
};

TEST_F(ScrollMenuTest, ClaimsTouchesOnItemsOrWhileScrollingInsideTheFrame) {
    addItems(2);
    item("a")->setPosition(Point(50, 50));
    item("b")->setPosition(Point(50, 250));
    _menu->setScissorRect(Rect(0, 0, 200, 100));
    int unclaimed = 0;
    TouchListener* below = TouchListener::create();
    below->onTouchBegan = [&unclaimed](Touch*) {
        ++unclaimed;
        return false;
    };
    // Priority 1 places this listener behind those of the scene's nodes, so it hears just the
    // touches that the menu turned down. Its callback returns false and so does not claim them
    // itself.
    director()->getEventDispatcher()->addListenerWithPriority(below, 1);
    for (const ClaimCase& c : kClaimCases) {
        unclaimed = 0;
        _menu->setScrollEnabled(c.scrolling);
        tap(c.at);
        EXPECT_EQ(unclaimed, c.claimed ? 0 : 1) << c.name;
        // An unclaimed touch never ends here, so it must not have pressed anything.
        EXPECT_FALSE(item("b")->isSelected()) << c.name;
    }
    EXPECT_EQ(_activated, (Strings{"a"}));
    // The callback refers to the local counter, so it must not outlive this test.
    director()->getEventDispatcher()->removeEventListener(below);
}

TEST_F(ScrollMenuTest, DisabledOrHiddenMenuClaimsNothing) {
    addItems(1);
    item("a")->setPosition(Point(50, 50));
    _menu->setEnabled(false);
    tap(Point(50, 50));
    _menu->setEnabled(true);
    runningScene()->setVisible(false);
    tap(Point(50, 50));
    EXPECT_TRUE(_activated.empty());
    EXPECT_FALSE(item("a")->isSelected());
    runningScene()->setVisible(true);
    tap(Point(50, 50));
    EXPECT_EQ(_activated, (Strings{"a"}));
}

TEST_F(ScrollMenuTest, DisablingDuringATouchLetsGoOfThePressedItem) {
    addItems(2);
    item("a")->setPosition(Point(50, 50));
    item("b")->setPosition(Point(150, 50));
    touchDown(Point(50, 50));
    // Disabling releases the item at once, and the later touchUp on the same spot does not
    // activate it. The tap on "b" shows that the abandoned touch does not block the next one.
    _menu->setEnabled(false);
    EXPECT_FALSE(item("a")->isSelected());
    touchUp(Point(50, 50));
    _menu->setEnabled(true);
    tap(Point(150, 50));
    EXPECT_EQ(_activated, (Strings{"b"}));
}

TEST_F(ScrollMenuTest, CancelledTouchReleasesTheItemAndEndsTheDrag) {
    makeStrip();
    touchDown(Point(50, 50));
    director()->getEventDispatcher()->touchCancelled(0, Point(50, 50));
    EXPECT_FALSE(item("a")->isSelected());
    drag(-140);
    // Cancelling a drag ends it like a release: from −140 the strip still snaps to −100.
    director()->getEventDispatcher()->touchCancelled(0, Point(50, 50));
    EXPECT_EQ(_menu->getScrollOffset(), Point(-100, 0));
    EXPECT_TRUE(_activated.empty());
}

// Records the scroll hooks in the order they are called, with the delta each one receives.
class HookedMenu : public ScrollMenu {
public:
    static IntrusivePtr<HookedMenu> create() { return makeAndInit<HookedMenu>(); }
    Strings heard;

protected:
    void onScrollBegan(Touch*, const Point& delta) override { heard.push_back("began " + toStr(delta)); }
    void onScrollMoved(Touch*, const Point& delta) override { heard.push_back("moved " + toStr(delta)); }
    void onScrollEnded(Touch*, const Point& delta) override { heard.push_back("ended " + toStr(delta)); }
};

// The move from 190 to 150 exceeds the drag limit, so it yields "began" with zero and then "moved"
// by −40. The next move reports its own −10, the release the whole −50. Neither the snap nor the
// scroll() call is reported.
TEST_F(ScrollMenuTest, DerivedMenusHearTheDragWithHowFarTheContentMoved) {
    IntrusivePtr<HookedMenu> menu = HookedMenu::create();
    runningScene()->addChild(menu);
    menu->push("ui/cell.png", {});
    menu->push("ui/cell.png", {});
    menu->push("ui/cell.png", {});
    menu->setGrisSize(Size(100, 100));
    menu->setScissorRect(Rect(0, 0, 200, 100));
    menu->setScrollEnabled(true);
    menu->setAllowScrollByY(false);
    menu->align(3);
    touchDown(Point(190, 50));
    touchMove(Point(150, 50));
    touchMove(Point(140, 50));
    touchUp(Point(140, 50));
    menu->scroll(-1, 0);
    EXPECT_EQ(menu->heard, (Strings{"began 0x0", "moved -40x0", "moved -10x0", "ended -50x0"}));
    menu->removeFromParent();
}

TEST_F(ScrollMenuTest, ItemCallbackMayRemoveTheMenuItIsIn) {
    ScrollMenu* menu = nullptr;
    {
        ScrollMenu::Pointer made = ScrollMenu::create();
        runningScene()->addChild(made);
        menu = made; // the scene holds the only reference now
    }
    // Removing the menu gives up its last outside reference while it is still handling the touch,
    // so the touch handling has to keep it alive until the callback has returned.
    menu->push("ui/cell.png", [menu](Ref*) { menu->removeFromParent(); })->setPosition(Point(500, 500));
    tap(Point(500, 500));
    EXPECT_EQ(runningScene()->getChildrenCount(), 1u);
}

TEST_F(ScrollMenuTest, ReleaseOnACancelledTouchMayRemoveTheMenuItIsIn) {
    ScrollMenu* menu = nullptr;
    {
        ScrollMenu::Pointer made = ScrollMenu::create();
        runningScene()->addChild(made);
        menu = made;
    }
    kxMenuItem::Pointer item = menu->push("ui/cell.png", {});
    item->setPosition(Point(500, 500));
    // Fires when the cancelled touch releases the item. The item pointer above keeps the item
    // readable after the menu has gone.
    item->observerUnselected.add(1, [menu] { menu->removeFromParent(); });
    touchDown(Point(500, 500));
    director()->getEventDispatcher()->touchCancelled(0, Point(500, 500));
    EXPECT_EQ(runningScene()->getChildrenCount(), 1u);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(ScrollMenuTest, RemovingAllItemsKeepsTheOffsetAndEmptiesTheContent) {
    makeStrip();
    _menu->scroll(-2, 0);
    IntrusivePtr<kxMenuItem> first = item("a");
    _menu->removeAllItems();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(_menu->getItemsCount(), 0u);
    EXPECT_EQ(_menu->getChildrenCount(), 0u);
    EXPECT_EQ(_menu->getContentSize(), Size(0, 0));
    EXPECT_EQ(_menu->getScrollOffset(), Point(-200, 0));
}

TEST_F(ScrollMenuTest, NamesAreFoundAmongItemsThenClippedThenUnclippedChildren) {
    addItems(2);
    Node* outside = Node::create();
    // Shares its name with the first item, so the lookup below shows which one takes precedence.
    outside->setName("a");
    _menu->addChildNotScissor(outside);
    Node* label = Node::create();
    label->setName("label");
    _menu->addChildNotScissor(label, 0, "caption");
    EXPECT_EQ(_menu->getItemByName("b"), _menu->getItem(1));
    EXPECT_EQ(_menu->getItem(_menu->getItemsCount()), nullptr);
    EXPECT_EQ(_menu->getItemByName("z"), nullptr);
    EXPECT_EQ(_menu->getChildByName("a"), _menu->getItem(0));
    EXPECT_EQ(_menu->getChildByName("caption"), label);
    EXPECT_EQ(_menu->getChildByName("z"), nullptr);
}

TEST_F(ScrollMenuTest, DescriptionBuildsTheMenuWithItemsAndUnclippedChildren) {
    writePng("ui/frame.png", 20, 20);
    // The items are child elements while cols sits on the root, so the alignment has to happen
    // after they are read: with two columns the third item starts the second row at (50, 150).
    const std::string path = write("menu.xml", R"(
        <menu type="scrollmenu" gridsize="100x100" scissorrect="0x0,200x100" scissorenabled="yes"
              scrollenabled="yes" allowscrollbyy="no" cols="2">
          <items>
            <item name="play" imageN="ui/cell.png" text="play"/>
            <item name="shop" imageN="ui/cell.png" text="shop"/>
            <item name="more" imageN="ui/cell.png"/>
          </items>
          <children_nonscissor>
            <node type="sprite" name="frame" image="ui/frame.png"/>
          </children_nonscissor>
        </menu>)");
    IntrusivePtr<ScrollMenu> menu = xmlLoader::load_node<ScrollMenu>(path);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isScrollEnabled());
    EXPECT_TRUE(menu->isScissorEnabled());
    EXPECT_FALSE(menu->getAllowScrollByY());
    EXPECT_EQ(menu->getScissorRect(), Rect(0, 0, 200, 100));
    ASSERT_EQ(menu->getItemsCount(), 3u);
    EXPECT_EQ(menu->getItem(2)->getPosition(), Point(50, 150));
    EXPECT_EQ(menu->getItemByName("shop")->getLabelNormal()->getString(), "Shop");
    // The unclipped frame sprite is left out of this count though its parent is the menu itself.
    EXPECT_EQ(menu->getChildrenCount(), 3u);
    Node* frame = menu->getChildByName("frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getParent(), menu.ptr());
}

TEST_F(ScrollMenuTest, FactoryBuildsScrollMenusThatFillTheDesignArea) {
    IntrusivePtr<ScrollMenu> menu = Factory::shared().build<ScrollMenu>("scrollmenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getContentSize(), Size(1366, 768));
    EXPECT_EQ(menu->getScissorRect(), Rect(0, 0, 1366, 768));
    EXPECT_TRUE(menu->isTouchEnabled());
    EXPECT_FALSE(menu->isScrollEnabled());
    EXPECT_FALSE(menu->isScissorEnabled());
}

} // namespace
} // namespace sw::test
