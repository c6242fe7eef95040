#include "game/unit/Skills.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "loadxml/ElementPath.h"

#include <pugixml.hpp>

#include <map>

namespace sw {

namespace {

std::map<std::string, SkillRegistry::Builder>& builders() {
    static std::map<std::string, SkillRegistry::Builder> table;
    return table;
}

} // namespace

void SkillRegistry::book(const std::string& element, Builder builder) {
    SW_ASSERT(builder);
    builders()[element] = std::move(builder);
}

bool SkillRegistry::isBooked(const std::string& element) {
    return builders().count(element) != 0;
}

void SkillRegistry::load(const pugi::xml_node& skills, UnitSkills& list, const std::string& file) {
    for (const pugi::xml_node& child : skills.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const std::string name = child.name();
        const auto builder = builders().find(name);
        if (builder == builders().end()) {
            log_once("Skills: no skill is named [%s] (%s); skipped", name.c_str(), file.c_str());
            continue;
        }
        std::unique_ptr<UnitSkill> skill = builder->second();
        const bool skillInitialised = skill && skill->init(child);
        if (!SW_CONTENT_ERROR_AT(skillInitialised, file, elementPath(child))) {
            log("Skills: skill [%s] could not be read; skipped", name.c_str());
            continue;
        }
        list.push_back(std::move(skill));
    }
}

} // namespace sw
