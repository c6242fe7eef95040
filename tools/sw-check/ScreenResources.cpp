#include "sw-check/ScreenResources.h"

#include "ImageManager.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "media/SpriteFrameCache.h"
#include "sw-check/ElementPath.h"
#include "sw-check/LogTap.h"
#include "sw-check/NamePass.h"
#include "sw-check/Report.h"
#include "sw-check/Session.h"

#include <pugixml.hpp>

namespace sw::check {

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

ScreenResources::ScreenResources(const Session& session, const Resolver& resolver, Report& report)
    : _session(session), _resolver(resolver), _report(report) {}

std::vector<AtlasEntry> ScreenResources::registerTitle(const std::string& documentPath) {
    return read(documentPath, true, nullptr);
}

std::vector<AtlasEntry> ScreenResources::checkLoading(const std::string& documentPath, NameUses& uses) {
    return read(documentPath, false, &uses);
}

std::vector<AtlasEntry> ScreenResources::read(const std::string& documentPath, bool title, NameUses* uses) {
    std::vector<AtlasEntry> atlases;
    const std::string file = _session.root().fileOf(documentPath);
    if (file.empty()) {
        return atlases;
    }
    auto document = _session.root().read(documentPath);
    const pugi::xml_node resources = document->document_element().child("resources");
    for (const pugi::xml_node& texture : resources.child("textures").children()) {
        if (texture.type() != pugi::node_element) {
            continue;
        }
        const std::string path = texture.attribute("path").as_string();
        if (const std::string message = _resolver.imageFile(path); !message.empty()) {
            _report.add(file, attributePath(texture, "path"), message, path);
        }
    }
    auto sheet = [&](const pugi::xml_node& entry, bool unique) {
        const std::string path = entry.attribute("path").as_string();
        std::string name = entry.attribute("name").as_string();
        if (name.empty()) {
            name = path;
        }
        const std::string where = attributePath(entry, "path");
        if (path.empty()) {
            _report.add(file, where, "atlas without a plist path");
            return;
        }
        if (!_session.root().exists(path)) {
            _report.add(file, where, "atlas plist " + quoted(path) + " not found", path);
            return;
        }
        // The screens load the sheet image next to the plist themselves.
        if (endsWith(path, ".plist")) {
            const std::string image = path.substr(0, path.size() - 6) + ".png";
            if (const std::string message = _resolver.imageFile(image); !message.empty()) {
                _report.add(file, where, "the sheet image of " + quoted(path) + ": " + message, image);
            }
        }
        std::size_t frames = 0;
        {
            const LogTap tap;
            SpriteFrameCache frameCache;
            frameCache.addSpriteFramesWithFile(path);
            frames = frameCache.getFrameNames().size();
            for (const std::string& message : tap.messages()) {
                _report.add(file, where, message, path);
            }
        }
        if (frames == 0) {
            _report.add(file, where, "atlas plist " + quoted(path) + " holds no frames", path);
        }
        for (const AtlasEntry& earlier : atlases) {
            if (unique && earlier.name == name) {
                _report.add(file, attributePath(entry, "name"),
                            "atlas " + quoted(name) + " is listed twice; only " + quoted(earlier.plist) + " is used",
                            name);
                return;
            }
        }
        if (title) {
            const LogTap tap;
            Singlton<ImageManager>::shared().load_plist(path, name);
            for (const std::string& message : tap.messages()) {
                _report.add(file, where, message, path);
            }
        }
        atlases.push_back({name, path, file});
    };
    for (const pugi::xml_node& entry : resources.child("atlases").children()) {
        if (entry.type() == pugi::node_element) {
            sheet(entry, true);
        }
    }
    if (uses) {
        for (const pugi::xml_node& entry : resources.child("optional").children()) {
            if (entry.type() != pugi::node_element) {
                continue;
            }
            // Bundles are loaded only for the units on the level, so names may repeat across them.
            sheet(entry, false);
            uses->units.push_back({file, attributePath(entry, "bundle"), entry.attribute("bundle").as_string()});
        }
    }
    return atlases;
}

} // namespace sw::check
