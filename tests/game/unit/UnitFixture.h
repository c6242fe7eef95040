#pragma once

#include "game/unit/Unit.h"
#include "game/unit/UnitHost.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace sw::test {

// A unit whose event lists leave marks: a list made by `marking` sets the property "mark",
// which this unit records in order.
class MarkingUnit : public Unit {
public:
    using Pointer = IntrusivePtr<MarkingUnit>;
    static Pointer make(const std::string& directory, const std::string& file, Unit* previous = nullptr) {
        return makeAndInit<MarkingUnit>(directory, file, previous);
    }
    bool setProperty(const std::string& name, const std::string& value) override {
        if (name == "mark") {
            marks.push_back(value);
            return true;
        }
        return Unit::setProperty(name, value);
    }
    int count(const std::string& mark) const;
    using Unit::on_mover;

    std::vector<std::string> marks;
};

// Records the calls units make of their battle.
struct RecordingHost : UnitHost {
    std::vector<std::string> calls;
    std::vector<Unit*> units;
    void addUnit(Unit& unit) override { calls.push_back("addUnit " + unit.getName()); }
    void death(Unit& unit) override { calls.push_back("death " + unit.getName()); }
    bool eraseUnit(Unit& unit) override {
        calls.push_back("eraseUnit " + unit.getName());
        return false;
    }
    Unit* getUnitByName(const std::string& name) override;
    void applyDamageBySector(Unit& attacker) override {
        calls.push_back("applyDamageBySector " + attacker.getName());
    }
    void createEffect(Unit& shooter, Unit& target, const std::string& effect) override {
        calls.push_back("createEffect " + shooter.getName() + ">" + target.getName() + " " + effect);
    }
};

// Units built from descriptions this test writes into a resource root of its own, with a
// fresh progress store and a recording battle installed.
class UnitTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void resetProcess() override;

    void write(const std::string& relative, const std::string& contents) const {
        _root.write(relative, contents);
    }
    // "<events>" with one list per name, each marking its own name.
    static std::string marking(const std::vector<std::string>& lists);
    // Writes ini/units/<file> and builds it.
    MarkingUnit::Pointer unit(const std::string& file, const std::string& description,
                              Unit* previous = nullptr);

    TempDir _root;
    TempDir _writable;
    RecordingHost _host;
    LogCapture _log;
};

} // namespace sw::test
