#pragma once

#include "BoardFixture.h"
#include "game/TowersInfo.h"
#include "game/TutorialEvents.h"
#include "support/Achievements.h"
#include "support/ScoreCounter.h"
#include "support/UserData.h"

#include <string>
#include <vector>

namespace sw::test {

inline int levelMoney() {
    return ScoreCounter::shared().getMoney(currency::kLevelMoney);
}

inline int reserveMoney() {
    return ScoreCounter::shared().getMoney(currency::kReserveMoney);
}

// The store holds a currency only once a change of it was saved.
inline bool saved(int id) {
    return !UserData::shared().get_str(kUser_ScoresLeft + std::to_string(id)).empty();
}

inline void forgetSaved(int id) {
    UserData::shared().write(kUser_ScoresLeft + std::to_string(id), "");
}

inline void setMoney(int level, int reserve) {
    ScoreCounter::shared().setMoney(currency::kLevelMoney, level, false);
    ScoreCounter::shared().setMoney(currency::kReserveMoney, reserve, false);
}

inline int progress(const std::string& event) {
    const Achievements::Info* info = Achievements::shared().info("a_" + event);
    return info ? info->progress : -1;
}

// Three earth/earth/sea routes whose lanes start at x = 100 × route + 10 × lane, so a lane is
// known by its first point; route 1's left lane is empty.
inline constexpr char kLevel[] = R"(<level healths="20"><routes>
    <r name="0" type="earth"><main><p x="0" y="0"/><p x="0" y="500"/></main>
      <left><p x="10" y="0"/><p x="10" y="500"/></left><right><p x="20" y="0"/><p x="20" y="500"/></right></r>
    <r name="1" type="earth"><main><p x="100" y="0"/><p x="100" y="500"/></main>
      <left/><right><p x="120" y="0"/><p x="120" y="500"/></right></r>
    <r name="2" type="sea"><main><p x="200" y="0"/><p x="200" y="500"/></main>
      <left><p x="210" y="0"/><p x="210" y="500"/></left><right><p x="220" y="0"/><p x="220" y="500"/></right></r>
  </routes><towerplaces>
    <p x="300" y="400" active="yes" radius="1.5" name="first"/>
    <p x="600" y="400" active="no"/>
  </towerplaces><waves/></level>)";

// A battle with a tower catalogue (gun at 70/100/150 with sell rate 0.6; "ghost" has a price
// but no unit file, "shaky" no file for its second level; "cannon" unlocks after four passed
// levels; "keep" is a base of two levels), their unit files, an earth creep "walker", a sky
// creep "flyer" and one achievement per board event.
class BuildTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        write("ini/my_mytowers.xml", R"(<towers digcost="50">
            <tower name="gun"><cost value="70,100,150"/><sell value="0.6"/><minlevel value="0"/></tower>
            <tower name="ghost"><cost value="40,60"/><sell value="0.5"/><minlevel value="0"/></tower>
            <tower name="shaky"><cost value="40,60"/><sell value="0.5"/><minlevel value="0"/></tower>
            <tower name="cannon"><cost value="30"/><sell value="0.5"/><minlevel value="4"/></tower>
            <tower name="keep"><cost value="0,40"/><sell value="0.5"/><minlevel value="0"/></tower>
          </towers>)");
        for (int level = 1; level <= 3; ++level) {
            writeTower("gun", level, 3, "tower", "radius=\"100\" maxtargets=\"1\"");
        }
        // Its second level's file is missing.
        writeTower("shaky", 1, 2, "tower", "");
        writeTower("keep", 1, 2, "base", "");
        writeTower("keep", 2, 2, "base", "");
        write("ini/units/my_mywalker.xml", R"(<unit name="walker" unittype="creep" health="10" velocity="40">
            <paramcollection><routeunit value="yes"/></paramcollection>
            <events><list name="oncreate"><setproperty property="health" value="42"/></list></events>
            <machine_unit><transitions><sleep move="move"/><move stop="stop"/><move move="move"/>
              <stop move="move"/></transitions></machine_unit>
            <mover><params><allowangles value="0,90,180,270"/></params></mover></unit>)");
        write("ini/units/my_myflyer.xml",
              R"(<unit name="flyer" unittype="creep" unitlayer="sky" health="10"/>)");
        std::string achievements = "<achievements>";
        for (const char* event : kAchievementEvents) {
            achievements += "<achievement name=\"a_" + std::string(event) + "\" event=\"" + event +
                            "\" value=\"1000000\"/>";
        }
        write("ini/my_myachievements.xml", achievements + "</achievements>");
        TutorialEvents::setHandler([this](const std::string& event) {
            tutorial.push_back(event);
            return false;
        });
        writeLevel(0, kLevel);
        writeLevel(3, kLevel);
        // Made in the start-up order: the towers the passed levels open are unlocked.
        UserData::shared();
        kxTowersInfo::shared();
    }

    void writeTower(const std::string& name, int level, int maxlevel, const std::string& type,
                    const std::string& extra) const {
        // The base's levels give lives as the level's base does.
        const std::string health =
            type == "base" ? R"(<paramcollection><levelhealth value="5"/></paramcollection>)" : "";
        write("ini/units/towers/my_my" + name + std::to_string(level) + ".xml",
              "<unit name=\"" + name + "\" unittype=\"" + type + "\" level=\"" + std::to_string(level) +
                  "\" maxlevel=\"" + std::to_string(maxlevel) + "\" " + extra + ">" + health + "</unit>");
    }

    // Loads the level and opens the build menu on its first place.
    GameBoard& loadAndSelect(int index = 0) {
        GameBoard& loaded = load(index);
        _host->selectedPlace = _host->towerPlaces.at(0).ptr();
        _host->calls.clear();
        return loaded;
    }

    // The content errors whose text holds that part.
    std::vector<std::string> errorsAbout(const std::string& part) const {
        std::vector<std::string> found;
        for (const std::string& line : contentErrors()) {
            if (line.find(part) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::vector<std::string> tutorial;
};

} // namespace sw::test
