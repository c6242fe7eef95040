/*
 * Walks the "resources" elements of a screen's description and of its templates, and reports the
 * textures and atlas sheets that do not load. Both public methods go through read(), which gathers
 * the elements template first and hands the sheets to addSheet(); that checks the files, loads the
 * frames and, for the title, registers the sheet. The list of atlases they return is also working
 * state, since addSheet() searches it for names already taken. Title atlases go into the shared
 * image manager, so frame names resolve against them only after registerTitle() has run.
 */
#include "sw-check/ScreenResources.h"

#include "ImageManager.h"
#include "loadxml/ElementPath.h"
#include "loadxml/xmlLoader.h"
#include "media/SpriteFrame.h"
#include "media/SpriteFrameCache.h"
#include "media/Texture.h"
#include "sw-check/Inventory.h"
#include "sw-check/LogTap.h"
#include "sw-check/NamePass.h"
#include "sw-check/Report.h"
#include "sw-check/Session.h"
#include "sw-check/Text.h"

#include <pugixml.hpp>

#include <memory>

namespace sw::check {

namespace {

// Longer template chains are cycles, which the loader reports.
constexpr int kMaxTemplateDepth = 32;

} // namespace

// Keeps references, so the session, the resolver and the report must outlive this object.
ScreenResources::ScreenResources(const Session& session, const Resolver& resolver, Report& report)
    : _session(session), _resolver(resolver), _report(report) {}

std::vector<AtlasEntry> ScreenResources::registerTitle(const std::string& documentPath) {
    std::vector<AtlasEntry> atlases;
    for (const auto& [plist, name] : codeAtlases()) {
        // No document lists these atlases, so the plist itself stands as the reported file and the
        // element path stays empty. They go in first and so win over a same-named atlas of the
        // description.
        Sheet sheet{plist, name, plist, ""};
        addSheet(sheet, atlases, true, true);
    }
    read(documentPath, atlases, true, nullptr);
    return atlases;
}

std::vector<AtlasEntry> ScreenResources::checkLoading(const std::string& documentPath, NameUses& uses) {
    std::vector<AtlasEntry> atlases;
    // Passing false for the title leaves the image manager untouched: these sheets are checked and
    // listed, not registered.
    read(documentPath, atlases, false, &uses);
    return atlases;
}

void ScreenResources::read(const std::string& documentPath, std::vector<AtlasEntry>& atlases, bool title,
                           NameUses* uses) {
    // The screens read "resources" as an element of their own, so a template's comes first.
    std::vector<std::pair<std::string, pugi::xml_node>> elements;
    // A pugixml node is a handle into its document, so the documents must stay alive until the
    // second loop has finished with the nodes.
    std::vector<std::shared_ptr<pugi::xml_document>> documents;
    std::string path = documentPath;
    for (int depth = 0; !path.empty() && depth < kMaxTemplateDepth; ++depth) {
        const std::string file = _session.root().fileOf(path);
        if (file.empty()) {
            break;
        }
        documents.push_back(_session.root().read(path));
        const pugi::xml_node root = documents.back()->document_element();
        // Inserting at the front turns the walk from document to template into load order: A with
        // template B with template C ends as C, B, A. A document without "resources" gives a null
        // node, over which the loops below run zero times.
        elements.insert(elements.begin(), {file, root.child("resources")});
        path = xmlLoader::macros::parse(root.attribute("template").as_string());
    }
    for (const auto& [file, resources] : elements) {
        for (const pugi::xml_node& texture : resources.child("textures").children()) {
            if (texture.type() != pugi::node_element) {
                continue;
            }
            const std::string image = texture.attribute("path").as_string();
            if (const std::string message = _resolver.imageFile(image); !message.empty()) {
                _report.add(file, attributePath(texture, "path"), message, image);
            }
        }
        for (const pugi::xml_node& entry : resources.child("atlases").children()) {
            if (entry.type() == pugi::node_element) {
                Sheet sheet{entry.attribute("path").as_string(), entry.attribute("name").as_string(), file,
                            attributePath(entry, "path")};
                addSheet(sheet, atlases, title, true);
            }
        }
        if (!uses) {
            continue;
        }
        for (const pugi::xml_node& entry : resources.child("optional").children()) {
            if (entry.type() != pugi::node_element) {
                continue;
            }
            // Bundles are loaded only for the units on the level, so names may repeat across them.
            Sheet sheet{entry.attribute("path").as_string(), entry.attribute("name").as_string(), file,
                        attributePath(entry, "path")};
            addSheet(sheet, atlases, false, false);
            // Noted whatever addSheet() found, since the bundle name does not depend on the sheet.
            uses->units.push_back(
                {file, attributePath(entry, "bundle"), entry.attribute("bundle").as_string()});
        }
    }
}

void ScreenResources::addSheet(const Sheet& sheet, std::vector<AtlasEntry>& atlases, bool registerIt,
                               bool unique) {
    // An atlas without a name goes by its plist path, also in the duplicate check below.
    const std::string name = sheet.name.empty() ? sheet.plist : sheet.name;
    if (sheet.plist.empty()) {
        _report.add(sheet.file, sheet.where, "atlas without a plist path");
        return;
    }
    if (!_session.root().exists(sheet.plist)) {
        _report.add(sheet.file, sheet.where, "atlas plist " + quoted(sheet.plist) + " not found",
                    sheet.plist);
        return;
    }
    // The screens' loader reads the sheet image next to the plist itself.
    if (endsWith(sheet.plist, ".plist")) {
        // Cuts the six characters of ".plist": "ui/menu.plist" has 13, so the first 7 remain and
        // the image is "ui/menu.png". A missing image is reported, but the sheet is still
        // processed.
        const std::string image = sheet.plist.substr(0, sheet.plist.size() - 6) + ".png";
        if (const std::string message = _resolver.imageFile(image); !message.empty()) {
            _report.add(sheet.file, sheet.where, "the sheet image of " + quoted(sheet.plist) + ": " + message,
                        image);
        }
    }
    std::size_t frames = 0;
    {
        // A cache of its own makes the count cover this sheet alone and keeps its frames out of
        // the shared state; the tap turns what the load logs into problems at the element.
        const LogTap tap;
        SpriteFrameCache frameCache;
        frameCache.addSpriteFramesWithFile(sheet.plist);
        frames = frameCache.getFrameNames().size();
        for (const std::string& message : tap.messages()) {
            _report.add(sheet.file, sheet.where, message, sheet.plist);
        }
    }
    if (frames == 0) {
        _report.add(sheet.file, sheet.where, "atlas plist " + quoted(sheet.plist) + " holds no frames",
                    sheet.plist);
    }
    // The first sheet under a name wins. With "ui" taken by a.plist, a second "ui" from b.plist is
    // reported, while a repeat of a.plist is dropped silently. The search comes after the file
    // checks, so a sheet that loses its name has still been checked.
    for (const AtlasEntry& earlier : atlases) {
        if (unique && earlier.name == name) {
            if (earlier.plist != sheet.plist) {
                _report.add(sheet.file, sheet.where,
                            "atlas " + quoted(name) + " is registered already with " + quoted(earlier.plist) +
                                "; this sheet is not used",
                            name);
            }
            return;
        }
    }
    if (registerIt) {
        const LogTap tap;
        Singlton<ImageManager>::shared().load_plist(sheet.plist, name);
        for (const std::string& message : tap.messages()) {
            _report.add(sheet.file, sheet.where, message, sheet.plist);
        }
    }
    atlases.push_back({name, sheet.plist, sheet.file});
}

} // namespace sw::check
