/*
 * Checks the menu item through its public calls and through descriptions: the image for each state
 * with its label, the press effect, sounds, callbacks, delays and translation. The fixture writes
 * images of known sizes, so positions and scales can be worked out by hand. Items whose actions or
 * delays matter are put into the running scene, where step moves time forward. Language and macros
 * are shared state, so tests set them before the behaviour that depends on them.
 */
#include "MenuItem.h"

#include "kx/menuitem/MenuFixture.h"
#include "loadxml/ExtendedNode.h"
#include "loadxml/xmlLoader.h"
#include "loadxml/xmlProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {
namespace {

using Strings = std::vector<std::string>;

class MenuItemTest : public MenuTest {
protected:
    void SetUp() override {
        // This has to come first, because it attaches the resource root that the images below are
        // written into.
        MenuTest::SetUp();
        writePng("ui/normal.png", 60, 40);
        writePng("ui/selected.png", 50, 30);
        writePng("ui/disabled.png", 40, 20);
        writePng("ui/wide.png", 100, 50);
    }

    kxMenuItem::Pointer threeImages(const kxMenuItem::Callback& callback = {}) {
        return kxMenuItem::create("ui/normal.png", "ui/selected.png", "ui/disabled.png", callback);
    }

    // The item in the running scene, so its actions run.
    kxMenuItem::Pointer running(const kxMenuItem::Pointer& item) {
        runningScene()->addChild(item);
        return item;
    }
};

TEST_F(MenuItemTest, ImagesAreNamedAndCentredOnTheNormalImage) {
    kxMenuItem::Pointer item = threeImages();
    item->setPosition(Point(200, 100));
    const std::pair<Node*, const char*> images[] = {{item->getNormalImage(), "normal"},
                                                    {item->getSelectedImage(), "selected"},
                                                    {item->getDisabledImage(), "disabled"}};
    for (const auto& [image, name] : images) {
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->getName(), name);
        EXPECT_EQ(image->getAnchorPoint(), Point(0.5f, 0.5f)) << name;
        // All three sit at half of the normal image's 60x40, although the other two are smaller.
        EXPECT_EQ(image->getPosition(), Point(30, 20)) << name;
        EXPECT_TRUE(image->isCascadeOpacityEnabled()) << name;
    }
    EXPECT_EQ(item->getContentSize(), Size(60, 40));
    // The item is centred on (200, 100), so the corner lies half of 60x40 away, at (170, 80).
    EXPECT_EQ(item->rect(), Rect(170, 80, 60, 40));
    // While there is a normal image the touch rect follows it, so changing the content size must
    // not alter the rect.
    item->setContentSize(Size(10, 10));
    EXPECT_EQ(item->rect(), Rect(170, 80, 60, 40));
    EXPECT_EQ(item->getImageSelected(), "ui/selected.png");
}

TEST_F(MenuItemTest, WithoutImagesTheTouchRectIsTheItemsOwn) {
    kxMenuItem::Pointer item = kxMenuItem::create();
    item->setContentSize(Size(10, 20));
    item->setPosition(Point(50, 50));
    // Without an image the content size counts: 50 - 5 gives 45 and 50 - 10 gives 40.
    EXPECT_EQ(item->rect(), Rect(45, 40, 10, 20));
    EXPECT_EQ(item->getNormalImage(), nullptr);
}

TEST_F(MenuItemTest, SamePathKeepsTheImageAndANewOneTakesItsLabel) {
    kxMenuItem::Pointer item = threeImages();
    item->setText("play");
    Node* first = item->getNormalImage();
    // Setting the path already in use must not rebuild the image, so a pointer taken earlier stays
    // good across this call.
    item->setImageNormal("ui/normal.png");
    EXPECT_EQ(item->getNormalImage(), first);

    Text* label = item->getLabelNormal();
    item->setImageNormal("ui/wide.png");
    Node* second = item->getNormalImage();
    ASSERT_NE(second, first);
    // The label is moved to the new image rather than made again, and it is centred anew at half
    // of 100x50.
    EXPECT_EQ(label->getParent(), second);
    EXPECT_EQ(label->getPosition(), Point(50, 25));
    EXPECT_EQ(item->getContentSize(), Size(100, 50));
    // Every image follows the new normal image's centre.
    EXPECT_EQ(item->getSelectedImage()->getPosition(), Point(50, 25));
}

TEST_F(MenuItemTest, EachImageGetsALabelThatFitsSeventyByEightyPercent) {
    const std::string font = writeBlockFont("fonts/blocks.fnt");
    // The disabled path is empty, so there is nothing to carry a third label, and asking for it
    // gives null.
    kxMenuItem::Pointer item = kxMenuItem::create("ui/normal.png", "ui/selected.png", "", font, "AB", {});
    ASSERT_NE(item->getLabelNormal(), nullptr);
    ASSERT_NE(item->getLabelSelected(), nullptr);
    EXPECT_EQ(item->getLabelDisabled(), nullptr);
    Text* label = item->getLabelNormal();
    EXPECT_EQ(label->getName(), "text");
    EXPECT_EQ(label->getParent(), item->getNormalImage());
    EXPECT_EQ(label->getPosition(), Point(30, 20));
    EXPECT_EQ(label->getBMFontFilePath(), font);
    // "AB" is 20 × 12: the smaller of 42 / 20 and 32 / 12.
    EXPECT_FLOAT_EQ(label->getScale(), 2.1f);
    // The selected image is 50x30, which leaves 35 by 24 for the text. 35 / 20 is 1.75 and 24 / 12
    // is 2, so the width decides here too.
    EXPECT_FLOAT_EQ(item->getLabelSelected()->getScale(), std::min(35.f / 20, 24.f / 12));
}

TEST_F(MenuItemTest, EmptyTextHidesTheLabelsAndTextShowsThemAgain) {
    kxMenuItem::Pointer item = threeImages();
    item->setText("play");
    std::vector<Text*> labels = {item->getLabelNormal(), item->getLabelSelected(), item->getLabelDisabled()};
    // Both passes look at the same three label nodes, so an empty text must hide them and not
    // destroy them.
    for (bool shown : {false, true}) {
        item->setText(shown ? "shop" : "");
        for (Text* label : labels) {
            EXPECT_EQ(label->isVisible(), shown);
        }
    }
    EXPECT_EQ(item->getLabelNormal().ptr(), labels[0]);
}

TEST_F(MenuItemTest, TrueTypeFontIsUsedWithoutABitmapFontOnceItHasASize) {
    kxMenuItem::Pointer item = threeImages();
    item->setText("play");
    item->setSystemFontName("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_NE(item->getLabelNormal()->getFontKind(), Label::FontKind::TrueType);
    // Name and size arrive in separate calls, and the label changes its font kind only when both
    // are known.
    item->setSystemFontSize(20);
    EXPECT_EQ(item->getLabelNormal()->getFontKind(), Label::FontKind::TrueType);
    EXPECT_EQ(item->getLabelNormal()->getTTFConfig().fontSize, 20);
}

TEST_F(MenuItemTest, ImageSetAfterTheTextStillGetsItsLabel) {
    kxMenuItem::Pointer item = kxMenuItem::create();
    item->setText("play");
    // The text was set while there was no image to hold a label. The item has to remember it and
    // make the translated label now, turning play into Play.
    item->setImageNormal("ui/normal.png");
    ASSERT_NE(item->getLabelNormal(), nullptr);
    EXPECT_EQ(item->getLabelNormal()->getString(), "Play");
}

// One way of giving an item its text. Each must end in the same stored key and the same translated
// labels.
struct TextRoute {
    const char* name;
    void (*apply)(kxMenuItem& item);
};

const TextRoute kTextRoutes[] = {
    {"setText", [](kxMenuItem& item) { item.setText("play"); }},
    {"text property", [](kxMenuItem& item) { xmlLoader::setProperty(&item, "text", "play"); }},
    {"description",
     [](kxMenuItem& item) {
         pugi::xml_document doc;
         // Only this route holds a macro: ##key## becomes play first, and play is then the key
         // looked up in the language pack.
         doc.load_string(R"(<item text="##key##"/>)");
         xmlLoader::load(&item, doc.first_child(), true);
     }},
};

// The labels keep the text before translation, so a change of language reaches buttons too.
TEST_F(MenuItemTest, LabelsTranslateTheirTextAgainWhenTheLanguageChanges) {
    xmlLoader::macros::set("key", "play");
    for (const TextRoute& route : kTextRoutes) {
        // The pass before this one ended in Russian, so the language is set back before a new item
        // is made.
        Language::shared().set("en");
        kxMenuItem::Pointer item = threeImages();
        route.apply(*item);
        EXPECT_EQ(item->getText(), "play") << route.name;
        EXPECT_EQ(item->getLabelNormal()->getString(), "Play") << route.name;

        // No text is set after this change, so the labels can turn to Igrat only by translating
        // their stored key again.
        Language::shared().set("ru");
        for (Text* label : {item->getLabelNormal(), item->getLabelSelected(), item->getLabelDisabled()}) {
            EXPECT_EQ(label->getString(), "Igrat") << route.name;
        }
    }
}

TEST_F(MenuItemTest, PressScalesBothImagesDownAndReleaseBackUnlessScaleEffectIsOff) {
    for (bool effect : {true, false}) {
        kxMenuItem::Pointer item = running(threeImages());
        item->useScaleEffect(effect);
        item->selected();
        // The scale action is looked up by its tag, so finding none shows that no effect was
        // started at all, not merely that the scale is still 1.
        EXPECT_EQ(item->getNormalImage()->getActionByTag(291) != nullptr, effect);
        // Twenty steps of 0.02 make 0.4 seconds, enough for the press effect to settle at 0.8. The
        // release gets 0.3 seconds.
        step(20, 0.02f);
        const float pressed = effect ? 0.8f : 1.0f;
        EXPECT_FLOAT_EQ(item->getNormalImage()->getScale(), pressed);
        EXPECT_FLOAT_EQ(item->getSelectedImage()->getScale(), pressed);
        // The disabled image takes no part in the press effect.
        EXPECT_FLOAT_EQ(item->getDisabledImage()->getScale(), 1.0f);
        item->unselected();
        step(15, 0.02f);
        EXPECT_FLOAT_EQ(item->getNormalImage()->getScale(), 1.0f);
        EXPECT_FLOAT_EQ(item->getSelectedImage()->getScale(), 1.0f);
        item->removeFromParent();
    }
}

TEST_F(MenuItemTest, EventListsReplaceTheScaleEffect) {
    kxMenuItem::Pointer item = running(threeImages());
    pugi::xml_document doc;
    // Each list writes a different tag, so the tag tells which list ran last. The missing scale
    // action shows that a list for an event takes the place of the built-in effect.
    doc.load_string(R"(<item><events>
          <list name="selected"><setproperty property="tag" value="1"/></list>
          <list name="unselected"><setproperty property="tag" value="2"/></list>
          <list name="activated"><setproperty property="tag" value="3"/></list>
        </events></item>)");
    item->load(doc.first_child());
    item->selected();
    EXPECT_EQ(item->getTag(), 1);
    EXPECT_EQ(item->getNormalImage()->getActionByTag(291), nullptr);
    item->unselected();
    EXPECT_EQ(item->getTag(), 2);
    EXPECT_EQ(item->getNormalImage()->getActionByTag(291), nullptr);
    item->activate();
    EXPECT_EQ(item->getTag(), 3);
}

TEST_F(MenuItemTest, ObserversAndTheSelectionCallbackFollowPressReleaseAndClick) {
    Strings heard;
    kxMenuItem::Pointer item = threeImages([&heard](Ref*) { heard.push_back("callback"); });
    item->setCallbackOnSelected([&heard, &item](Ref* sender) {
        heard.push_back(sender == item.ptr() ? "on selected" : "wrong sender");
    });
    item->observerSelected.add(1, [&heard] { heard.push_back("selected"); });
    item->observerUnselected.add(1, [&heard] { heard.push_back("unselected"); });
    item->observerActivated.add(1, [&heard] { heard.push_back("activated"); });
    item->selected();
    item->unselected();
    item->activate();
    // The order matters: for a press and for a click, the item's own callback runs before the
    // observers of the same event.
    EXPECT_EQ(heard, (Strings{"on selected", "selected", "unselected", "callback", "activated"}));
}

TEST_F(MenuItemTest, ClickPlaysTheExpandedSoundAndCallsBackWithTheItem) {
    // The item's default sound is ##sound_button##, so this macro decides which file a click
    // plays.
    xmlLoader::macros::set("sound_button", "sounds/click.ogg");
    write("sounds/click.ogg", "not really audio");
    Ref* sender = nullptr;
    kxMenuItem::Pointer item = threeImages([&sender](Ref* s) { sender = s; });
    item->activate();
    EXPECT_EQ(sender, item.ptr());
    EXPECT_EQ(playedEffects(), (Strings{"sounds/click.ogg"}));

    item->setSound("");
    item->activate();
    // The list covers both clicks, so one entry means that the click with an empty sound played
    // nothing.
    EXPECT_EQ(playedEffects().size(), 1u);
}

TEST_F(MenuItemTest, DelayedActivationCallsBackAfterTheDelayUnlessTheItemLeftWithCleanup) {
    for (bool removed : {false, true}) {
        int calls = 0;
        kxMenuItem::Pointer item = running(threeImages([&calls](Ref*) { ++calls; }));
        item->setDelayOnActivate(0.5f);
        item->activate();
        // This is 0.4 seconds, still short of the delay of 0.5; the ten steps further down bring
        // it to 0.6.
        step(20, 0.02f);
        EXPECT_EQ(calls, 0);
        if (removed) {
            // Leaving the scene with cleanup must cancel the call that is still waiting.
            item->removeFromParent(true);
        }
        step(10, 0.02f);
        EXPECT_EQ(calls, removed ? 0 : 1) << "removed " << removed;
        item->removeFromParent();
    }
}

TEST_F(MenuItemTest, DisabledItemShowsItsDisabledImageAndIgnoresActivation) {
    int calls = 0;
    kxMenuItem::Pointer item = threeImages([&calls](Ref*) { ++calls; });
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    item->setEnabled(true);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
}

// Stands for the screen whose description holds the button.
class CallbackOwner : public Node, public ExtendedNode {
public:
    Callback get_callback_by_description(const std::string& text) override {
        // The text is recorded when the callback runs, not when it is resolved, so asked shows the
        // order of press and click.
        return [this, text](Ref*) { asked.push_back(text); };
    }
    void loadActions(const pugi::xml_node&) override {}
    void loadEvents(const pugi::xml_node&) override {}

    Strings asked;
};

TEST_F(MenuItemTest, DescriptionCallbacksResolveThroughTheScreenBeingLoaded) {
    IntrusivePtr<CallbackOwner> owner = make_intrusive<CallbackOwner>();
    kxMenuItem::Pointer item = threeImages();
    {
        // The scope covers only the resolving. The callbacks run after it has closed, so they must
        // not need it any more, and owner has to outlive them.
        xmlLoader::DirectoryScope scope(owner);
        xmlLoader::setProperty(item, "callback", "cb_play");
        xmlLoader::setProperty(item, "onselected", "cb_##what##");
    }
    item->selected();
    item->activate();
    // The owner gets the text as written: had the unset macro been expanded, the first entry would
    // read cb_what.
    EXPECT_EQ(owner->asked, (Strings{"cb_##what##", "cb_play"}));
}

TEST_F(MenuItemTest, FactoryBuildsMenuItems) {
    IntrusivePtr<kxMenuItem> item = Factory::shared().build<kxMenuItem>("menuitem");
    ASSERT_NE(item, nullptr);
    // The default sound is stored with its markers, and the macro is looked up only when the sound
    // is needed.
    EXPECT_EQ(item->getSound(), "##sound_button##");
}

} // namespace
} // namespace sw::test
