/*
 * Tests the user data store from its typed entries down to its files. Entries live in one XML
 * document in memory, and writes stay there until a save puts the document into the primary file.
 * A start reads the primary, or the backup when the primary is unreadable, and copies a readable
 * primary to the backup. So the order of calls matters in these tests: what is not saved before
 * restart() is lost, and a backup appears only after a start that found a good primary.
 */
#include "StoreFixture.h"
#include "loadxml/Crypto.h"
#include "support/AtomicWriteFault.h"
#include "support/LogCapture.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace sw {
namespace {

using UserData = test::StoreFixture;
using test::readFile;

// Raw format without a declaration gives the document on one line with nothing added, so tests can
// compare it with an exact string.
std::string documentText() {
    std::ostringstream out;
    __userdata::document().save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// A profile's entries sit in an element of that name under the root, and common entries sit
// directly under the root. The empty profile therefore reads the common entries, while "p2" gets
// the default: a profile does not fall back to a common entry of the same key.
TEST_F(UserData, ProfileEntriesAndCommonEntriesAreSeparate) {
    _data->setProfile("p1");
    _data->write("k", "v");
    EXPECT_TRUE(__userdata::document().child("root").child("p1").child("k"));
    EXPECT_EQ(_data->get_str("k", "def"), "v");
    EXPECT_EQ(_data->commondata_get_str("k", "def"), "def");
    EXPECT_EQ(_data->getProfile(), "p1");

    _data->commondata_write("k", "common");
    EXPECT_EQ(_data->get_str("k"), "v");
    _data->setProfile("");
    EXPECT_EQ(_data->get_str("k", "def"), "common");
    _data->setProfile("p2");
    EXPECT_EQ(_data->get_str("k", "def"), "def");
    EXPECT_EQ(_data->commondata_get<std::string>("k", "def"), "common");
}

// Only the two setProfile calls may count. The common write and read happen while "p1" is current
// and must not look like a change of profile.
TEST_F(UserData, ProfileChangesAreNotifiedButCommonAccessIsNot) {
    int notified = 0;
    kxUserData::onChangeProfile.add(1, [&] { ++notified; });
    _data->setProfile("p1");
    _data->commondata_write("a", "1");
    _data->commondata_get_str("a");
    _data->setProfile("");
    // The listener list is static and the lambda refers to a local variable, so it has to be
    // removed before the test returns.
    kxUserData::onChangeProfile.remove(1);
    EXPECT_EQ(notified, 2);
}

// The read function turns its result into text, which lets one table cover entries of different
// types.
struct TypedCase {
    const char* name;
    std::string stored; // "-" leaves the entry missing
    std::function<std::string(kxUserData&)> read;
    std::string expected;
};

// GoogleTest finds this function through the namespace of the type and prints the case's name for
// a failing case.
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

class TypedRead : public test::StoreFixture, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedRead, ConvertsStoredTextOrAnswersDefault) {
    if (GetParam().stored != "-")
        _data->write("k", GetParam().stored);
    EXPECT_EQ(GetParam().read(*_data), GetParam().expected);
}

std::string asText(bool b) {
    return b ? "true" : "false";
}

// For numbers and bools a default replaces a missing entry, not an odd one: "abc" reads as 0
// although the default is 7, and "1" and "TRUE" read as false although the default is true. For
// strings an empty entry gives the default as well.
INSTANTIATE_TEST_SUITE_P(
    Entries, TypedRead,
    testing::Values(
        TypedCase{"MissingIntGivesDefault", "-", [](kxUserData& d) { return toStr(d.get<int>("k", 5)); },
                  "5"},
        TypedCase{"EmptyGivesDefault", "", [](kxUserData& d) { return d.get_str("k", "def"); }, "def"},
        TypedCase{"OneIsFalse", "1", [](kxUserData& d) { return asText(d.get<bool>("k", true)); }, "false"},
        TypedCase{"CapitalYesIsTrue", "Yes", [](kxUserData& d) { return asText(d.get<bool>("k", false)); },
                  "true"},
        TypedCase{"UpperTrueIsFalse", "TRUE", [](kxUserData& d) { return asText(d.get<bool>("k", true)); },
                  "false"},
        TypedCase{"MissingBoolGivesDefault", "-",
                  [](kxUserData& d) { return asText(d.get<bool>("k", true)); }, "true"},
        TypedCase{"Int", "-42", [](kxUserData& d) { return toStr(d.get<int>("k", 0)); }, "-42"},
        TypedCase{"IntIgnoresTrailing", "12ab", [](kxUserData& d) { return toStr(d.get<int>("k", 0)); },
                  "12"},
        TypedCase{"NotANumberIsZero", "abc", [](kxUserData& d) { return toStr(d.get<int>("k", 7)); }, "0"},
        TypedCase{"Unsigned", "4000000000", [](kxUserData& d) { return toStr(d.get<unsigned int>("k", 0)); },
                  "4000000000"},
        TypedCase{"Float", "0.25", [](kxUserData& d) { return toStr(d.get<float>("k", 0)); }, "0.25"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserData, TypedWritesUseTheTextForms) {
    _data->write("b", true);
    _data->write("n", false);
    _data->write("i", -3);
    _data->write("u", 7u);
    // Larger than 32 bits can hold, so a narrowing write would show up in the text.
    _data->write("l", 5000000000L);
    _data->write("f", 1.5f);
    // A string literal converts to bool more readily than to std::string, so without a fitting
    // overload this entry would read "yes".
    _data->write("c", "text");
    EXPECT_EQ(_data->get_str("b"), "yes");
    EXPECT_EQ(_data->get_str("n"), "no");
    EXPECT_EQ(_data->get_str("i"), "-3");
    EXPECT_EQ(_data->get_str("u"), "7");
    EXPECT_EQ(_data->get_str("l"), "5000000000");
    EXPECT_EQ(_data->get_str("f"), "1.5");
    EXPECT_EQ(_data->get_str("c"), "text");
    EXPECT_TRUE(_data->get<bool>("b", false));
}

TEST_F(UserData, ExistingEntryKeepsItsPlaceAndNewOnesGoLast) {
    _data->write("a", "1");
    _data->write("b", "2");
    _data->write("a", "3");
    // The session counter comes first because constructing the store writes it before the test
    // adds entries; "a" takes the value 3 without moving behind "b".
    EXPECT_EQ(documentText(), "<root><session_number value=\"1\"/><a value=\"3\"/><b value=\"2\"/></root>");
}

// Neither the profile's element nor the missing keys may appear through reading, since the next
// save would write them to the file.
TEST_F(UserData, ReadingNeverCreatesElements) {
    const std::string before = documentText();
    _data->setProfile("p1");
    _data->get_str("missing");
    _data->get<int>("missing", 3);
    _data->level_isComplite(4);
    EXPECT_EQ(documentText(), before);
}

TEST_F(UserData, SessionCounterGrowsWithEachSavedStart) {
    EXPECT_EQ(_data->getSessionNumber(), 1u);
    _data->save();
    // The first start counted 1 and saved it, so this one reads 1 and counts 2.
    EXPECT_EQ(restart().getSessionNumber(), 2u);
    // Not saved: the next start counts from the last saved value.
    EXPECT_EQ(restart().getSessionNumber(), 2u);
}

TEST_F(UserData, CurrentInstanceIsTheLastConstructed) {
    EXPECT_EQ(kxUserData::getInstance(), _data.get());
    _data.reset();
    // Destroying the current instance clears the pointer, so nobody is handed a dead object.
    EXPECT_EQ(kxUserData::getInstance(), nullptr);
}

TEST_F(UserData, LanguageIsACommonEntryWithEmptyDefault) {
    EXPECT_EQ(_data->lang_get(), "");
    _data->lang_set("de");
    EXPECT_EQ(_data->lang_get(), "de");
    EXPECT_EQ(_data->get_str("userlanguage"), "de");
}

TEST_F(UserData, SavedEntriesSurviveARestartWhateverTheirText) {
    // Markup characters, UTF-8 and control characters in one value. The carriage return is the
    // awkward one: an XML parser turns a raw one into a line feed, so it survives only if it is
    // written escaped.
    const std::string awkward = "<&\"'> caf\xC3\xA9 \xE2\x82\xAC\ttab\nline\r";
    _data->write("awkward", awkward);
    _data->setProfile("p1");
    _data->write("k", "in profile");
    _data->save();

    kxUserData& data = restart();
    EXPECT_EQ(data.get_str("awkward"), awkward);
    data.setProfile("p1");
    EXPECT_EQ(data.get_str("k"), "in profile");
}

TEST_F(UserData, OpeningCopiesAReadablePrimaryToTheBackup) {
    _data->write("k", "v");
    _data->save();
    // Saving writes the primary alone; the backup is made by the next start.
    EXPECT_FALSE(std::filesystem::exists(backup()));
    restart();
    EXPECT_EQ(readFile(backup()), readFile(primary()));
}

struct FallbackCase {
    const char* name;
    std::function<void(const std::string& path)> damagePrimary;
    std::function<void(const std::string& path)> damageBackup;
    std::string expected; // value of "k" after the restart
};

void PrintTo(const FallbackCase& c, std::ostream* os) {
    *os << c.name;
}

void keep(const std::string&) {}
void erase(const std::string& path) {
    std::filesystem::remove(path);
}
void garble(const std::string& path) {
    test::writeFile(path, "\x10\0\0\0not a container at all");
}
// The file must hold at least 7 bytes; with fewer the unsigned subtraction wraps and the content
// would be written back uncut.
void truncate(const std::string& path) {
    std::string bytes = test::readFile(path);
    test::writeFile(path, bytes.substr(0, bytes.size() - 7));
}
// An intact container whose record holds damaged XML.
void breakXml(const std::string& path) {
    appendToFile(path, kUserDataDocument, CryptoData(std::string("<root><k value=\"x\"></root>")));
}

class BackupFallback : public test::StoreFixture, public testing::WithParamInterface<FallbackCase> {};

// Start A is saved and copied to the backup by the next start; then B is saved to the
// primary only.
TEST_P(BackupFallback, DamagedOrMissingPrimaryFallsBackToTheLastGoodStart) {
    _data->write("k", "A");
    _data->save();
    // This start copies "A" to the backup before "B" goes into memory.
    restart().write("k", "B");
    _data->save();

    GetParam().damagePrimary(primary());
    GetParam().damageBackup(backup());
    EXPECT_EQ(restart().get_str("k", "empty"), GetParam().expected);
}

// "B" can come only from the primary and "A" only from the backup. "empty" is the default passed
// to the read, so it means that neither file was usable.
INSTANTIATE_TEST_SUITE_P(Files, BackupFallback,
                         testing::Values(FallbackCase{"BothIntact", keep, keep, "B"},
                                         FallbackCase{"PrimaryMissing", erase, keep, "A"},
                                         FallbackCase{"PrimaryGarbled", garble, keep, "A"},
                                         FallbackCase{"PrimaryTruncated", truncate, keep, "A"},
                                         FallbackCase{"PrimaryXmlBroken", breakXml, keep, "A"},
                                         FallbackCase{"BothMissing", erase, erase, "empty"},
                                         FallbackCase{"BothDamaged", garble, truncate, "empty"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A start without files builds the root and the session counter in memory and leaves the disk
// alone.
TEST_F(UserData, BothMissingStartsEmptyAndSavesFromThere) {
    EXPECT_EQ(documentText(), "<root><session_number value=\"1\"/></root>");
    EXPECT_FALSE(std::filesystem::exists(primary()));
}

TEST_F(UserData, DamagedPrimaryIsLoggedByName) {
    _data->save();
    garble(primary());
    test::LogCapture log;
    restart();
    EXPECT_TRUE(log.contains(primary() + " is damaged"));
}

// Saves write over a damaged file: what it held is copied aside first, as it stood.
TEST_F(UserData, DamagedFilesAreKeptAsideBeforeASaveWritesOverThem) {
    _data->write("k", "A");
    _data->save();
    restart().write("k", "B");
    _data->save();
    garble(primary());
    const std::string damagedPrimary = readFile(primary());
    {
        test::LogCapture log;
        // The restart falls back to the backup, and the save then has to move the damaged bytes
        // aside before it writes a good primary.
        restart().save();
        EXPECT_TRUE(log.contains("the damaged " + primary() + " is kept as " + primary() + ".damaged"));
    }
    EXPECT_EQ(readFile(primary() + ".damaged"), damagedPrimary);
    // The backup was readable in this round, so no copy of it is kept.
    EXPECT_FALSE(std::filesystem::exists(backup() + ".damaged"));

    truncate(primary());
    // Now both files are damaged, so both copies are due and the earlier copy of the primary gives
    // way to the newer one.
    truncate(backup());
    const std::string damagedBackup = readFile(backup());
    restart().save();
    EXPECT_EQ(readFile(backup() + ".damaged"), damagedBackup);
    EXPECT_NE(readFile(primary() + ".damaged"), damagedPrimary) << "the newer damage is kept";
    EXPECT_EQ(_data->get_str("k", "empty"), "empty");
}

TEST_F(UserData, FailedSaveKeepsOldPrimaryAndMemoryAndTheNextSaveRetries) {
    _data->write("k", "old");
    _data->save();
    const std::string saved = readFile(primary());

    _data->write("k", "new");
    {
        // Makes the write step fail as on a full disk until the end of this block, so the save
        // further down runs without the fault.
        test::AtomicWriteFault diskFull(AtomicWriteStep::Write, ENOSPC);
        test::LogCapture log;
        _data->save();
        EXPECT_TRUE(log.contains("progress not saved to " + primary()));
    }
    EXPECT_EQ(readFile(primary()), saved);
    EXPECT_EQ(_data->get_str("k"), "new");

    _data->save();
    EXPECT_EQ(restart().get_str("k"), "new");
}

struct DirectoryCase {
    const char* name;
    bool primaryIsDirectory;
    bool backupIsDirectory;
    std::string expected;            // value of "k" after the restart
    std::vector<std::string> logged; // PRIMARY and BACKUP stand for the paths
};

void PrintTo(const DirectoryCase& c, std::ostream* os) {
    *os << c.name;
}

class StorePathIsADirectory : public test::StoreFixture, public testing::WithParamInterface<DirectoryCase> {
protected:
    // Replaces a store file by a directory that holds a file of its own.
    void makeDirectory(const std::string& path) {
        std::filesystem::remove(path);
        // The comma expression creates the directory before the path of the file inside it is
        // used. That file later shows whether the directory was emptied or replaced.
        test::writeFile((std::filesystem::create_directories(path), path + "/inside"), "not the store's");
    }

    void expectDirectoryUntouched(const std::string& path) {
        EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
        EXPECT_EQ(readFile(path + "/inside"), "not the store's") << path;
        EXPECT_FALSE(std::filesystem::exists(path + kUserDataDamagedSuffix)) << path;
    }
};

// A store file that cannot be opened counts as unreadable: the store reads what it can,
// saves log their failure every time, the game goes on and the directory is left alone.
TEST_P(StorePathIsADirectory, IsLoggedAndReadAsUnreadableAndNeverRemoved) {
    const DirectoryCase& c = GetParam();
    _data->write("k", "A");
    _data->save();
    restart().write("k", "B");
    _data->save();
    if (c.primaryIsDirectory)
        makeDirectory(primary());
    if (c.backupIsDirectory)
        makeDirectory(backup());

    test::LogCapture log;
    kxUserData& data = restart();
    EXPECT_EQ(data.get_str("k", "empty"), c.expected);
    // Taken by value because the tokens are replaced in it: the real paths lie in a temporary
    // directory and are not known when the table is written. The search is case-sensitive, so in
    // "the backup BACKUP is not refreshed" only the second word changes.
    for (std::string fragment : c.logged) {
        for (auto [token, path] : {std::pair{"PRIMARY", primary()}, std::pair{"BACKUP", backup()}}) {
            if (size_t at = fragment.find(token); at != std::string::npos)
                fragment.replace(at, std::strlen(token), path);
        }
        EXPECT_TRUE(log.contains(fragment)) << fragment << "\n" << testing::PrintToString(log.lines());
    }

    // Two rounds with the log cleared in between show that a failure is reported anew by each
    // save.
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        log.clear();
        data.write("k", "C" + std::to_string(save));
        // Only a directory in place of the primary makes a save fail; an unusable backup does not
        // stop it.
        EXPECT_EQ(__userdata::saveDoc(), !c.primaryIsDirectory);
        EXPECT_EQ(log.contains("progress not saved to " + primary()), c.primaryIsDirectory);
    }
    EXPECT_EQ(data.get_str("k"), "C2") << "memory keeps the entries a failed save did not write";

    if (c.primaryIsDirectory)
        expectDirectoryUntouched(primary());
    if (c.backupIsDirectory)
        expectDirectoryUntouched(backup());
    // Nothing but the store's own names: no temporary file of a failed save stays.
    const std::vector<std::string> names = test::entriesOf(_dir.path() + "save");
    // A directory keeps the name of the file it replaced, so the same two names are expected in
    // each case.
    EXPECT_EQ(names, (std::vector<std::string>{kUserDataFile, kUserDataBackupFile}));
    // When the saves failed, the restart finds what it found before them; otherwise it reads the
    // second save.
    EXPECT_EQ(restart().get_str("k", "empty"), c.primaryIsDirectory ? c.expected : "C2");
}

// With the primary blocked the backup still holds "A" from the start before "B" was saved. With
// only the backup blocked the primary gives "B".
INSTANTIATE_TEST_SUITE_P(
    Paths, StorePathIsADirectory,
    testing::Values(
        DirectoryCase{
            "Primary", true, false, "A", {"cannot read PRIMARY: it is a directory; reading the backup"}},
        DirectoryCase{"Backup", false, true, "B", {"the backup BACKUP is not refreshed"}},
        DirectoryCase{"Both",
                      true,
                      true,
                      "empty",
                      {"cannot read PRIMARY: it is a directory",
                       "cannot read BACKUP: it is a directory; starting with an empty store"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A save killed midway leaves its temporary file; the next start removes it, whatever
// build named it.
TEST_F(UserData, OpeningRemovesTheTemporaryFilesOfKilledSaves) {
    _data->write("k", "v");
    _data->save();
    // Creates the backup, so that both store files exist beside the temporary ones.
    restart();
    const std::string big(300000, 'x');
    // Covers the plain suffix and suffixes with random letters, for both the primary and the
    // backup.
    for (const std::string& path : {primary() + ".tmp", primary() + ".tmp-Ab12Cd", backup() + ".tmp-zz99ZZ"})
        test::writeFile(path, big);

    test::LogCapture log;
    EXPECT_EQ(restart().get_str("k"), "v");
    EXPECT_TRUE(log.contains("removed " + primary() + ".tmp, left by an interrupted save"));
    EXPECT_EQ(test::entriesOf(_dir.path() + "save"),
              (std::vector<std::string>{kUserDataFile, kUserDataBackupFile}));
}

TEST_F(UserData, SaveBeforeAnyReadKeepsTheStoredEntries) {
    _data->write("k", "kept");
    _data->save();
    _data.reset();
    __userdata::reset();
    // No document is in memory after the reset, so the save has to read the files first; otherwise
    // it would replace the stored entries with an empty document.
    EXPECT_TRUE(__userdata::saveDoc());
    EXPECT_EQ(restart().get_str("k"), "kept");
}

TEST_F(UserData, InvalidElementNamesAreRefusedSoTheStoreStaysReadable) {
    _data->write("good", "1");
    test::LogCapture log;
    // The empty name, a space, a leading digit and markup characters are each refused. Written as
    // element names they would make a document that no longer parses, and the good entries would
    // be lost with it.
    for (const char* key : {"", "two words", "1st", "a<b", "a&b", "a\"b", "a/b"})
        _data->write(key, "x");
    _data->setProfile("bad profile");
    _data->write("k", "x");
    EXPECT_TRUE(log.contains("'two words' is not a valid XML element name"));
    EXPECT_TRUE(log.contains("'bad profile' is not a valid XML element name"));
    _data->setProfile("");
    // Non-ASCII letters are allowed, and so are digits, dots and hyphens after the first
    // character.
    _data->write("caf\xC3\xA9_2.x-y", "utf8 names are fine");
    _data->save();

    kxUserData& data = restart();
    EXPECT_EQ(data.get_str("good"), "1");
    EXPECT_EQ(data.get_str("caf\xC3\xA9_2.x-y"), "utf8 names are fine");
}

TEST_F(UserData, ClearEmptiesMemoryAndTheFilesWaitForTheNextSave) {
    _data->write("k", "v");
    _data->save();
    const std::string saved = readFile(primary());
    __userdata::clearDoc();
    EXPECT_EQ(_data->get_str("k", "gone"), "gone");
    // Even the root element is gone; the write below has to build it again.
    EXPECT_EQ(documentText(), "");
    EXPECT_EQ(readFile(primary()), saved);

    _data->write("fresh", "1");
    _data->save();
    kxUserData& data = restart();
    // The save replaced the whole primary, so the entry cleared from memory is now gone from the
    // file too.
    EXPECT_EQ(data.get_str("k", "gone"), "gone");
    EXPECT_EQ(data.get_str("fresh"), "1");
}

TEST_F(UserData, SaveCreatesAMissingWritableDirectory) {
    // The directory disappears while the store is open, so the save itself must create it again.
    std::filesystem::remove_all(_dir.path() + "save");
    _data->write("k", "v");
    _data->save();
    EXPECT_EQ(restart().get_str("k"), "v");
}

} // namespace
} // namespace sw
