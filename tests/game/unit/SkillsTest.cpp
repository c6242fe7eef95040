/*
 * Checks how the skill registry turns a skills element into objects. A factory is booked under an
 * element name, load builds a skill for a booked child in document order, and one whose init
 * returns false is left out of the list. NamedSkill notes its init calls in a shared vector, so a
 * refused skill can be told from one that was not built.
 */
#include "game/unit/Skills.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace sw {
namespace {

// Nothing clears this, so the comparison below holds for one load per process.
std::vector<std::string> initialised;

class NamedSkill : public UnitSkill {
public:
    bool init(const pugi::xml_node& element) override {
        _label = element.attribute("label").as_string();
        initialised.push_back(_label);
        return !_label.empty();
    }
    void update(float, Unit&) override {}
    const std::string& label() const { return _label; }

private:
    std::string _label;
};

TEST(Skills, BuildsBookedSkillsInOrderAndSkipsTheRest) {
    SkillRegistry::book("named", [] { return std::make_unique<NamedSkill>(); });
    EXPECT_TRUE(SkillRegistry::isBooked("named"));
    EXPECT_FALSE(SkillRegistry::isBooked("aura"));
    EXPECT_TRUE(SkillRegistry::isBooked("medic"));
    EXPECT_TRUE(SkillRegistry::isBooked("runeventsbytime"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        R"(<skills><named label="a"/><aura/><named/><aura/><flying/><named label="b"/></skills>)"));
    test::LogCapture log;
    UnitSkills list;
    SkillRegistry::load(doc.document_element(), list, "ini/units/my_myhero.xml");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(static_cast<NamedSkill&>(*list[0]).label(), "a");
    EXPECT_EQ(static_cast<NamedSkill&>(*list[1]).label(), "b");
    // The empty entry is the element without a label: its init ran and returned false, hence three
    // calls but two listed skills.
    EXPECT_EQ(initialised, (std::vector<std::string>{"a", "", "b"}));
    int aura = 0;
    int flying = 0;
    for (const std::string& line : log.lines()) {
        aura += line.find("no skill is named [aura]") != std::string::npos;
        flying += line.find("no skill is named [flying]") != std::string::npos;
    }
    EXPECT_EQ(aura, 1) << "once per element name";
    EXPECT_EQ(flying, 1);
    EXPECT_TRUE(log.contains("[ini/units/my_myhero.xml] /skills/named[2]"));
}

} // namespace
} // namespace sw
