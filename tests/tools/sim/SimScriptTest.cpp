// The simulated player's script: what a line means, and which lines are refused and why.
#include "sw-sim/SimScript.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace sw::sim {
namespace {

using Arguments = std::vector<std::pair<std::string, std::string>>;

// One action as a line of text, so a mismatch shows all of it.
std::string describe(const Action& action) {
    // The number comes from the script file, counted with blank and comment lines, so an expected
    // string also checks which line an action came from.
    std::string text = std::to_string(action.line) + ": ";
    // Waves are counted from 1, so wave 0 is free to mean a time from the start of the battle. It
    // prints as "t", while "w2" prints as "w2+" with the seconds after it.
    text += action.when.wave == 0 ? "t" : "w" + std::to_string(action.when.wave) + "+";
    // std::to_string writes six decimals, so "12." and "007" in a script come out as 12.000000 and
    // 7.000000, and the expected strings must be written that way.
    text += std::to_string(action.when.seconds) + " " + actionName(action.kind);
    // Place 0 is a real place, so a negative number marks an action without one. Testing for
    // nonzero would drop place 0 from the text.
    if (action.place >= 0) {
        text += " place " + std::to_string(action.place);
    }
    if (!action.tower.empty()) {
        text += " tower " + action.tower;
    }
    if (!action.item.empty()) {
        text += " " + action.item;
    }
    // Zero and negative coordinates are valid, so no value of x or y can mean "not given". The
    // kind of action decides whether the point is printed.
    if (action.kind == ActionKind::Hero || action.kind == ActionKind::Item) {
        text += " at " + std::to_string(action.x) + " " + std::to_string(action.y);
    }
    return text;
}

// Errors are left out of these lines, so a test has to check them separately: a script with bad
// lines would otherwise look merely shorter.
std::vector<std::string> describe(const Script& script) {
    std::vector<std::string> lines;
    for (const Action& action : script.actions) {
        lines.push_back(describe(action));
    }
    return lines;
}

TEST(SimScript, ReadsEveryActionWithItsTimeInFileOrder) {
    // The lines vary the spelling as well as the actions: tabs, a "\r\n" ending, a comment after
    // an action, numbers such as "12.", ".5" and "007", keys in another order, and a last line
    // with no line break.
    const Script script = readScript("# level 1, normal: a fair start\n"
                                     "\n"
                                     "0 call\n"
                                     "2.5 build place=3 tower=gun   # the first gun\n"
                                     "w2 upgrade place=3\n"
                                     "w3+4 sell place=0\r\n"
                                     "\t12. dig\tplace=11\n"
                                     ".5 build tower=frost place=0\n"
                                     "w10+0.25 call\n"
                                     "1 hero x=200 y=310\n"
                                     "1 item name=bonusitem_firebomb x=-12.5 y=.5\n"
                                     "007 item y=300. x=0 name=bonusitem_landmine\n"
                                     "w4+1 hero y=-0 x=1366\n"
                                     "3 call");
    // The streamed message is evaluated just when the assertion fails, so front() is not called on
    // the empty error list of a good script.
    ASSERT_TRUE(script.ok()) << script.errors.front().message;
    // The list begins at 3 because the comment and the blank line are counted. Order follows the
    // file, not the clock: 12 seconds stands before 0.5. The minus of "y=-0" survives, because a
    // float has a negative zero.
    EXPECT_EQ(describe(script), (std::vector<std::string>{
                                    "3: t0.000000 call",
                                    "4: t2.500000 build place 3 tower gun",
                                    "5: w2+0.000000 upgrade place 3",
                                    "6: w3+4.000000 sell place 0",
                                    "7: t12.000000 dig place 11",
                                    "8: t0.500000 build place 0 tower frost",
                                    "9: w10+0.250000 call",
                                    "10: t1.000000 hero at 200.000000 310.000000",
                                    "11: t1.000000 item bonusitem_firebomb at -12.500000 0.500000",
                                    "12: t7.000000 item bonusitem_landmine at 0.000000 300.000000",
                                    "13: w4+1.000000 hero at 1366.000000 -0.000000",
                                    "14: t3.000000 call",
                                }));
}

TEST(SimScript, AnEmptyScriptOrOneOfCommentsHasNoActions) {
    // The last text has a valid action behind the "#", so it shows that the whole rest of the line
    // is skipped. The second one has spaces before the sign and a carriage return at its end.
    for (const char* text : {"", "\n\n", "# nothing yet\n   # still nothing\r\n", "#0 call"}) {
        SCOPED_TRACE(text);
        const Script script = readScript(text);
        EXPECT_TRUE(script.ok());
        EXPECT_TRUE(script.actions.empty());
    }
}

TEST(SimScript, AMalformedLineIsAnErrorThatSaysWhatIsWrong) {
    // Each pair is a line and a piece of the message it must give. Several lines guard against
    // what the standard number parsers accept, such as "inf", "nan", "0x10", "1e3" and a leading
    // "+". The long runs of digits test overflow: 99999999999 does not fit a 32-bit integer, and
    // 400 nines are beyond a double.
    const std::pair<std::string, const char*> cases[] = {
        // The time.
        {"call", "the time [call] is neither seconds"},
        {"-1 call", "the time [-1] is neither seconds"},
        {"+1 call", "the time [+1]"},
        {"1e3 call", "the time [1e3]"},
        {"inf call", "the time [inf]"},
        {"nan call", "the time [nan]"},
        {"0x10 call", "the time [0x10]"},
        {"1.2.3 call", "the time [1.2.3]"},
        {". call", "the time [.]"},
        {std::string(400, '9') + " call", "is neither seconds"},
        {"w call", "the time [w] names no wave"},
        {"w0 call", "names wave 0; waves are counted from 1"},
        {"w-1 call", "the time [w-1] names no wave"},
        {"w99999999999 call", "names no wave"},
        {"w3+ call", "adds no seconds from 0 after the \"+\""},
        {"w3+-1 call", "adds no seconds"},
        {"w3+4+5 call", "adds no seconds"},
        {"wave3 call", "names no wave"},
        {"12", "no action after the time [12]"},
        // The action.
        {"1 Build place=0 tower=gun", "unknown action [Build] (build, upgrade, sell, dig, call, hero, item)"},
        {"1 repair place=0", "unknown action [repair]"},
        // Its arguments.
        {"1 build place=0", "build needs place= tower=; tower= is missing"},
        {"1 build tower=gun", "place= is missing"},
        {"1 upgrade", "upgrade needs place=; place= is missing"},
        {"1 sell", "sell needs place="},
        {"1 dig", "dig needs place="},
        {"1 build place=0 tower=gun level=2", "build takes place= tower= only, not [level=2]"},
        {"1 upgrade place=1 tower=gun", "upgrade takes place= only, not [tower=gun]"},
        {"1 call place=1", "call takes no arguments, not [place=1]"},
        {"1 build place=0 place=1 tower=gun", "place= is given twice"},
        {"1 item name=bonusitem_lighting name=bonusitem_dynamit x=1 y=2", "name= is given twice"},
        {"1 build place=-1 tower=gun", "place [-1] is not a place number from 0"},
        {"1 build place=one tower=gun", "place [one] is not a place number"},
        {"1 build place=1.5 tower=gun", "place [1.5]"},
        {"1 build place=99999999999 tower=gun", "place [99999999999]"},
        {"1 build place=0 tower=gun/../x", "[gun/../x] is not a tower name"},
        {"1 build place=0 tower=a=b", "[a=b] is not a tower name"},
        {"1 sell place", "[place] is not key=value"},
        {"1 sell place=", "[place=] is not key=value"},
        {"1 sell =3", "[=3] is not key=value"},
        {"1 hero x-pos=3", "[x-pos] is not a key"},
        // The hero's and the items' points and names.
        {"1 hero", "hero needs x= y=; x= is missing"},
        {"1 hero x=3", "hero needs x= y=; y= is missing"},
        {"1 item x=1 y=2", "item needs name= x= y=; name= is missing"},
        {"1 item name=bonusitem_icebomb y=2", "x= is missing"},
        {"1 hero x=1 y=2 z=3", "hero takes x= y= only, not [z=3]"},
        {"1 hero x=1 y=2 place=0", "hero takes x= y= only, not [place=0]"},
        {"1 hero x=1 y=2 name=bonusitem_dynamit", "hero takes x= y= only"},
        {"1 item name=bonusitem_dynamit x=1 y=2 tower=gun", "item takes name= x= y= only, not [tower=gun]"},
        {"1 build place=0 tower=gun x=1", "build takes place= tower= only, not [x=1]"},
        {"1 call x=1", "call takes no arguments, not [x=1]"},
        {"1 hero x=1 y=2 x=3", "x= is given twice"},
        {"1 hero x=inf y=2", "hero: x [inf] is not a coordinate"},
        {"1 hero x=1 y=nan", "hero: y [nan] is not a coordinate"},
        {"1 hero x=-inf y=2", "x [-inf] is not a coordinate"},
        {"1 hero x=1e3 y=2", "x [1e3] is not a coordinate"},
        {"1 hero x=0x10 y=2", "x [0x10]"},
        {"1 hero x=+1 y=2", "x [+1]"},
        {"1 hero x=--1 y=2", "x [--1]"},
        {"1 hero x=- y=2", "x [-]"},
        {"1 hero x=1,5 y=2", "x [1,5]"},
        {"1 hero x=1.2.3 y=2", "x [1.2.3]"},
        // Finite as a double, beyond a float.
        {"1 hero x=1 y=" + std::string(40, '9'), "is not a coordinate"},
        {"1 item name=bonusitem_lighting x=-" + std::string(400, '9') + " y=0", "is not a coordinate"},
        {"1 item name=bomb x=1 y=2",
         "item: [bomb] is not a battle item (bonusitem_lighting, bonusitem_dynamit, bonusitem_landmine, "
         "bonusitem_firerain, bonusitem_firebomb, bonusitem_icebomb)"},
        {"1 item name=BONUSITEM_LIGHTING x=1 y=2", "[BONUSITEM_LIGHTING] is not a battle item"},
        {"1 item name=bonusitem_ x=1 y=2", "[bonusitem_] is not a battle item"},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        // The comment puts the tested line second, so the error must carry 2. A reader that
        // numbered from 0, or skipped comments while counting, would give 1.
        const Script script = readScript("# header\n" + line + "\n");
        // One bad line gives one error, even if more is wrong with it: "1 hero" lacks both x= and
        // y=, and just x= is named. This is an ASSERT because the next lines read errors[0].
        ASSERT_EQ(script.errors.size(), 1u);
        EXPECT_EQ(script.errors[0].line, 2);
        // A search for a part is enough here, so a case may quote as little as "the time [.]" and
        // leave the common wording to the fuller cases.
        EXPECT_NE(script.errors[0].message.find(message), std::string::npos) << script.errors[0].message;
        // A refused line must leave nothing behind, not even an action with the arguments that
        // were read before the fault.
        EXPECT_TRUE(script.actions.empty());
        EXPECT_FALSE(script.ok());
    }
}

TEST(SimScript, EachBattleItemIsNamedAsTheSkillsBoxNamesIt) {
    // Without this count the loop below would pass on an empty list. A new item has to be counted
    // here too.
    ASSERT_EQ(bonusItemNames().size(), 6u);
    for (const std::string& name : bonusItemNames()) {
        SCOPED_TRACE(name);
        const Script script = readScript("0 item name=" + name + " x=10 y=20\n");
        ASSERT_TRUE(script.ok()) << script.errors.front().message;
        ASSERT_EQ(script.actions.size(), 1u);
        EXPECT_EQ(script.actions[0].item, name);
        // The values stay text in the order they were written, "10" and not 10.000000, apart from
        // the parsed x and y of the action.
        EXPECT_EQ(script.actions[0].arguments, (Arguments{{"name", name}, {"x", "10"}, {"y", "20"}}))
            << "the report shows the arguments as written";
    }
}

TEST(SimScript, EveryBadLineIsReportedWithItsNumberAndTheGoodOnesStillRead) {
    const Script script = readScript("1 call\n"
                                     "2 build place=0\n"
                                     "\n"
                                     "w1 call\n"
                                     "w0 call\n"
                                     "3 hero x=1\n"
                                     "4 item name=bonusitem_dynamit x=nan y=1\n");
    // The errors come in file order, which lets the checks below go by index.
    ASSERT_EQ(script.errors.size(), 4u);
    EXPECT_EQ(script.errors[0].line, 2);
    EXPECT_EQ(script.errors[1].line, 5);
    EXPECT_EQ(script.errors[2].line, 6);
    EXPECT_EQ(script.errors[3].line, 7);
    EXPECT_EQ(describe(script), (std::vector<std::string>{"1: t1.000000 call", "4: w1+0.000000 call"}));
    // The file name is passed in by the caller, since a script read from text has none. The result
    // has the form name:line: message.
    EXPECT_EQ(formatError("level1.normal.sim", script.errors[1]),
              "level1.normal.sim:5: the time [w0] names wave 0; waves are counted from 1");
}

TEST(SimScript, FilesAreReadAsTheyStandAndAMissingOneIsOneError) {
    test::TempDir dir;
    const std::string path =
        dir.write("level0.normal.sim", "# built by hand\n0 call\n1 build place=2 tower=gun\n");
    const Script read = readScriptFile(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(describe(read),
              (std::vector<std::string>{"2: t0.000000 call", "3: t1.000000 build place 2 tower gun"}));

    const Script missing = readScriptFile(dir.path() + "none.sim");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].line, 0);
    const std::string message = formatError(dir.path() + "none.sim", missing.errors[0]);
    // Finding the text at position 0 means the message starts with it. What follows the bracket is
    // the reason for the failure, which is not compared.
    EXPECT_EQ(message.rfind(dir.path() + "none.sim: cannot be read (", 0), 0u) << message;
}

} // namespace
} // namespace sw::sim
