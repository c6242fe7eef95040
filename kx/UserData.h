#pragma once

#include "Observer.h"
#include "common.h"

#include <memory>
#include <string>
#include <type_traits>

namespace pugi {
class xml_document;
}

namespace sw {

inline constexpr char kUserDataFile[] = "savedata.dat";
inline constexpr char kUserDataBackupFile[] = "savedata2.dat";
// Added to the name of a store file found damaged, for the copy kept of it.
inline constexpr char kUserDataDamagedSuffix[] = ".damaged";
inline constexpr char kUserDataDocument[] = "savedata.xml";

inline constexpr char kUser_Level_prefix[] = "level_";
inline constexpr char kUser_Complite_suffix[] = "complite_";
inline constexpr char kUser_Gamemode_prefix[] = "mode_";
inline constexpr char kUser_Scores_suffix[] = "scores_";
inline constexpr char kUser_Replay_suffix[] = "replay_";
inline constexpr char kUser_ReplayBeforeWin_suffix[] = "replaybw_";
inline constexpr char kUser_passedLevels[] = "level_passed";
inline constexpr char kUser_Level_launchmode[] = "launchmode";
inline constexpr char kUserValue_CompliteYes[] = "complite_yes";

// The process-wide user document, kept as one record in the writable directory's
// "savedata.dat", with "savedata2.dat" as the copy of the last good start.
namespace __userdata {
// Loads the primary, else the backup, else starts empty; the first call only. A file that
// cannot be opened (a directory, say) counts as unreadable, with the path and the reason
// logged; temporary files of saves killed midway are removed first.
void openDoc();
// Writes the primary atomically; false (logged) when it could not be written, in which
// case the old primary and the document in memory are unchanged.
bool saveDoc();
// An empty document from now on; the files keep their content until the next save.
void clearDoc();
// The open document (opened first if needed).
pugi::xml_document& document();
// Forgets the document and the resolved paths, as in a fresh process (tests).
void reset();
} // namespace __userdata

// Key/value entries of the user document: common entries under "root", the current
// profile's under "root/<profile>". Writes change memory only until save().
class kxUserData {
public:
    kxUserData();
    virtual ~kxUserData();
    kxUserData(const kxUserData&) = delete;
    kxUserData& operator=(const kxUserData&) = delete;
    virtual void save();

    static kxUserData* getInstance();
    static Observer<kxUserData, void()> onChangeProfile;

    void setProfile(const std::string& name);
    const std::string& getProfile() const { return _profile; }

    void write(const std::string& key, const std::string& value);
    std::string get_str(const std::string& key, const std::string& defaultValue = "") const;

    template <class T> void write(const std::string& key, const T& value) { write(key, toStr(value)); }
    template <class T> T get(const std::string& key, const T& defaultValue) const {
        std::string text = get_str(key, toStr(defaultValue));
        if constexpr (std::is_same_v<T, bool>)
            return strToBool(text);
        else
            return strTo<T>(text);
    }

    void commondata_write(const std::string& key, const std::string& value);
    std::string commondata_get_str(const std::string& key, const std::string& defaultValue = "");
    template <class T> T commondata_get(const std::string& key, const T& defaultValue) {
        CommonScope common(*this);
        return get<T>(key, defaultValue);
    }

    unsigned int getSessionNumber() const;
    void lang_set(const std::string& code);
    std::string lang_get() const;

    void level_complite(int index);
    bool level_isComplite(int index) const;
    int level_getCountPassed() const;
    void level_setCountPassed(int count);
    int level_incrementPassed();
    int level_getScoresByIndex(int index, int mode) const;
    void level_setScoresByIndex(int index, int mode, int value);
    int level_getReplayCount(int index, int mode) const;
    int level_incReplayCount(int index, int mode);
    void level_saveReplayCountBeforeWin(int index, int mode);
    int level_getReplayCountBeforeWin(int index, int mode) const;
    unsigned int level_getLastLaunchMode() const;
    void level_setLastLaunchMode(unsigned int mode);

private:
    // Empties the profile for its lifetime without notifying onChangeProfile.
    class CommonScope {
    public:
        explicit CommonScope(kxUserData& data) : _data(data), _saved(std::move(data._profile)) {
            _data._profile.clear();
        }
        ~CommonScope() { _data._profile = std::move(_saved); }

    private:
        kxUserData& _data;
        std::string _saved;
    };

    std::string _profile;
};

} // namespace sw
