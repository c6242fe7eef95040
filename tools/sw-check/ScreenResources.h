#pragma once

#include "sw-check/Resolver.h"

#include <string>
#include <vector>

namespace sw::check {

class Report;
class Session;
struct NameUses;

// The "resources" element the title and the level-loading screens read themselves:
// "textures" (image paths) and "atlases" (a plist "path" and an atlas "name"), and on the
// loading screen "optional" atlases of a unit "bundle". Each sheet is loaded as the screens
// load it; what does not load is reported at its element.
class ScreenResources {
public:
    ScreenResources(const Session& session, const Resolver& resolver, Report& report);

    // Registers the title's atlases with the image manager (the one its code registers first,
    // then those of its description and its templates), so frame names resolve against them
    // from here on, as they do in the game.
    std::vector<AtlasEntry> registerTitle(const std::string& documentPath);
    std::vector<AtlasEntry> checkLoading(const std::string& documentPath, NameUses& uses);

private:
    struct Sheet {
        std::string plist;
        std::string name;
        std::string file;  // that lists it
        std::string where; // in that file
    };
    void read(const std::string& documentPath, std::vector<AtlasEntry>& atlases, bool title, NameUses* uses);
    void addSheet(const Sheet& sheet, std::vector<AtlasEntry>& atlases, bool registerIt, bool unique);

    const Session& _session;
    const Resolver& _resolver;
    Report& _report;
};

} // namespace sw::check
