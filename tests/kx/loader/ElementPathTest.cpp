/*
 * Checks the paths that elementPath and attributePath give for pugixml elements, by parsing one
 * small document and comparing a table of elements with the text expected for each.
 */
#include "loadxml/ElementPath.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace sw {

namespace {

TEST(ElementPath, StepsCarryTheNameOrThePositionAmongTwins) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<towers><laboratory_upgrade/>"
                                     "<tower name=\"gun\"><cost/></tower>"
                                     "<tower><cost/><cost/></tower><tower/></towers>"));
    const pugi::xml_node root = document.document_element();
    const pugi::xml_node gun = root.find_child_by_attribute("tower", "name", "gun");
    // This tower has no name attribute, so its path falls back to a position counted from one
    // among siblings called tower. The named gun counts as the first, which makes this one
    // tower[2]; the upgrade element before them does not count.
    const pugi::xml_node second = gun.next_sibling("tower");
    struct Case {
        pugi::xml_node element;
        const char* path;
    };
    const Case cases[] = {
        {root, "/towers"},
        {root.child("laboratory_upgrade"), "/towers/laboratory_upgrade"},
        {gun, "/towers/tower[name=gun]"},
        {gun.child("cost"), "/towers/tower[name=gun]/cost"},
        {second, "/towers/tower[2]"},
        {second.last_child(), "/towers/tower[2]/cost[2]"},
        {second.next_sibling("tower"), "/towers/tower[3]"},
        {pugi::xml_node(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elementPath(c.element), c.path);
    }
    EXPECT_EQ(attributePath(gun.child("cost"), "value"), "/towers/tower[name=gun]/cost/@value");
}

} // namespace

} // namespace sw
