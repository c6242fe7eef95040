#pragma once

#include "sw-check/Text.h"

#include <string>
#include <vector>

namespace sw::check {

class ContentRoot;

// A sheet a screen registers: the atlas name, its plist, and the file that lists it.
struct AtlasEntry {
    std::string name;
    std::string plist;
    std::string listedIn;
};

// Resolves the names descriptions give, through the engine and the framework as the game
// would (search paths, the image manager's atlases, the font and texture caches). Each
// function answers an empty text when the name resolves, else the problem, naming it.
class Resolver {
public:
    explicit Resolver(const ContentRoot& root) : _root(root) {}

    // The title's atlases are the ones "atlas::frame" names are looked up in; the loading
    // screen's are registered too late for that, which the message says.
    void setAtlases(std::vector<AtlasEntry> title, std::vector<AtlasEntry> loading, std::string titleFile);

    // A registered frame "atlas::frame" or an image file.
    std::string image(const std::string& name) const;
    // An image file (textures the loaders read whole).
    std::string imageFile(const std::string& path) const;
    std::string font(const std::string& path) const;
    // Characters of `text` the bitmap font has no glyph for, as a problem; empty when it has
    // them all or does not load.
    std::string missingGlyphs(const std::string& fontPath, const std::string& text) const;
    std::string sound(const std::string& path) const;
    // A description (or another document) the loader can read: a plain file or a twin.
    std::string document(const std::string& path) const;

private:
    const AtlasEntry* find(const std::vector<AtlasEntry>& atlases, const std::string& name) const;

    const ContentRoot& _root;
    std::vector<AtlasEntry> _title;
    std::vector<AtlasEntry> _loading;
    std::string _titleFile;
};

} // namespace sw::check
