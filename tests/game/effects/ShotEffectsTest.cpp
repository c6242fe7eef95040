/*
 * Drives the shot effects from their text descriptions and checks where their nodes appear, how
 * they change and when they go. Some tests call ShootsEffectsCreate and inspect the returned nodes
 * before they are shown; others go through the host, which also records the order each node is
 * added with. Marks and ice patches are also listed in static registries keyed by a unit's object
 * id, and a later shot consults these, so the tests follow entries as well as nodes. Time moves
 * only through advance, in frames of 0.05 s, and expectations sit a frame to either side of an
 * end.
 */
#include "EffectsFixture.h"

#include "GeometryUtils.h"
#include "game/effects/Fire.h"
#include "game/effects/ShootsEffectsIce.h"
#include "game/effects/ShootsEffectsLaser.h"
#include "game/effects/ShootsEffectsLighting.h"
#include "game/effects/ShootsEffectsMarks.h"
#include "game/effects/ShootsEffectsSplash.h"
#include "game/effects/ShootsEffectsWildFire.h"
#include "media/SpriteFrame.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sw::test {
namespace {

using ShotEffectsTest = EffectsTest;

// What a node shows at one moment.
struct Look {
    Point position;
    Point anchor;
    float scaleX;
    float scaleY;
    // From 0 to 255; the comparison allows 2 either way, for rounding in a fade.
    int opacity;
};

void expectLook(const Node& node, const Look& look) {
    EXPECT_NEAR(node.getPosition().x, look.position.x, 1e-3);
    EXPECT_NEAR(node.getPosition().y, look.position.y, 1e-3);
    EXPECT_EQ(node.getAnchorPoint(), look.anchor);
    EXPECT_NEAR(node.getScaleX(), look.scaleX, 1e-3);
    EXPECT_NEAR(node.getScaleY(), look.scaleY, 1e-3);
    EXPECT_NEAR(node.getOpacity(), look.opacity, 2);
}

// Takes the name as atlas::frame and compares with the frame held by the shared image manager, so
// the sheet has to be registered before the effect is made.
bool shows(const Sprite& sprite, const std::string& frame) {
    return sprite.isFrameDisplayed(ImageManager::shared().spriteFrame(frame));
}

TEST_F(ShotEffectsTest, UnknownOrMissingTypesCreateNothing) {
    Unit::Pointer tower = unit("tower", {100, 100});
    Unit::Pointer creep = unit("creep", {200, 100});
    // Covers an empty text, an unknown type, the wrong case, a value without its key and an offset
    // without a type. The same word in lower case does work, so the type is matched by case.
    for (const char* description : {"", "type:smoke", "type:Bullet", "laser", "offset:0x56"}) {
        SCOPED_TRACE(description);
        EXPECT_TRUE(ShootsEffectsCreate(*tower, *creep, description).empty());
    }
}

TEST_F(ShotEffectsTest, SplashPlaysItsFramesOnceBesideTheTarget) {
    splashSheet();
    Unit::Pointer tower = unit("tower", {100, 100});
    Unit::Pointer creep = unit("creep", {300, 200});
    // Draws the two numbers the splash will draw, then seeds again so that the effect gets the
    // same ones. The x offset must be drawn before the y offset, and nothing else may draw in
    // between.
    seedRandomness(5);
    const float r1 = random(-1, 1);
    const float r2 = random(-1, 1);
    seedRandomness(5);
    _host->createEffect(*tower, *creep, "type:bullet");
    ASSERT_EQ(effects().size(), 1u);
    auto* splash = dynamic_cast<ShootsEffectsSplash*>(effects()[0]);
    ASSERT_NE(splash, nullptr);
    // The two spaces surround an empty name, as the effect has none; the number is the order it
    // was added with.
    EXPECT_EQ(_host->callsStartingWith("addObject"), std::vector<std::string>{"addObject  0"})
        << "no order of its own: the battle orders it by y";
    // Scatters up to 25 points sideways and 12 ÷ 1.5 = 8 points up or down, the vertical part
    // being flattened.
    const Look look{{300 + 25 * r1, 200 + 12 * r2 / 1.5f}, {0.5f, 0.5f}, 1, 1, 255};
    expectLook(*splash, look);
    EXPECT_TRUE(shows(*splash, "splash::splash1_0001.png"));
    advance(0.1f);
    expectLook(*splash, look);
    // 11 frames over 0.5 s: frame k from k × 0.5 / 11.
    EXPECT_TRUE(shows(*splash, "splash::splash1_0003.png"));
    // At 0.2 s the index is 0.2 × 11 ÷ 0.5 = 4.4, so the fifth frame shows; at 0.45 s it is 9.9,
    // still the tenth.
    advance(0.1f);
    expectLook(*splash, look);
    EXPECT_TRUE(shows(*splash, "splash::splash1_0005.png"));
    advance(0.25f);
    EXPECT_TRUE(shows(*splash, "splash::splash1_0010.png"));
    EXPECT_EQ(effects().size(), 1u);
    advance(0.1f);
    EXPECT_TRUE(effects().empty()) << "gone after 0.5 s";
}

TEST_F(ShotEffectsTest, FramesThatCannotLoadAreLoggedAndTheEffectStillGoesOnTime) {
    Unit::Pointer tower = unit("tower", {100, 100});
    // The units are 200 apart, more than half this radius, so the beam asks for the long arcs.
    // That is why the log names 1.png and not s1.png.
    tower->setRadius(200);
    Unit::Pointer creep = unit("creep", {300, 100});
    LogCapture log;
    _host->createEffect(*tower, *creep, "type:bullet");
    _host->createEffect(*tower, *creep, "type:lighting");
    EXPECT_TRUE(log.contains("cannot create animation. Path [splash::splash1_0001.png]."));
    EXPECT_TRUE(log.contains("cannot create animation. Path [tesla_lighting::1.png]."));
    ASSERT_EQ(effects().size(), 2u) << "splash and beam; no electric charge, so no mark";
    for (Node* node : effects()) {
        // A failed animation leaves the sprite without a frame, but the node still exists and its
        // lifetime still runs.
        EXPECT_EQ(dynamic_cast<Sprite*>(node)->getSpriteFrame(), nullptr);
    }
    advance(0.2f);
    EXPECT_EQ(effects().size(), 2u);
    advance(0.1f);
    EXPECT_EQ(effects().size(), 1u) << "the beam goes after 0.25 s";
    advance(0.25f);
    EXPECT_TRUE(effects().empty()) << "the splash after 0.5 s";
}

TEST_F(ShotEffectsTest, LaserLeavesTheLensOfTheFacingAndFadesInAndOut) {
    const std::string description =
        "type:laser,position0:18x46,position1:-18x46,position2:-18x30,position3:18x30";
    // Each diagonal facing has its own lens: position0 for 45, position1 for 135, position2 for
    // 225 and position3 for 315. Facings between them, such as 90 and 0, fall back to position0.
    const std::pair<unsigned, Point> facings[] = {{45, {18, 46}},  {135, {-18, 46}}, {225, {-18, 30}},
                                                  {315, {18, 30}}, {90, {18, 46}},   {0, {18, 46}}};
    for (const auto& [facing, lens] : facings) {
        SCOPED_TRACE(facing);
        Unit::Pointer tower = unit("tower", {100, 100});
        tower->getMover().setCurrentAngle(facing);
        Unit::Pointer creep = unit("creep", {400, 300});
        EffectNodes nodes = ShootsEffectsCreate(*tower, *creep, description);
        ASSERT_EQ(nodes.size(), 1u);
        const Point start = Point(100, 100) + lens;
        // The beam ends 20 points above the target's position, which is (400, 300) here.
        const Point end(400, 320);
        const Node& beam = *nodes[0];
        // The square is one point wide, so the horizontal scale equals the length. From (118, 146)
        // to (400, 320) that is about 331. Anchoring at the left middle makes the beam grow away
        // from the lens, and it starts fully transparent.
        expectLook(beam, {start, {0, 0.5f}, start.distance(end), 2, 0});
        EXPECT_NEAR(beam.getRotation(), getDirectionByVector(end - start), 1e-3);
        EXPECT_EQ(beam.getColor(), Color3B(255, 0, 0));
        tower->removeFromParent();
        creep->removeFromParent();
    }

    Unit::Pointer tower = unit("tower", {100, 100});
    // x is 118 to stand right above the lens at 100 + 18, which makes the beam vertical. Rotation
    // counts clockwise, so up is -90.
    Unit::Pointer creep = unit("creep", {118, 300});
    _host->createEffect(*tower, *creep, description);
    ASSERT_EQ(effects().size(), 1u);
    Node* beam = effects()[0];
    EXPECT_EQ(beam->getLocalZOrder(), 0);
    EXPECT_NEAR(beam->getRotation(), -90, 1e-3) << "straight up";
    EXPECT_EQ(beam->getOpacity(), 0);
    advance(0.1f);
    // The peak is about half opacity, reached at 0.1 s; the second 0.1 s fades it back, which
    // leaves 64 halfway at 0.15 s.
    EXPECT_NEAR(beam->getOpacity(), 128, 2);
    advance(0.05f);
    EXPECT_NEAR(beam->getOpacity(), 64, 2);
    advance(0.05f);
    EXPECT_TRUE(effects().empty()) << "gone at 0.2 s";
}

TEST_F(ShotEffectsTest, LightingChoosesShortArcsUpToHalfTheRadius) {
    const std::vector<std::string> shortArcs = {"tesla_lighting::s1.png", "tesla_lighting::s2.png",
                                                "tesla_lighting::s3.png", "tesla_lighting::s4.png",
                                                "tesla_lighting::s5.png"};
    // Exactly half the radius still counts as short; only a longer distance changes the set.
    EXPECT_EQ(ShootsEffectsLighting::frames(50, 100), shortArcs);
    EXPECT_EQ(ShootsEffectsLighting::frames(49.9f, 100), shortArcs);
    const std::vector<std::string> longArcs = ShootsEffectsLighting::frames(50.1f, 100);
    ASSERT_EQ(longArcs.size(), 11u);
    EXPECT_EQ(longArcs.front(), "tesla_lighting::1.png");
    EXPECT_EQ(longArcs[6], "tesla_lighting::7.png");
    EXPECT_EQ(longArcs[7], "tesla_lighting::9.png") << "there is no arc 8";
    EXPECT_EQ(longArcs.back(), "tesla_lighting::12.png");

    // Through the effect: the distance is measured from the offset origin.
    lightingSheet();
    // With the offset the beam starts at (100, 156), level with the target, so x = 150 is exactly
    // 50 away and x = 151 is 51. Measured from the tower's own position, the first would be about
    // 75 away and get a long arc.
    Unit::Pointer tower = unit("tower", {100, 100});
    tower->setRadius(100);
    const std::pair<float, std::string> cases[] = {{150, "tesla_lighting::s1.png"},
                                                   {151, "tesla_lighting::1.png"}};
    for (const auto& [x, first] : cases) {
        SCOPED_TRACE(x);
        Unit::Pointer creep = unit("creep", {x, 156});
        EffectNodes nodes = ShootsEffectsCreate(*tower, *creep, "type:lighting,offset:0x56");
        ASSERT_FALSE(nodes.empty());
        EXPECT_TRUE(shows(*dynamic_cast<Sprite*>(nodes[0].ptr()), first));
        creep->removeFromParent();
    }
}

TEST_F(ShotEffectsTest, LightingFollowsBothUnitsForItsLifetime) {
    lightingSheet(40);
    Unit::Pointer tower = unit("tower", {100, 100});
    tower->setRadius(100);
    Unit::Pointer creep = unit("creep", {180, 156});
    // Taken before the shot, so that the count at the end can be compared with it.
    const unsigned creepRefs = creep->getReferenceCount();
    _host->createEffect(*tower, *creep, "type:lighting,offset:0x56");
    ASSERT_EQ(effects().size(), 1u);
    // Kept past its removal, to see that it lets go of the units.
    const IntrusivePtr<ShootsEffectsLighting> beam(dynamic_cast<ShootsEffectsLighting*>(effects()[0]));
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->getLocalZOrder(), 9999);
    EXPECT_EQ(_host->callsStartingWith("addObject"), std::vector<std::string>{"addObject  9999"});
    EXPECT_EQ(beam->getBlendFunc(), BlendFunc::ADDITIVE);
    // 80 long, sprite 40 wide: stretched twice and thinned to half.
    expectLook(*beam, {{100, 156}, {0, 0.5f}, 2, 0.5f, 255});
    // The direction is level because the offset lifts the start to the target's height of 156.
    EXPECT_NEAR(beam->getRotation(), 0, 1e-3);
    EXPECT_TRUE(shows(*beam, "tesla_lighting::1.png"));
    EXPECT_GT(creep->getReferenceCount(), creepRefs) << "the beam holds its target";

    // Moves both ends. The start becomes 80 + 56 = 136 and the length 236 - 136 = 100, so the
    // scales are 100 ÷ 40 = 2.5 and its inverse 0.4. The beam must read both positions again after
    // it is made, not keep those of the shot.
    creep->setPosition(100, 236);
    tower->setPosition(100, 80);
    advance(0.1f);
    expectLook(*beam, {{100, 136}, {0, 0.5f}, 2.5f, 0.4f, 255});
    EXPECT_NEAR(beam->getRotation(), -90, 1e-3);
    advance(0.1f);
    EXPECT_EQ(effects().size(), 1u);
    advance(0.05f);
    EXPECT_TRUE(effects().empty()) << "gone after 0.25 s";
    // The beam itself is still held here, so the count can only fall back because it released the
    // target on removal.
    EXPECT_EQ(creep->getReferenceCount(), creepRefs) << "and its target released";
}

TEST_F(ShotEffectsTest, LightingGoesWithItsTargetAndHidesWhenShorterThanAPoint) {
    lightingSheet(40);
    Unit::Pointer tower = unit("tower", {100, 100});
    tower->setRadius(100);
    Unit::Pointer creep = unit("creep", {180, 100});
    Unit::Pointer other = unit("other", {180, 100});

    // Makes a beam and shows it, or returns null when no node was created. The plain pointer stays
    // usable after the node list is gone because the scene then holds the beam.
    auto beam = [&](Unit& target) {
        EffectNodes nodes = ShootsEffectsCreate(*tower, target, "type:lighting");
        addEffectNodes(*_host, nodes);
        return nodes.empty() ? nullptr : dynamic_cast<ShootsEffectsLighting*>(nodes[0].ptr());
    };
    ASSERT_NE(beam(*creep), nullptr);
    creep->setPosition(100.5f, 100);
    advance(0.05f);
    ASSERT_EQ(effects().size(), 1u);
    // Shorter than a point it is hidden but not removed, so it can return once the target is
    // farther away.
    EXPECT_FALSE(effects()[0]->isVisible()) << "half a point long";
    creep->setPosition(150, 100);
    advance(0.05f);
    EXPECT_TRUE(effects()[0]->isVisible());
    EXPECT_NEAR(effects()[0]->getScaleX(), 50.f / 40, 1e-3);

    creep->setCurrentHealth(0);
    advance(0.05f);
    EXPECT_TRUE(effects().empty()) << "a dead target ends the beam";

    ASSERT_NE(beam(*other), nullptr);
    // The local pointer keeps the unit alive, so this tests the missing parent and not a destroyed
    // target.
    other->removeFromParent();
    advance(0.05f);
    EXPECT_TRUE(effects().empty()) << "so does a target that left its parent";
    EXPECT_EQ(beam(*other), nullptr) << "and none is made for such a target";
    EXPECT_EQ(beam(*creep), nullptr);
}

// Charges `unit` with electricity and fire, as a hit of both elements does.
void charge(Unit& unit) {
    // Both elements last 2 s, so a later update(5) of the unit's effect is enough to run them out.
    kxEffect hit;
    hit.setFireRate(1);
    hit.setFireTime(2);
    hit.setElectroRate(1);
    hit.setElectroTime(2);
    unit.getEffect().applyEffects(hit);
}

TEST_F(ShotEffectsTest, MarksStandAtTheirAnchorsAtTheirScale) {
    Unit::Pointer tower = unit("tower", {100, 100});
    Unit::Pointer creep = unit("creep", {300, 200});
    creep->setLocalZOrder(-200);
    creep->extra().electroPosition = Point(0, 30);
    // Anchors and scales differ between the two elements, so a mark that read the other one's
    // values would fail.
    creep->extra().electroScale = 1.5f;
    creep->extra().firePosition = Point(2, 10);
    creep->extra().fireScale = 0.75f;
    creep->getParamCollection()["bodysize"] = "40x60";
    creep->getParamCollection()["bodycenter"] = "0x25";
    charge(*creep);
    _host->createEffect(*tower, *creep, "type:lighting");
    _host->createEffect(*tower, *creep, "type:fire");
    ASSERT_EQ(ShootsEffectsElectro::s_units.size(), 1u);
    ASSERT_EQ(ShootsEffectsFire::s_units.size(), 1u);
    // Both registries hold const pointers of the electric mark's type. The const is cast away to
    // use the marks, and the fire mark needs a further cast to reach its flames.
    auto* electro = const_cast<ShootsEffectsElectro*>(ShootsEffectsElectro::s_units.begin()->second);
    auto* fire = dynamic_cast<ShootsEffectsFire*>(
        const_cast<ShootsEffectsElectro*>(ShootsEffectsFire::s_units.begin()->second));
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(ShootsEffectsElectro::s_units.begin()->first, creep->getObjectId());

    EXPECT_EQ(electro->getParent(), &objects());
    EXPECT_EQ(electro->getLocalZOrder(), 9999);
    EXPECT_EQ(electro->getTexture(), nullptr) << "it shows nothing";
    expectLook(*electro, {{300, 230}, {0.5f, 0.5f}, 1.5f, 1.5f, 255});
    // The fire mark sits 2 above its unit: -200 + 2 = -198. The electric one has a fixed order of
    // 9999.
    EXPECT_EQ(fire->getLocalZOrder(), -198);
    // The fire mark is anchored at its bottom middle, so its scale raises it from the anchor
    // point.
    expectLook(*fire, {{302, 210}, {0.5f, 0}, 0.75f, 0.75f, 255});
    ASSERT_NE(fire->getFlames(), nullptr);
    EXPECT_EQ(fire->getFlames()->getParent(), fire);
    // The flames take their place from bodycenter and their size from a fifth of bodysize: 40 × 60
    // gives 8 × 12.
    EXPECT_EQ(fire->getFlames()->getPosition(), Point(0, 25));
    EXPECT_EQ(fire->getFlames()->getSize(), Size(8, 12));
    EXPECT_EQ(fire->getFlames()->getDelay(), 0);
    EXPECT_NEAR(fire->getFlames()->getGrowTime(), 0.1f, 1e-6);
    EXPECT_EQ(fire->getFlames()->getTime(), 3);
    EXPECT_EQ(fire->getFlames()->getTravel(), Point());

    creep->setPosition(250, 150);
    creep->setLocalZOrder(-150);
    advance(0.05f);
    // One frame is enough for both marks to follow: 150 + 30 = 180 for the electric one, and (250
    // + 2, 150 + 10) for the fire.
    EXPECT_EQ(electro->getPosition(), Point(250, 180));
    EXPECT_EQ(fire->getPosition(), Point(252, 160));
    EXPECT_EQ(fire->getLocalZOrder(), -148) << "2 above its unit, every frame";
}

TEST_F(ShotEffectsTest, OneMarkOfAKindPerUnit) {
    Unit::Pointer tower = unit("tower", {100, 100});
    Unit::Pointer creep = unit("creep", {300, 200});
    // Stands on the same spot as the first unit, so only its identity can earn it a mark of its
    // own.
    Unit::Pointer second = unit("second", {300, 200});
    charge(*creep);
    charge(*second);
    {
        // Held in a variable so that the first mark still exists, and with it the entry that keeps
        // the next call from making another.
        const EffectNodes first = ShootsEffectsCreate(*tower, *creep, "type:lighting");
        EXPECT_EQ(first.size(), 2u) << "beam and mark";
        EXPECT_EQ(ShootsEffectsCreate(*tower, *creep, "type:lighting").size(), 1u) << "only a beam";
        EXPECT_EQ(ShootsEffectsCreate(*tower, *second, "type:lighting").size(), 2u);
    }
    // The marks above were never shown and are gone; their entries went with them.
    EXPECT_TRUE(ShootsEffectsElectro::s_units.empty());

    _host->createEffect(*tower, *creep, "type:fire");
    _host->createEffect(*tower, *creep, "type:fire");
    _host->createEffect(*tower, *creep, "type:lighting");
    _host->createEffect(*tower, *creep, "type:lighting");
    int marks = 0;
    for (Node* node : effects()) {
        // The fire mark derives from the electric one, so this cast counts both kinds but not the
        // beams.
        marks += dynamic_cast<ShootsEffectsElectro*>(node) ? 1 : 0;
    }
    EXPECT_EQ(marks, 2) << "one fire and one electric mark";
}

TEST_F(ShotEffectsTest, MarksGoByTheirCleanConditions) {
    using Element = ShootsEffectsElectro::Element;
    // The change is applied once the marks are up; the two flags tell which of them must go
    // because of it.
    struct Case {
        const char* what;
        std::function<void(Unit&)> change;
        bool electroGoes;
        bool fireGoes;
    };
    // Death, leaving the scene and expired damage end both marks, while a resistance ends only the
    // mark of its own element. The electric limit shows in the pair 1.01, where the mark stays,
    // and 1.02, where it goes.
    const Case cases[] = {
        {"nothing", [](Unit&) {}, false, false},
        {"left the scene", [](Unit& u) { u.removeFromParent(); }, true, true},
        {"health 0", [](Unit& u) { u.setCurrentHealth(0); }, true, true},
        {"health below 0", [](Unit& u) { u.setCurrentHealth(-3); }, true, true},
        {"electroResist 1.01", [](Unit& u) { u.getEffect().setElectroResist(1.01f); }, false, false},
        {"electroResist 1.02", [](Unit& u) { u.getEffect().setElectroResist(1.02f); }, true, false},
        {"fireResist 2", [](Unit& u) { u.getEffect().setFireResist(2); }, false, true},
        {"damage over time ran out", [](Unit& u) { u.getEffect().update(5); }, true, true},
    };
    Unit::Pointer tower = unit("tower", {100, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit::Pointer creep = unit("creep", {300, 200});
        charge(*creep);
        _host->createEffect(*tower, *creep, "type:lighting");
        _host->createEffect(*tower, *creep, "type:fire");
        ASSERT_EQ(ShootsEffectsElectro::s_units.count(creep->getObjectId()), 1u);
        ASSERT_EQ(ShootsEffectsFire::s_units.count(creep->getObjectId()), 1u);
        // Checked before the change as well, so that a unit that counts as cleared from the start
        // cannot pass by accident.
        EXPECT_EQ(ShootsEffectsElectro::isCleared(*creep, Element::electro), false);
        c.change(*creep);
        EXPECT_EQ(ShootsEffectsElectro::isCleared(*creep, Element::electro), c.electroGoes);
        EXPECT_EQ(ShootsEffectsElectro::isCleared(*creep, Element::fire), c.fireGoes);
        advance(0.3f);
        EXPECT_EQ(ShootsEffectsElectro::s_units.count(creep->getObjectId()), c.electroGoes ? 0u : 1u);
        EXPECT_EQ(ShootsEffectsFire::s_units.count(creep->getObjectId()), c.fireGoes ? 0u : 1u);
        // A unit in that state gets no new mark either.
        creep->getEffect().applyEffects(kxEffect());
        // Empty for one of two reasons: where the fire mark went, the unit is cleared, and where
        // it stayed, its entry blocks a second one.
        EXPECT_EQ(ShootsEffectsCreate(*tower, *creep, "type:fire").empty(), true);
        // effects() returns a list of its own, so taking nodes out of the scene does not disturb
        // the loop. Without this the marks of one case would be left for the next.
        for (Node* node : effects()) {
            removeEffectNode(*node);
        }
        creep->removeFromParent();
        advance(0.05f);
    }
    EXPECT_TRUE(ShootsEffectsElectro::s_units.empty());
    EXPECT_TRUE(ShootsEffectsFire::s_units.empty());
}

TEST_F(ShotEffectsTest, AMarkHoldsItsUnitUntilItGoes) {
    Unit::Pointer tower = unit("tower", {100, 100});
    Unit::Pointer creep = unit("creep", {300, 200});
    charge(*creep);
    const unsigned refs = creep->getReferenceCount();
    _host->createEffect(*tower, *creep, "type:fire");
    // The mark adds exactly one reference to its unit.
    EXPECT_EQ(creep->getReferenceCount(), refs + 1);
    ASSERT_EQ(effects().size(), 1u);
    // Keeps the mark alive after its removal, so the drop in the count below comes from letting go
    // of the unit and not from being destroyed.
    const IntrusivePtr<Node> mark(effects()[0]);
    creep->getEffect().update(5);
    advance(0.05f);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(creep->getReferenceCount(), refs);
}

TEST_F(ShotEffectsTest, WildfireStreamAimsAtTheHeadAndReachesIt) {
    // The life factor is the distance to the head divided by 120, as the particles have to live
    // long enough to get there. The first target's head is at (340, 144), 240 away, hence 2; the
    // last is 120 off on both axes, hence √2.
    struct Case {
        Point target;
        float angle;
        float lifeFactor;
    };
    // From (100, 144): the shooter at (100, 100) with offset 0x44; the target's head 0x20 above it.
    const Case cases[] = {{{340, 124}, 0, 2},
                          {{100, 4}, -90, 1},
                          {{-20, 124}, 180, 1},
                          {{100, 244}, 90, 1},
                          {{220, 4}, -45, std::sqrt(2.f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Unit::Pointer tower = unit("tower", {100, 100});
        Unit::Pointer creep = unit("creep", c.target);
        creep->getParamCollection()["head"] = "0x20";
        EffectNodes nodes = ShootsEffectsCreate(*tower, *creep, "type:wildfire,offset:0x44,duration:1.5");
        ASSERT_EQ(nodes.size(), 1u);
        auto* stream = dynamic_cast<ShootsEffectsWildFire*>(nodes[0].ptr());
        ASSERT_NE(stream, nullptr);
        FireGroove* groove = stream->getGroove();
        EXPECT_EQ(groove->getPosition(), Point(100, 144));
        // The emitter turns counter-clockwise; any turn of the same direction will do.
        EXPECT_NEAR(std::remainder(groove->getAngle() - c.angle, 360.f), 0, 1e-3);
        // Speed is not part of the reach here: only the life of 2.15 s is scaled by the distance.
        EXPECT_NEAR(groove->getLife(), 2.15f * c.lifeFactor, 1e-4);
        EXPECT_NEAR(groove->getDuration(), 1.5f, 1e-6);
        EXPECT_EQ(stream->getLocalZOrder(), 1000);
        EXPECT_EQ(stream->getGlobalZOrder(), 1);
        EXPECT_EQ(groove->getGlobalZOrder(), 1);
        tower->removeFromParent();
        creep->removeFromParent();
    }

    Unit::Pointer tower = unit("tower", {100, 100});
    Unit::Pointer creep = unit("creep", {300, 100});
    _host->createEffect(*tower, *creep, "type:wildfire,offset:0x44,duration:1");
    EXPECT_EQ(_host->callsStartingWith("addObject"), std::vector<std::string>{"addObject  1000"});
    // Emission ends at 1 s and the node stays one more second for the particles already out, so it
    // is there at 1.95 s and gone at 2.05 s.
    advance(1.95f);
    EXPECT_EQ(effects().size(), 1u);
    advance(0.1f);
    EXPECT_TRUE(effects().empty()) << "gone a second after the stream stops";
}

TEST_F(ShotEffectsTest, IceRingsAreEvenAndSquashed) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        seedRandomness(seed);
        // Repeats the single draw that places the innermost ring, then seeds again so that
        // ringPoints starts from the same radius.
        const float first = 40 * random(0, 1);
        seedRandomness(seed);
        const Point center(500, 300);
        const std::vector<Point> points = ShootsEffectsIce::ringPoints(center, 170);
        // Undo the squash and group by radius: rings at first + 40 k below 170.
        std::map<int, std::vector<float>> rings;
        for (const Point& p : points) {
            const Point offset(p.x - center.x, (p.y - center.y) * 1.5f);
            const float rho = offset.length();
            const float k = (rho - first) / 40;
            // Any point must lie a whole number of 40-point steps from the first ring, so k has to
            // be an integer apart from rounding.
            EXPECT_NEAR(k, std::round(k), 1e-3) << "on a ring";
            EXPECT_LT(rho, 170);
            rings[int(std::round(k))].push_back(std::atan2(offset.y, offset.x));
        }
        for (int k = 0; first + 40 * k < 170; ++k) {
            const float rho = first + 40 * k;
            // Points are about 40 apart along the ring, rounded down to a whole count. A radius of
            // 50 has a circumference of 314, which gives 7.85 and so 7 points; a radius of 10
            // gives 1.57, so 1, and that ring is dropped.
            const int n = int(2 * 3.14159265f * rho / 40);
            SCOPED_TRACE(rho);
            if (n <= 1) {
                // Uses count, because indexing the map would insert an empty ring.
                EXPECT_EQ(rings.count(k), 0u) << "a ring of one point or none is left out";
                continue;
            }
            ASSERT_EQ(rings[k].size(), std::size_t(n));
            std::vector<float> angles = rings[k];
            std::sort(angles.begin(), angles.end());
            // Only neighbours are compared. If n - 1 gaps each measure a full turn divided by n,
            // the gap across the end of the range does too.
            for (std::size_t i = 1; i < angles.size(); ++i) {
                EXPECT_NEAR(angles[i] - angles[i - 1], 2 * 3.14159265f / float(n), 1e-3) << "evenly spaced";
            }
        }
    }
}

TEST_F(ShotEffectsTest, IcePatchesLieNearSeaAndEarthRoutesOnly) {
    iceSheet();
    struct Case {
        const char* what;
        std::vector<std::pair<UnitLayer, float>> routes;
        bool patches;
    };
    const Case cases[] = {
        {"no routes", {}, false},
        {"sky route through the tower", {{UnitLayer::sky, 300}}, false},
        {"earth route through the tower", {{UnitLayer::earth, 300}}, true},
        {"sea route through the tower", {{UnitLayer::sea, 300}}, true},
        {"earth route far away", {{UnitLayer::earth, 700}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the routes of the previous case, since route() adds to those already set.
        _host->getGameBoard().setCreepsRoutes({});
        for (const auto& [layer, y] : c.routes) {
            route(layer, y);
        }
        Unit::Pointer tower = unit("tower", {500, 300});
        // The route at y = 700 is 400 away from the tower, well past this radius, while the sky
        // route passes right through it and is still refused for its layer.
        tower->setRadius(150);
        tower->getEffect().setVelocityTime(2);
        const std::vector<ShootsEffectsIce::Pointer> made = ShootsEffectsIce::create(*tower);
        EXPECT_EQ(!made.empty(), c.patches);
        for (const ShootsEffectsIce::Pointer& patch : made) {
            EXPECT_LT(std::abs(patch->getPositionY() - 300), 35) << "within 35 of the route";
            EXPECT_EQ(patch->getLocalZOrder(), -9999);
            EXPECT_EQ(patch->getOpacity(), 0);
            // Twice the slow time of 2 s set on the tower.
            EXPECT_EQ(patch->getDuration(), 4);
            const SpriteFrame* frame = patch->getSpriteFrame();
            EXPECT_TRUE(frame == ImageManager::shared().spriteFrame("gameother::ice1.png") ||
                        frame == ImageManager::shared().spriteFrame("gameother::ice2.png") ||
                        frame == ImageManager::shared().spriteFrame("gameother::ice3.png"));
        }
        tower->removeFromParent();
    }
}

TEST_F(ShotEffectsTest, ASecondIceShotRefreshesThePatches) {
    iceSheet();
    route(UnitLayer::earth, 300);
    Unit::Pointer tower = unit("tower", {500, 300});
    tower->setRadius(150);
    tower->getEffect().setVelocityTime(2);
    Unit::Pointer creep = unit("creep", {600, 300});
    _host->createEffect(*tower, *creep, "type:ice");
    const std::size_t count = effects().size();
    ASSERT_GT(count, 0u);
    // The patches are listed under the tower, not under the target that was shot at.
    ASSERT_EQ(ShootsEffectsIce::s_patches.at(tower->getObjectId()).size(), count);
    advance(3);
    // Uses a different slow time, so the refresh must set a new duration of 2 × 1.5 = 3 s as well
    // as restart the clock.
    tower->getEffect().setVelocityTime(1.5f);
    _host->createEffect(*tower, *creep, "type:ice");
    EXPECT_EQ(effects().size(), count) << "no new patches";
    for (Node* node : effects()) {
        auto* patch = dynamic_cast<ShootsEffectsIce*>(node);
        EXPECT_EQ(patch->getElapsed(), 0);
        EXPECT_EQ(patch->getDuration(), 3);
    }
    // Counted from the second shot this ends just before 3 s, by which point the first shot's 4 s
    // would long be over.
    advance(2.95f);
    EXPECT_EQ(effects().size(), count);
    advance(0.1f);
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(ShootsEffectsIce::s_patches.empty()) << "the emptied list leaves the registry";
}

TEST_F(ShotEffectsTest, IcePatchesFadeInAfterASecondAndOutOverTheirLast) {
    iceSheet();
    route(UnitLayer::sea, 300);
    Unit::Pointer tower = unit("tower", {500, 300});
    tower->setRadius(150);
    tower->getEffect().setVelocityTime(2);
    Unit::Pointer creep = unit("creep", {600, 300});
    _host->createEffect(*tower, *creep, "type:ice");
    ASSERT_FALSE(effects().empty());
    // Held so that its parent can still be asked for after the scene has dropped it.
    IntrusivePtr<Node> patch = effects()[0];
    // With a life of 4 s the patch is invisible for 1 s, rises to 200 by 1.5 s, holds until 3 s
    // and falls over the last second, so 3.5 s gives 100 and 3.9 s gives 20. The times are
    // multiples of a frame, as advance rounds to whole steps.
    const std::pair<float, int> timeline[] = {{0, 0},      {0.1f, 0}, {0.2f, 0}, {1.0f, 0},   {1.25f, 100},
                                              {1.5f, 200}, {2, 200},  {3, 200},  {3.5f, 100}, {3.9f, 20}};
    float now = 0;
    for (const auto& [time, opacity] : timeline) {
        SCOPED_TRACE(time);
        advance(time - now);
        now = time;
        EXPECT_NEAR(patch->getOpacity(), opacity, 3);
        EXPECT_NE(patch->getParent(), nullptr);
    }
    advance(0.15f);
    EXPECT_EQ(patch->getParent(), nullptr) << "gone after twice the slow time";
}

TEST_F(ShotEffectsTest, ClearingEmptiesEveryRegistry) {
    iceSheet();
    route(UnitLayer::earth, 300);
    Unit::Pointer tower = unit("tower", {500, 300});
    tower->setRadius(150);
    tower->getEffect().setVelocityTime(2);
    Unit::Pointer creep = unit("creep", {600, 300});
    charge(*creep);
    for (const char* effect : {"type:ice", "type:fire", "type:lighting"}) {
        _host->createEffect(*tower, *creep, effect);
    }
    ASSERT_FALSE(ShootsEffectsIce::s_patches.empty());
    ASSERT_FALSE(ShootsEffectsFire::s_units.empty());
    ASSERT_FALSE(ShootsEffectsElectro::s_units.empty());
    ShootsEffectsClear();
    EXPECT_TRUE(ShootsEffectsIce::s_patches.empty());
    EXPECT_TRUE(ShootsEffectsFire::s_units.empty());
    EXPECT_TRUE(ShootsEffectsElectro::s_units.empty());

    // A mark made after the clear keeps its entry when the older mark goes.
    _host->createEffect(*tower, *creep, "type:fire");
    // With the registry cleared, the earlier fire mark no longer blocks a new one for the same
    // unit, so this shot makes another under the same id.
    ASSERT_EQ(ShootsEffectsFire::s_units.size(), 1u);
    const ShootsEffectsElectro* newer = ShootsEffectsFire::s_units.begin()->second;
    for (Node* node : effects()) {
        // Removes all but the newer mark. An older mark shares its key, so on leaving it may erase
        // the entry only if that entry still points to itself.
        if (node != newer) {
            removeEffectNode(*node);
        }
    }
    advance(0.05f);
    ASSERT_EQ(ShootsEffectsFire::s_units.size(), 1u);
    EXPECT_EQ(ShootsEffectsFire::s_units.begin()->second, newer);

    // The game's reset clears them too.
    _host->createEffect(*tower, *creep, "type:lighting");
    ASSERT_FALSE(ShootsEffectsElectro::s_units.empty());
    // Takes the tower and the creep out as well; the local pointers keep them alive for the shot
    // that follows.
    _host->getObjects()->removeAllChildren();
    _host->createEffect(*tower, *creep, "type:ice");
    resetGame();
    EXPECT_TRUE(ShootsEffectsFire::s_units.empty());
}

TEST_F(ShotEffectsTest, EffectNodesKeepTheirOwnOrderWhenItIsNotZero) {
    Node* zero = Node::create();
    Node* high = Node::create();
    high->setLocalZOrder(1000);
    Node* low = Node::create();
    low->setLocalZOrder(-9999);
    zero->setName("zero");
    high->setName("high");
    low->setName("low");
    // Nodes are added in list order, each with its own order value. The names make the three calls
    // distinguishable in the record.
    addEffectNodes(*_host, {zero, high, low});
    EXPECT_EQ(_host->callsStartingWith("addObject"),
              (std::vector<std::string>{"addObject zero 0", "addObject high 1000", "addObject low -9999"}));
    EXPECT_EQ(high->getParent(), &objects());
    EXPECT_EQ(high->getLocalZOrder(), 1000);
    EXPECT_EQ(low->getLocalZOrder(), -9999);
}

} // namespace
} // namespace sw::test
