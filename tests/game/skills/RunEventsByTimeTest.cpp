/*
 * Checks the skill that runs a list of events on its own unit at intervals, optionally making the
 * unit stand afterwards. skill() builds the description and walker() turns it into a unit whose
 * "setproperty mark" events leave a trace. run() then gives those traces frame by frame, so the
 * list's "run" mark can be compared in order with the "on_stop" and "on_move" marks of the state
 * machine. The long-run test calls update() itself, because it needs totals rather than frames.
 */
#include "SkillsFixture.h"

#include "game/unit/Skills.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace sw::test {
namespace {

using Frames = std::vector<std::pair<int, std::string>>;

// The default list leaves the single mark "run", which tells a run of the skill apart from the
// machine's own marks. Both arguments are pasted in as raw XML.
std::string skill(const std::string& attributes,
                  const std::string& events = "<setproperty property=\"mark\" value=\"run\"/>") {
    return "<skills><runeventsbytime " + attributes + "><eventlist>" + events +
           "</eventlist></runeventsbytime></skills>";
}

TEST_F(SkillTest, RunEventsByTimeReadsItsKeys) {
    struct Case {
        std::string attributes;
        bool stopUnit;
        int count;
    };
    // Left out, "stopunit" reads as false and "count" as -1, which means no limit. The value "yes"
    // is read as true just like "true".
    const Case cases[] = {
        {R"(frequence="3" stopunit="true" stopduration="1.5" count="2")", true, 2},
        {R"(frequence="3")", false, -1},
        {R"(frequence="3" stopunit="yes" count="0")", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        MarkingUnit::Pointer golem = walker("golem", Point(0, 0), skill(c.attributes));
        ASSERT_TRUE(golem);
        ASSERT_EQ(golem->getSkills().size(), 1u);
        const auto* read = dynamic_cast<const UnitSkillRunTasksByTime*>(golem->getSkills().front().get());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getFrequence(), 3);
        EXPECT_EQ(read->getStopUnit(), c.stopUnit);
        // Only the first row sets "stopduration", and it is also the only one with both a stop and
        // a non-zero count, so the condition picks 1.5 there and 0 for the others.
        EXPECT_EQ(read->getStopDuration(), c.stopUnit && c.count ? 1.5f : 0.f);
        EXPECT_EQ(read->getCount(), c.count);
    }
}

// Frame by frame at 0.25 s: the list's runs and the machine's stops and moves.
TEST_F(SkillTest, RunEventsByTimeRunsOnItsFrequence) {
    struct Case {
        const char* what;
        std::string attributes;
        int frames;
        Frames expected;
    };
    // Walking on, 5 frames make 1.25 s, which passes 1 s; the 0.25 s left over means 4 more frames
    // suffice, hence 5, 9, 13. Standing 0.5 s takes 2 frames and the timer then starts from zero,
    // so the run at 5 is followed by a move at 7 and a run 5 frames later, at 12. With "stopunit"
    // and no duration the timer also restarts: runs fall at 3 and 6, where a carried remainder
    // would give 3 and 5. The list runs before the stop, and without "stopunit" the unit still
    // stops and moves on within that frame.
    const Case cases[] = {
        // The time left over past "frequence" counts toward the next run.
        {"walking on",
         R"(frequence="1")",
         14,
         {{5, "run on_stop on_move"}, {9, "run on_stop on_move"}, {13, "run on_stop on_move"}}},
        {"walking on, twice in the unit's life",
         R"(frequence="1" count="2")",
         40,
         {{5, "run on_stop on_move"}, {9, "run on_stop on_move"}}},
        // The timer starts again when the unit walks on.
        {"standing",
         R"(frequence="1" stopunit="true" stopduration="0.5")",
         20,
         {{5, "run on_stop"}, {7, "on_move"}, {12, "run on_stop"}, {14, "on_move"}, {19, "run on_stop"}}},
        {"standing, twice in the unit's life",
         R"(frequence="1" stopunit="true" stopduration="0.5" count="2")",
         60,
         {{5, "run on_stop"}, {7, "on_move"}, {12, "run on_stop"}, {14, "on_move"}}},
        {"standing without a duration",
         R"(frequence="0.5" stopunit="true" count="-1")",
         7,
         {{3, "run on_stop on_move"}, {6, "run on_stop on_move"}}},
        {"never", R"(frequence="1" count="0")", 40, {}},
        {"never, standing", R"(frequence="1" stopunit="true" stopduration="1" count="0")", 40, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board().clear();
        MarkingUnit::Pointer golem = walker("golem", Point(0, 0), skill(c.attributes));
        EXPECT_EQ(run(*golem, c.frames), c.expected);
    }
}

// A unit brought to 0 runs its list no more, and one stopped by a run stays where it fell.
TEST_F(SkillTest, RunEventsByTimeEndsWithTheUnitsLife) {
    const struct {
        const char* what;
        std::string attributes;
        // A first run falls at frame 5, so 3 frames end before it. Six frames end one frame after
        // it, while the unit still has most of its 1 s of standing ahead.
        int framesBeforeDeath;
    } cases[] = {
        {"walking on", R"(frequence="1")", 3},
        {"standing", R"(frequence="1" stopunit="true" stopduration="1")", 3},
        {"killed while it stands", R"(frequence="1" stopunit="true" stopduration="1")", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board().clear();
        MarkingUnit::Pointer golem = walker("golem", Point(0, 0), skill(c.attributes));
        run(*golem, c.framesBeforeDeath);
        golem->setCurrentHealth(0);
        // Twenty frames would be enough for a living unit to run its list or walk on again, so an
        // empty result shows that both have ended.
        EXPECT_EQ(run(*golem, 20), Frames{});
    }
}

TEST_F(SkillTest, RunEventsByTimeWithoutACountNeverRunsOut) {
    MarkingUnit::Pointer walking = walker("golem", Point(0, 0), skill(R"(frequence="1")"));
    MarkingUnit::Pointer standing =
        walker("golem", Point(0, 0), skill(R"(frequence="1" stopunit="true" stopduration="0.5" count="-1")"));
    // 4 and 7 frames per period.
    run(*walking, 400);
    // Both units first live through 400 frames, so the counting below starts long after any small
    // limit on runs would have been used up.
    run(*standing, 400);
    int walkingRuns = 0;
    int standingRuns = 0;
    for (int frame = 401; frame <= 800; ++frame) {
        // Marks pile up until cleared, so they are emptied before each update to count a run once.
        walking->marks.clear();
        standing->marks.clear();
        walking->update(0.25f);
        standing->update(0.25f);
        walkingRuns += walking->count("run");
        standingRuns += standing->count("run");
    }
    EXPECT_EQ(walkingRuns, 100);
    // The integer division gives 57. Since 400 is no multiple of 7, a window of that length can
    // hold 57 or 58 runs depending on where it starts, hence the tolerance of 1.
    EXPECT_NEAR(standingRuns, 400 / 7, 1);
}

// Every child of "eventlist" is one event, run in order on the unit; an unknown type is left out.
TEST_F(SkillTest, RunEventsByTimeRunsItsWholeEventListOnTheUnit) {
    // A "frequence" of 0 makes the list run in the first update, and "count" 1 keeps it from
    // running again in the two after it.
    MarkingUnit::Pointer golem =
        walker("golem", Point(0, 0),
               skill(R"(frequence="0" count="1")", R"(<setproperty property="mark" value="first"/>)"
                                                   R"(<nosuchevent/>)"
                                                   R"(<setproperty property="mark" value="second"/>)"
                                                   R"(<setproperty property="name2" value="stomped"/>)"));
    EXPECT_EQ(run(*golem, 3), (Frames{{1, "first second on_stop on_move"}}));
    // The "name2" event stands after the unknown one, so the new name also shows that the list was
    // carried on to its end.
    EXPECT_EQ(golem->getName(), "stomped");
}

} // namespace
} // namespace sw::test
