/*
 * Drives units carrying the medic skill in frames of 0.25 s and checks whom they heal, when, and
 * how their state machine answers. The attributes wrapped by medic() go through walker() into a
 * unit description, and the built unit lands on the recording battle's board. Time passes when
 * update() is called, directly or through run(). Results are read back from the patients' health,
 * the healer's marks and state, and the createEffect calls the battle recorded. Loops over cases
 * clear the board first, so a patient of an earlier case cannot take a heal meant for the current
 * one.
 */
#include "SkillsFixture.h"

#include "common.h"
#include "game/gameboard/GameBoard.h"
#include "game/unit/Skills.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace sw::test {
namespace {

using Frames = std::vector<std::pair<int, std::string>>;

// The attributes go into the XML as they are, so the caller supplies the quotes around each value.
// The result is meant for the "children" argument of walker().
std::string medic(const std::string& attributes) {
    return "<skills><medic " + attributes + "/></skills>";
}

// "units" is split at commas: the space before "brute" is stripped and the empty piece between the
// two commas is dropped, so four pieces give three names.
TEST_F(SkillTest, MedicReadsItsKeys) {
    MarkingUnit::Pointer healer =
        walker("medic", Point(0, 0),
               medic(R"(radius="80" frequence="5" health="7" duration="2" effect_description="type:bullet")"
                     R"( maxtargets="3" units="runner, brute,,scout")"));
    ASSERT_TRUE(healer);
    ASSERT_EQ(healer->getSkills().size(), 1u);
    // The cast yields null if the "medic" tag built some other skill, and the assertion after it
    // stops the test before the getters are called.
    const auto* skill = dynamic_cast<const UnitSkillMedic*>(healer->getSkills().front().get());
    ASSERT_TRUE(skill);
    EXPECT_EQ(skill->getRadius(), 80);
    EXPECT_EQ(skill->getFrequence(), 5);
    EXPECT_EQ(skill->getHealth(), 7);
    EXPECT_EQ(skill->getDuration(), 2);
    EXPECT_EQ(skill->getEffectDescription(), "type:bullet");
    EXPECT_EQ(skill->getMaxTargets(), 3);
    EXPECT_EQ(skill->getUnits(), (std::vector<std::string>{"runner", "brute", "scout"}));
}

// Heals at the first frame after "frequence", stands "duration", walks on and counts afresh
// from the frame it resumed.
TEST_F(SkillTest, MedicHealsAfterItsFrequenceAndStandsForItsDuration) {
    struct Case {
        float frequence;
        float duration;
        // Frame numbers count from 1 at the first update, as run() reports them.
        Frames expected;
    };
    // In the first row 20 frames make exactly 5 s, which is not yet enough; the 21st passes it and
    // heals. Standing 2 s takes 8 frames, so the unit moves at 29, and 21 frames after that, at
    // 50, it heals again. The stop comes before "on_healing" in the same frame.
    const Case cases[] = {
        {5, 2, {{21, "on_stop on_healing"}, {29, "on_move"}, {50, "on_stop on_healing"}, {58, "on_move"}}},
        // No standing: stopped and let go in the frame it heals.
        {1, 0, {{5, "on_stop on_healing on_move"}, {10, "on_stop on_healing on_move"}}},
        {0.5f, 0.25f, {{3, "on_stop on_healing"}, {4, "on_move"}, {7, "on_stop on_healing"}, {8, "on_move"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frequence " + toStr(c.frequence) + " duration " + toStr(c.duration));
        board().clear();
        MarkingUnit::Pointer patient = walker("runner", Point(30, 0), "", 1000);
        patient->setCurrentHealth(10);
        MarkingUnit::Pointer healer =
            walker("medic", Point(0, 0),
                   medic("radius=\"50\" frequence=\"" + toStr(c.frequence) + "\" duration=\"" +
                         toStr(c.duration) + "\" health=\"1\" maxtargets=\"5\" units=\"runner\""));
        // The run ends on the last expected mark, before a third heal can fall due. Two heals of 1
        // health each take the patient from 10 to 12.
        const int frames = c.expected.back().first;
        EXPECT_EQ(run(*healer, frames), c.expected);
        EXPECT_EQ(patient->getCurrentHealth(), 10 + 2);
    }
}

TEST_F(SkillTest, MedicStandsStillWhileHealing) {
    MarkingUnit::Pointer patient = walker("runner", Point(30, 0));
    patient->setCurrentHealth(10);
    MarkingUnit::Pointer healer =
        walker("medic", Point(0, 0),
               medic(R"(radius="50" frequence="5" duration="2" health="1" maxtargets="1" units="runner")"));
    // Twenty frames bring the timer to exactly 5 s, so the next update is the one that heals.
    run(*healer, 20);
    EXPECT_EQ(healer->getCurrentStateId(), MachineUnit::state_move);
    // The healing frame itself already counts as standing: 21 to 28 are eight frames in "stop",
    // and the 29th update lets the unit go.
    for (int frame = 21; frame <= 28; ++frame) {
        healer->update(kDt);
        EXPECT_EQ(healer->getCurrentStateId(), MachineUnit::state_stop) << "frame " << frame;
    }
    healer->update(kDt);
    EXPECT_EQ(healer->getCurrentStateId(), MachineUnit::state_move);
}

// One pass over the board in its order. Each entry: name, current health (of 100), x.
// "maxtargets" is a countdown ended only when it is exactly 0.
TEST_F(SkillTest, MedicPassFollowsTheCountdownRule) {
    struct Patient {
        std::string name;
        float health;
        float x;
    };
    struct Case {
        const char* what;
        int maxTargets;
        std::vector<Patient> patients;
        // Expected health after the pass, index for index with "patients".
        std::vector<float> after;
    };
    // The countdown drops by one per heal and is compared with 0 at each listed unit in reach.
    // Starting at 2, two heals bring it to 0 and the third patient stays at 50. Starting at 0, a
    // first unit at full health leaves it at 0 and ends the pass, but a first wounded one takes it
    // to -1, so it is never 0 again and the later wounded are healed too.
    const Case cases[] = {
        {"two of three wounded",
         2,
         {{"runner", 50, 10}, {"brute", 50, 20}, {"runner", 50, 30}},
         {60, 60, 50}},
        {"zero ends at the first listed unit at full health",
         0,
         {{"runner", 100, 10}, {"runner", 50, 20}},
         {100, 50}},
        {"zero heals on below zero and never ends",
         0,
         {{"runner", 50, 10}, {"runner", 100, 20}, {"brute", 50, 30}, {"runner", 50, 40}},
         {60, 100, 60, 60}},
        {"unlisted units neither heal nor end the pass",
         1,
         {{"scout", 50, 10}, {"runner", 100, 20}, {"brute", 50, 30}, {"runner", 50, 40}},
         {50, 100, 60, 50}},
        {"only within reach", 5, {{"runner", 50, 60}, {"runner", 50, 49}}, {50, 60}},
        {"the dead are not wounded", 1, {{"runner", 0, 10}, {"runner", 50, 20}}, {0, 60}},
        {"never above the maximum", 5, {{"runner", 95, 10}, {"runner", 99.5f, 20}}, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board().clear();
        _battle->calls.clear();
        std::vector<MarkingUnit::Pointer> patients;
        // Patients are added before the healer and in the order of the case, because that order on
        // the board decides who is reached before the countdown ends.
        for (const Patient& p : c.patients) {
            patients.push_back(walker(p.name, Point(p.x, 0)));
            patients.back()->setCurrentHealth(p.health);
        }
        // With a "frequence" of 0 the first update is already past it, so the single update below
        // makes exactly one pass. The healer's own name is not in "units", so it is no patient of
        // its own.
        MarkingUnit::Pointer healer = walker(
            "medic", Point(0, 0),
            medic(R"(radius="50" frequence="0" duration="1" health="10" effect_description="type:bullet")"
                  R"( units="runner,brute" maxtargets=")" +
                  toStr(c.maxTargets) + "\""));
        healer->update(kDt);
        std::vector<std::string> expectedEffects;
        for (std::size_t i = 0; i < patients.size(); ++i) {
            EXPECT_FLOAT_EQ(patients[i]->getCurrentHealth(), c.after[i]) << "patient " << i;
            // A changed health is the sign of a heal. Effects are expected for those patients
            // alone, in board order, so a full or unlisted unit must not cause one.
            if (c.after[i] != c.patients[i].health) {
                expectedEffects.push_back("createEffect medic>" + c.patients[i].name + " type:bullet");
            }
        }
        EXPECT_EQ(effects(), expectedEffects);
        const bool healed = !expectedEffects.empty();
        // The mark is left once per pass, not once per patient: the first case heals two units and
        // still expects one "on_healing".
        EXPECT_EQ(healer->count("on_healing"), healed ? 1 : 0);
        EXPECT_EQ(healer->getCurrentStateId(), healed ? MachineUnit::state_stop : MachineUnit::state_move);
    }
}

// Nobody to heal: nobody healed, no stop, no "on_healing", and no move either, so a unit held
// by something else stays held.
TEST_F(SkillTest, MedicWithNobodyToHealLeavesItsUnitAlone) {
    struct Case {
        const char* what;
        std::string units;
        float health;
    };
    const Case cases[] = {
        {"empty list", "", 50},
        {"everybody at full health", "runner", 100},
        {"nobody of the list", "brute", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board().clear();
        _battle->calls.clear();
        MarkingUnit::Pointer patient = walker("runner", Point(10, 0));
        patient->setCurrentHealth(c.health);
        MarkingUnit::Pointer healer =
            walker("medic", Point(0, 0),
                   medic(R"(radius="50" frequence="1" duration="1" health="10")"
                         R"( effect_description="type:bullet" maxtargets="1" units=")" +
                         c.units + "\""));
        // Sixty frames are 15 s against a "frequence" of 1 s, so the skill has come due and found
        // nobody. The empty result rules out "on_stop" and "on_move" as well as "on_healing".
        EXPECT_EQ(run(*healer, 60), Frames{});
        EXPECT_EQ(patient->getCurrentHealth(), c.health);
        EXPECT_TRUE(effects().empty());
    }
}

// Without an effect description nothing is asked of the battle (with one the countdown cases
// see it asked once per healed unit).
TEST_F(SkillTest, MedicWithoutAnEffectAsksTheBattleForNone) {
    MarkingUnit::Pointer patient = walker("runner", Point(10, 0));
    patient->setCurrentHealth(50);
    MarkingUnit::Pointer plain = walker(
        "medic", Point(0, 0), medic(R"(radius="50" frequence="0" health="1" maxtargets="1" units="runner")"));
    _battle->calls.clear();
    plain->update(kDt);
    // The heal from 50 to 51 proves that the pass ran, so the empty effect list below is not just
    // a skill that never fired.
    EXPECT_EQ(patient->getCurrentHealth(), 51);
    EXPECT_TRUE(effects().empty());
}

// No battle: no board to search, so nobody is healed and nothing breaks.
TEST_F(SkillTest, MedicWithoutABattleHealsNobody) {
    MarkingUnit::Pointer patient = walker("runner", Point(10, 0));
    patient->setCurrentHealth(50);
    MarkingUnit::Pointer healer = walker(
        "medic", Point(0, 0), medic(R"(radius="50" frequence="0" health="1" maxtargets="1" units="runner")"));
    // The board belongs to the battle and is reached through it, so it has to be emptied before
    // the battle is destroyed. The local pointers keep both units alive for the updates that
    // follow.
    board().clear();
    _battle.reset();
    EXPECT_EQ(run(*healer, 8), Frames{});
    EXPECT_EQ(patient->getCurrentHealth(), 50);
}

} // namespace
} // namespace sw::test
