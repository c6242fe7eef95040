/*
 * Checks a frame made of nine sprites cut from numbered pictures in a folder. The fixture writes
 * the pictures in known sizes, so the tests can work out the expected anchors, positions and
 * scales by hand. frame() maps a picture number to the child that shows it, which ties the tests
 * to the order in which the panel adds its children. Size and folder decide whether there is a
 * frame and how far it stretches.
 */
#include "Panel.h"

#include "kx/menuitem/MenuFixture.h"
#include "nodes/Sprite.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

// Corners of 20 × 20, edges 10 wide or high, and a middle of 10 × 8.
class PanelTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (int i : {1, 3, 7, 9}) {
            writePng("ui/panel/" + std::to_string(i) + ".png", 20, 20);
        }
        for (int i : {2, 8}) {
            writePng("ui/panel/" + std::to_string(i) + ".png", 10, 20);
        }
        for (int i : {4, 6}) {
            writePng("ui/panel/" + std::to_string(i) + ".png", 20, 10);
        }
        writePng("ui/panel/5.png", 10, 8);
    }

    // Picture i is child i − 1, so this works while the panel has its nine sprites; at() throws
    // when the frame is empty.
    static Sprite* frame(const Panel& panel, int i) {
        return static_cast<Sprite*>(panel.getChildren().at(std::size_t(i - 1)));
    }
};

TEST_F(PanelTest, EdgesAndMiddleStretchBetweenTheCorners) {
    Panel::Pointer panel = Panel::create("ui/panel/", Size(300, 200));
    ASSERT_EQ(panel->getChildrenCount(), 9u);
    const Point anchors[9] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                              {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};
    for (int i = 1; i <= 9; ++i) {
        const Point& anchor = anchors[i - 1];
        EXPECT_EQ(frame(*panel, i)->getAnchorPoint(), anchor) << i;
        EXPECT_EQ(frame(*panel, i)->getPosition(), Point(anchor.x * 300, anchor.y * 200)) << i;
    }
    // (300 − 40) / 10 across, and down (200 − 40) / 8 by the middle's height.
    for (int i : {2, 5, 8}) {
        EXPECT_FLOAT_EQ(frame(*panel, i)->getScaleX(), 26) << i;
    }
    for (int i : {4, 5, 6}) {
        EXPECT_FLOAT_EQ(frame(*panel, i)->getScaleY(), 20) << i;
    }
    for (int i : {1, 3, 7, 9}) {
        EXPECT_EQ(frame(*panel, i)->getScale(), 1) << i;
        EXPECT_EQ(frame(*panel, i)->getScaleY(), 1) << i;
    }
    EXPECT_TRUE(panel->isCascadeOpacityEnabled());
}

TEST_F(PanelTest, NewSizeOrFolderReplacesTheFrame) {
    Panel::Pointer panel = Panel::create("ui/panel/", Size(300, 200));
    // The extra reference keeps the replaced sprite alive, so its parent can still be read once
    // the panel has dropped it.
    IntrusivePtr<Sprite> old = frame(*panel, 1);
    panel->setContentSize(Size(100, 100));
    ASSERT_EQ(panel->getChildrenCount(), 9u);
    EXPECT_EQ(old->getParent(), nullptr);
    // (100 − 40) / 10: the corners keep their 20 points and the edge takes the rest.
    EXPECT_FLOAT_EQ(frame(*panel, 2)->getScaleX(), 6);
    panel->setFolder("");
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    panel->setFolder("ui/panel/");
    panel->setContentSize(Size());
    EXPECT_EQ(panel->getChildrenCount(), 0u);
}

TEST_F(PanelTest, FactoryBuildsAPanelThatTakesItsFolderFromTheDescription) {
    const std::string path = write("panel.xml", R"(<panel type="panel" folder="ui/panel/" size="100x60"/>)");
    IntrusivePtr<Panel> panel = xmlLoader::load_node<Panel>(path);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getFolder(), "ui/panel/");
    EXPECT_EQ(panel->getChildrenCount(), 9u);
}

} // namespace
} // namespace sw::test
