#include "EquipmentFixture.h"

#include "loadxml/Crypto.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace sw::test {

namespace {

using RestartTest = EquipmentTest;

// Runs `session` in a child process, as one start of the game, and waits for it; the child
// reports a broken expectation by its exit code.
int inChild(const std::function<int()>& session) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(session());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::map<std::string, std::string> entriesOfFile(const std::string& path) {
    std::map<std::string, std::string> entries;
    const auto document = loadDoc(path, kUserDataDocument);
    for (pugi::xml_node entry : document->child("root").children()) {
        entries[entry.name()] = entry.attribute("value").value();
    }
    return entries;
}

// The stored gears by id: "name level state holder".
std::map<int, std::string> gearsOf(std::map<std::string, std::string>& entries) {
    std::map<int, std::string> gears;
    std::vector<std::string> records;
    split(records, entries[kUser_InventoryGear_data], '}');
    for (const std::string& record : records) {
        GearPointer gear = GearItem::create(0);
        if (gear->deserialize(record)) {
            gears[gear->getID()] = gear->getName() + " " + std::to_string(gear->getLevel()) + " " +
                                   std::to_string(gear->getState()) + " " +
                                   (gear->isEquipped() ? gear->getHolder() : "-");
        }
    }
    return gears;
}

TEST_F(RestartTest, TimersThatEndWhileTheGameIsClosedEndAtTheNextStart) {
    const std::string file = writable() + kUserDataFile;
    // The first session: an upgrade and a take-off started, a gear left on the frost tower.
    ASSERT_EQ(inChild([] {
                  InventoryGear& inventory = InventoryGear::shared();
                  GearPointer a = inventory.add("radius", 2);
                  inventory.add("radius", 2);
                  GearPointer power = inventory.add("power", 1);
                  GearPointer crit = inventory.add("crit", 4);
                  TowerEquipment& towers = TowerEquipment::shared();
                  towers.add("gun", power);
                  towers.add("frost", crit);
                  towers.remove("gun", power);
                  return inventory.upgrade(a) ? 0 : 1;
              }),
              0);
    auto entries = entriesOfFile(file);
    EXPECT_EQ(gearsOf(entries),
              (std::map<int, std::string>{{1, "radius 3 1 -"}, {3, "power 1 2 gun"}, {4, "crit 4 0 frost"}}));
    EXPECT_EQ(entries["attachedgearsgun"], "3");
    EXPECT_EQ(entries["attachedgearsfrost"], "4");

    // The clock moves on while the game is closed; the second session only starts.
    setClock(clock() + 600);
    ASSERT_EQ(inChild([this] {
                  _store.reset();
                  __userdata::reset();
                  _store = std::make_unique<CountingStore>();
                  InventoryGear::shared();
                  return _store->saves == 1 ? 0 : 2;
              }),
              0);
    entries = entriesOfFile(file);
    EXPECT_EQ(gearsOf(entries),
              (std::map<int, std::string>{{1, "radius 3 0 -"}, {3, "power 1 0 -"}, {4, "crit 4 0 frost"}}));
    EXPECT_EQ(entries["attachedgearsgun"], "");
    EXPECT_EQ(entries["attachedgearsfrost"], "4");
    EXPECT_EQ(entries[kUser_InventoryGear_lastid], "4");
}

} // namespace

} // namespace sw::test
