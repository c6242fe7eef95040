/*
 * Checks the table database, where a table and a field name a list of values read by index and
 * converted to the requested type. Each test that needs content writes the XML before it first
 * calls shared(), since that call loads the file. Failed reads are checked twice, by the zero
 * value returned and by the content errors in the log.
 */
#include "CatalogueFixture.h"

#include "game/DataBase.h"

#include <gtest/gtest.h>

namespace sw::test {

namespace {

using DataBaseTest = CatalogueTest;

// "creeps" and "health" each serve as a table and as a field of the other. The velocity text mixes
// line breaks, a tab and a decimal comma, and the cost field holds nothing but a space.
constexpr char kTables[] = "<database>"
                           "<creeps><runner>0</runner><brute>1</brute>"
                           "<health>60 240</health><velocity>\n      70,5\t40\r\n    </velocity></creeps>"
                           "<health><creeps>yes no true</creeps><runner>-3 2.5 12</runner></health>"
                           "<shop><cost> </cost></shop>"
                           "</database>";

TEST_F(DataBaseTest, ListsSplitAtRunsOfWhiteSpaceWithDecimalCommas) {
    write("ini/my_mydatabase.xml", kTables);
    const DataBase& db = DataBase::shared();
    EXPECT_EQ(db.max("creeps", "health"), 2u);
    EXPECT_EQ(db.max("creeps", "velocity"), 2u);
    EXPECT_FLOAT_EQ(db.get<float>("creeps", "velocity", 0), 70.5f);
    // The string form has a point too, so the comma is replaced in the text itself and not just
    // while parsing a float.
    EXPECT_EQ(db.get<std::string>("creeps", "velocity", 0), "70.5");
    EXPECT_FLOAT_EQ(db.get<float>("creeps", "velocity", 1), 40);
    EXPECT_EQ(db.max("shop", "cost"), 0u);
    // A blank field exists but has no entries, so the check without an index succeeds and the one
    // for index 0 fails.
    EXPECT_TRUE(db.isExist("shop", "cost"));
    EXPECT_FALSE(db.isExist("shop", "cost", 0));
}

TEST_F(DataBaseTest, ValuesConvertToEachType) {
    write("ini/my_mydatabase.xml", kTables);
    const DataBase& db = DataBase::shared();
    EXPECT_TRUE(db.get<bool>("health", "creeps", 0));
    EXPECT_FALSE(db.get<bool>("health", "creeps", 1));
    EXPECT_TRUE(db.get<bool>("health", "creeps", 2));
    EXPECT_EQ(db.get<int>("health", "runner", 0), -3);
    EXPECT_EQ(db.get<int>("health", "runner", 1), 2);
    // A negative number read as unsigned gives 0 instead of wrapping round to a huge value.
    // Reading 2.5 as int, above, drops the fraction.
    EXPECT_EQ(db.get<unsigned>("health", "runner", 0), 0u);
    EXPECT_EQ(db.get<unsigned>("health", "runner", 2), 12u);
    EXPECT_FLOAT_EQ(db.get<float>("health", "runner", 1), 2.5f);
    EXPECT_EQ(db.get<int>("creeps", "health", 1), 240);
    EXPECT_EQ(contentErrors(), 0);
}

TEST_F(DataBaseTest, TablesAndFieldsShareOneNameMap) {
    write("ini/my_mydatabase.xml", kTables);
    const DataBase& db = DataBase::shared();
    struct Case {
        const char* table;
        const char* field;
        bool table_;
        bool field_;
    };
    // "runner" and "health" are known names either way round; only real pairs exist.
    const Case cases[] = {
        {"creeps", "health", true, true},   {"health", "creeps", true, true},
        {"health", "runner", true, true},   {"creeps", "creeps", true, false},
        {"runner", "health", false, false}, {"shop", "health", true, false},
        {"nosuch", "health", false, false}, {"creeps", "nosuch", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "/" + c.field);
        EXPECT_EQ(db.isExist(c.table), c.table_);
        EXPECT_EQ(db.isExist(c.table, c.field), c.field_);
    }
    EXPECT_TRUE(db.isExist("creeps", "health", 1));
    EXPECT_FALSE(db.isExist("creeps", "health", 2));
}

TEST_F(DataBaseTest, AbsentEntriesAreContentErrorsGivingZero) {
    write("ini/my_mydatabase.xml", kTables);
    const DataBase& db = DataBase::shared();
    EXPECT_EQ(db.get<int>("creeps", "health", 2), 0);
    EXPECT_EQ(contentErrors("[ini/my_mydatabase.xml] /database/creeps/health[2]"), 1);
    EXPECT_EQ(db.get<float>("nosuch", "health", 0), 0.f);
    EXPECT_EQ(db.get<std::string>("creeps", "armor", 0), "");
    EXPECT_FALSE(db.get<bool>("runner", "health", 0));
    // The field exists with a single value, so this read fails on the index alone.
    EXPECT_EQ(db.get<unsigned>("creeps", "runner", 5), 0u);
    EXPECT_EQ(contentErrors("/database/nosuch/health[0]"), 1);
    EXPECT_EQ(contentErrors("/database/creeps/armor[0]"), 1);
    // Five failed reads, one line each: a repeated or silent failure would change the total.
    EXPECT_EQ(contentErrors(), 5);
    EXPECT_EQ(db.max("nosuch", "health"), 0u);
}

TEST_F(DataBaseTest, AMissingFileLeavesNoTables) {
    const DataBase& db = DataBase::shared();
    // Counted before the reads below, because a failed read logs a line with the same file name
    // and would raise the number.
    EXPECT_EQ(contentErrors("[ini/my_mydatabase.xml]"), 1);
    EXPECT_FALSE(db.isExist("creeps"));
    EXPECT_EQ(db.get<int>("creeps", "health", 0), 0);
}

} // namespace

} // namespace sw::test
