/*
 * Answers lookups of a unit's layer, type and radius by name and keeps each result. A lookup goes
 * to the stored results first, then to the set of names that failed before, and reads files only
 * when neither knows the name. Reading merges the attributes of the unit file and of its chain of
 * templates into one map, from which the three values are converted at the end.
 */
#include "game/UnitsInfo.h"

#include "base/Macros.h"
#include "common.h"
#include "game/CatalogueDocuments.h"
#include "loadxml/ElementPath.h"

#include <pugixml.hpp>

#include <vector>

namespace sw {

namespace {

using Attributes = std::map<std::string, std::string>;

// Assignment through operator[] replaces an existing value, so whichever element is copied last
// wins.
void copyAttributes(const pugi::xml_node& element, Attributes& into) {
    for (pugi::xml_attribute attribute : element.attributes()) {
        into[attribute.name()] = attribute.value();
    }
}

std::string chainText(const std::vector<std::string>& chain) {
    std::string text;
    for (const std::string& path : chain) {
        text += (text.empty() ? "" : " -> ") + path;
    }
    return text;
}

} // namespace

const kxUnitInfo::Info& kxUnitInfo::defaultInfo() {
    static const Info info;
    return info;
}

const kxUnitInfo::Info& kxUnitInfo::info(const std::string& name) {
    auto it = _infos.find(name);
    if (it != _infos.end()) {
        return it->second;
    }
    // A failed name is remembered by fetch, so later requests get the default without opening the
    // file again.
    if (_unreadable.count(name) != 0 || !fetch(name)) {
        return defaultInfo();
    }
    return _infos.at(name);
}

bool kxUnitInfo::fetch(const std::string& name) {
    const std::string path = kUnitFilePrefix + name + ".xml";
    catalogue::Document document = catalogue::fresh(path);
    const pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
    const bool unitFileReadable = root;
    if (!SW_CONTENT_ERROR_AT(unitFileReadable, path, "")) {
        _unreadable.insert(name);
        return false;
    }
    // Gathered into a copy: the documents themselves stay as they were read.
    Attributes attributes;
    copyAttributes(root, attributes);
    std::vector<std::string> chain{path};
    std::set<std::string> seen{path};
    // The file whose document element gave the "template" being followed.
    std::string holder = path;
    std::string holderPath = attributePath(root, "template");
    // The key is erased before the template is copied in, so the loop goes on only if that
    // template names another one. With radius 10 in the unit and 12 in its template, 12 is kept.
    for (auto found = attributes.find("template"); found != attributes.end();
         found = attributes.find("template")) {
        const std::string templatePath = found->second;
        attributes.erase(found);
        // Added before the cycle check, so the report shows the repeated path too, as in a -> b ->
        // a.
        chain.push_back(templatePath);
        // A chain that comes back to a file already read would never end.
        if (!seen.insert(templatePath).second) {
            contentErrorAt(__FILE__, __LINE__, ("template cycle " + chainText(chain)).c_str(), holder,
                           holderPath);
            break;
        }
        catalogue::Document templateDocument = catalogue::fresh(templatePath);
        const pugi::xml_node templateRoot =
            templateDocument ? templateDocument->document_element() : pugi::xml_node();
        if (!templateRoot) {
            // A missing template does not fail the unit: the attributes gathered so far are still
            // used and stored.
            contentErrorAt(__FILE__, __LINE__, ("no template " + templatePath).c_str(), holder, holderPath);
            break;
        }
        copyAttributes(templateRoot, attributes);
        holder = templatePath;
        holderPath = attributePath(templateRoot, "template");
    }
    Info info;
    info.layer = strToUnitLayer(attributes["unitlayer"]);
    info.type = strToUnitType(attributes["unittype"]);
    info.radius = strToFloat(attributes["radius"]);
    // Map nodes do not move on insertion, so references handed out earlier by info() stay valid.
    _infos.emplace(name, info);
    return true;
}

} // namespace sw
