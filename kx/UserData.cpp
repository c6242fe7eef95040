/*
 * Holds saved entries as one XML document in memory and moves it to and from a primary and a
 * backup file. The first access opens the store, trying the primary, then the backup, then
 * settling for an empty document. Writes through kxUserData change only the memory copy until
 * save() puts it in the primary file. Entries are elements with a value attribute, placed under
 * root or under the current profile's element; the level methods build their keys from the level
 * index and mode.
 */
#include "UserData.h"

#include "base/Log.h"
#include "loadxml/Crypto.h"
#include "system/AtomicFile.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace sw {

namespace {

struct Store {
    std::shared_ptr<pugi::xml_document> document;
    bool prefixed = false;
    std::string primary = kUserDataFile;
    std::string backup = kUserDataBackupFile;
};

Store& store() {
    static Store instance;
    return instance;
}

// The flag lets this run once per Store; a second pass would put the writable path in front of an
// already full path.
void prefixPaths() {
    Store& s = store();
    if (s.prefixed)
        return;
    const std::string writable = FileUtils::instance().getWritablePath();
    s.primary = writable + s.primary;
    s.backup = writable + s.backup;
    s.prefixed = true;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// What pugixml reads back as an element name; anything else would make the saved
// document unreadable and lose every entry in it.
bool isElementName(const std::string& name) {
    // Takes unsigned bytes so that those from 0x80 up, as in UTF-8 text, compare as intended. The
    // names level1 and _a-b pass; 1level and an empty name do not.
    auto isStart = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    };
    auto isPart = [&](unsigned char c) {
        return isStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    };
    if (name.empty() || !isStart(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name) {
        if (!isPart(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool acceptName(const std::string& name, const std::string& key) {
    if (isElementName(name))
        return true;
    logTagged(LogLevel::Error, "UserData", "'%s' is not a valid XML element name; '%s' not written",
              name.c_str(), key.c_str());
    return false;
}

// Reuses the first child of that name, so writing a key twice updates one entry instead of adding
// another.
pugi::xml_node childOrAppend(pugi::xml_node parent, const std::string& name) {
    pugi::xml_node child = parent.child(name.c_str());
    return child ? child : parent.append_child(name.c_str());
}

kxUserData* gInstance = nullptr;

std::string levelKey(int index, const char* suffix) {
    return kUser_Level_prefix + toStr(index) + suffix;
}

std::string levelModeKey(int index, int mode, const char* suffix) {
    return kUser_Level_prefix + toStr(index) + kUser_Gamemode_prefix + toStr(mode) + suffix;
}

} // namespace

namespace __userdata {

namespace {

// Why the store file at `path` cannot be read as a file: empty when it is missing (a first
// start) or when it opens as a regular file.
std::string unreadableReason(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? std::string() : std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "it is a directory";
    // Settled before open, because opening a named pipe for reading would block until a writer
    // came.
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    return {};
}

// The next save writes over a damaged file; its bytes may still hold progress that a
// repair could win back, so they are kept beside it first.
void keepDamaged(const std::string& path) {
    const std::string aside = path + kUserDataDamagedSuffix;
    std::error_code error;
    // Only a file is copied; copy_file refuses to write over a directory and removes nothing.
    if (!std::filesystem::is_regular_file(path, error))
        return;
    // An older copy kept aside is replaced, so only the latest damaged file survives. A failed
    // copy is reported through error and logged, and loading goes on.
    std::filesystem::copy_file(path, aside, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        logTagged(LogLevel::Error, "UserData", "cannot keep the damaged %s as %s: %s", path.c_str(),
                  aside.c_str(), error.message().c_str());
    else
        logTagged(LogLevel::Warning, "UserData", "the damaged %s is kept as %s", path.c_str(), aside.c_str());
}

// The document of one store file; null, with the reason logged, when the file cannot be
// opened, is damaged or holds no document element. `next` says what the store does then.
std::shared_ptr<pugi::xml_document> loadFile(const std::string& path, const char* next) {
    if (const std::string reason = unreadableReason(path); !reason.empty()) {
        logTagged(LogLevel::Error, "UserData", "cannot read %s: %s; %s", path.c_str(), reason.c_str(), next);
        return nullptr;
    }
    auto document = loadDoc(path, kUserDataDocument);
    if (document->document_element())
        return document;
    // A missing file gets no log line; one that exists but gave no element is reported and set
    // aside.
    if (FileUtils::instance().isFileExist(path)) {
        logTagged(LogLevel::Warning, "UserData", "%s is damaged; %s", path.c_str(), next);
        keepDamaged(path);
    }
    return nullptr;
}

void openFiles() {
    Store& s = store();
    // A save killed midway leaves its temporary file; nothing else will ever remove it.
    removeStaleTemporaries(s.primary);
    removeStaleTemporaries(s.backup);
    const std::string readBackup = "reading the backup " + s.backup;
    s.document = loadFile(s.primary, readBackup.c_str());
    if (s.document) {
        // The backup thus holds the state as of this opening, while later saves touch only the
        // primary. The sw:: prefix is needed because __userdata::saveDoc hides the function of the
        // same name outside.
        if (!sw::saveDoc(s.backup, kUserDataDocument, *s.document))
            logTagged(LogLevel::Error, "UserData", "the backup %s is not refreshed; it keeps an older start",
                      s.backup.c_str());
        return;
    }
    // The backup is only read on this path, so it is not replaced by an empty store, and the
    // primary stays as it is until the next save.
    s.document = loadFile(s.backup, "starting with an empty store");
    if (!s.document)
        s.document = std::make_shared<pugi::xml_document>();
}

} // namespace

// A non-null document marks the store as open, so the files are not read again until reset().
// Paths are prefixed before that test because clearDoc can set a document before anything was
// opened, and a save after it needs the full paths.
void openDoc() {
    prefixPaths();
    Store& s = store();
    if (s.document)
        return;
    try {
        openFiles();
    } catch (const std::exception& error) {
        logTagged(LogLevel::Error, "UserData", "cannot open the store %s: %s; starting with an empty store",
                  s.primary.c_str(), error.what());
        s.document = std::make_shared<pugi::xml_document>();
    }
}

bool saveDoc() {
    // Opening first keeps a save before any read from writing an empty store over the files.
    openDoc();
    Store& s = store();
    bool saved = false;
    try {
        FileUtils::instance().createDirectory(directoryOf(s.primary));
        saved = sw::saveDoc(s.primary, kUserDataDocument, *s.document);
    } catch (const std::exception& error) {
        logTagged(LogLevel::Error, "UserData", "cannot save %s: %s", s.primary.c_str(), error.what());
    }
    if (saved)
        return true;
    logTagged(LogLevel::Error, "UserData", "progress not saved to %s; the next save tries again",
              s.primary.c_str());
    return false;
}

// Empties the memory copy only; the files keep their entries until the next save writes the new
// document.
void clearDoc() {
    store().document = std::make_shared<pugi::xml_document>();
}

// The reference lasts until clearDoc or reset replaces the document, so it should not be kept
// across those calls.
pugi::xml_document& document() {
    openDoc();
    return *store().document;
}

// Unsaved entries are lost; the next access builds the paths and reads the files again.
void reset() {
    store() = Store();
}

} // namespace __userdata

Observer<kxUserData, void()> kxUserData::onChangeProfile;

kxUserData::kxUserData() {
    gInstance = this;
    // Reading the old number opens the store; with nothing stored it goes from 0 to 1. The new
    // number reaches the file with the next save.
    write<unsigned int>("session_number", getSessionNumber() + 1);
}

kxUserData::~kxUserData() {
    if (gInstance == this)
        gInstance = nullptr;
}

kxUserData* kxUserData::getInstance() {
    return gInstance;
}

void kxUserData::save() {
    __userdata::saveDoc();
}

// Entries are not moved; later reads and writes simply use the new profile's element. Listeners
// run after the change, so they already read the new profile.
void kxUserData::setProfile(const std::string& name) {
    _profile = name;
    onChangeProfile.pushevent();
}

void kxUserData::write(const std::string& key, const std::string& value) {
    pugi::xml_document& document = __userdata::document();
    // Both names are tested before a node is created, so a refused write leaves the document as it
    // was. With profile p, key coins and value 5, the entry becomes root/p/coins with its value
    // attribute set to 5.
    if (!acceptName(key, key) || (!_profile.empty() && !acceptName(_profile, key)))
        return;
    pugi::xml_node scope = childOrAppend(document, "root");
    if (!_profile.empty())
        scope = childOrAppend(scope, _profile);
    pugi::xml_node entry = childOrAppend(scope, key);
    pugi::xml_attribute attribute = entry.attribute("value");
    if (!attribute)
        attribute = entry.append_attribute("value");
    attribute.set_value(value.c_str());
}

std::string kxUserData::get_str(const std::string& key, const std::string& defaultValue) const {
    pugi::xml_node scope = __userdata::document().child("root");
    if (!_profile.empty())
        scope = scope.child(_profile.c_str());
    // Null pugixml nodes pass through the chain and give an empty string, so a read creates
    // nothing. A stored empty value cannot be told from a missing one, and both give defaultValue.
    std::string value = scope.child(key.c_str()).attribute("value").value();
    return value.empty() ? defaultValue : value;
}

void kxUserData::commondata_write(const std::string& key, const std::string& value) {
    // Named so that it lives until the write is done; an unnamed temporary would end on this line.
    CommonScope common(*this);
    write(key, value);
}

std::string kxUserData::commondata_get_str(const std::string& key, const std::string& defaultValue) {
    CommonScope common(*this);
    return get_str(key, defaultValue);
}

unsigned int kxUserData::getSessionNumber() const {
    return get<unsigned int>("session_number", 0);
}

// Stored through write, so with a profile set the language belongs to that profile.
void kxUserData::lang_set(const std::string& code) {
    write("userlanguage", code);
}

std::string kxUserData::lang_get() const {
    return get_str("userlanguage", "");
}

// The passed count moves only when the next level in order is finished: with 3 passed, finishing
// index 3 makes it 4, while finishing 1 or 5 marks that level and leaves the count at 3.
void kxUserData::level_complite(int index) {
    write(levelKey(index, kUser_Complite_suffix), kUserValue_CompliteYes);
    if (index == level_getCountPassed())
        level_incrementPassed();
}

bool kxUserData::level_isComplite(int index) const {
    return get_str(levelKey(index, kUser_Complite_suffix)) == kUserValue_CompliteYes;
}

int kxUserData::level_getCountPassed() const {
    return get<int>(kUser_passedLevels, 0);
}

void kxUserData::level_setCountPassed(int count) {
    write<int>(kUser_passedLevels, count);
}

int kxUserData::level_incrementPassed() {
    int count = level_getCountPassed() + 1;
    level_setCountPassed(count);
    return count;
}

int kxUserData::level_getScoresByIndex(int index, int mode) const {
    return get<int>(levelModeKey(index, mode, kUser_Scores_suffix), 0);
}

// Keeps the best score. The old one is read before the write because the first-win test needs it:
// 120 over 0 is stored and records the replays so far, and a later 90 changes nothing.
void kxUserData::level_setScoresByIndex(int index, int mode, int value) {
    int old = level_getScoresByIndex(index, mode);
    if (value >= old)
        write<int>(levelModeKey(index, mode, kUser_Scores_suffix), value);
    if (old == 0 && value > 0)
        level_saveReplayCountBeforeWin(index, mode);
}

int kxUserData::level_getReplayCount(int index, int mode) const {
    return get<int>(levelModeKey(index, mode, kUser_Replay_suffix), 0);
}

int kxUserData::level_incReplayCount(int index, int mode) {
    int count = level_getReplayCount(index, mode) + 1;
    write<int>(levelModeKey(index, mode, kUser_Replay_suffix), count);
    return count;
}

// Zero stands for not recorded, so once a non-zero count is stored, later calls leave it alone.
void kxUserData::level_saveReplayCountBeforeWin(int index, int mode) {
    if (level_getReplayCountBeforeWin(index, mode) == 0)
        write<int>(levelModeKey(index, mode, kUser_ReplayBeforeWin_suffix),
                   level_getReplayCount(index, mode));
}

int kxUserData::level_getReplayCountBeforeWin(int index, int mode) const {
    return get<int>(levelModeKey(index, mode, kUser_ReplayBeforeWin_suffix), 0);
}

// The key has no level index, so one value serves all levels of a profile.
unsigned int kxUserData::level_getLastLaunchMode() const {
    return get<unsigned int>(std::string(kUser_Level_prefix) + kUser_Level_launchmode, 0);
}

void kxUserData::level_setLastLaunchMode(unsigned int mode) {
    write<unsigned int>(std::string(kUser_Level_prefix) + kUser_Level_launchmode, mode);
}

} // namespace sw
