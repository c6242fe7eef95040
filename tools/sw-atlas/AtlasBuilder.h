#pragma once

#include "common/Picture.h"
#include "common/RectPacker.h"
#include "media/Texture.h"

#include <string>
#include <vector>

namespace sw::tools {

struct AtlasOptions {
    double scale = 1.0; // SVG drawings only; PNG pictures keep their pixels
    bool trim = true;
    int extrude = 0;
    SheetOptions sheet{false, false, 4096, 2};
};

struct AtlasFrame {
    std::string name;   // path inside the folder, extension ".png"
    std::string source; // the file it came from
    PixelRect rect;     // in the sheet, upright size
    bool rotated = false;
    PixelRect kept; // the part of the source picture that was kept (trimming)
    int sourceWidth = 0;
    int sourceHeight = 0;

    // Centre of the kept part relative to the centre of the source, y up.
    double offsetX() const { return kept.x + kept.width / 2.0 - sourceWidth / 2.0; }
    double offsetY() const { return sourceHeight / 2.0 - (kept.y + kept.height / 2.0); }
};

struct Atlas {
    Image sheet;
    std::vector<AtlasFrame> frames; // sorted by name
};

// Reads every .svg and .png under `folder` (sub-folders included, other files ignored),
// trims, packs and draws the sheet. On failure `error` starts with the file at fault.
bool buildAtlas(const std::string& folder, const AtlasOptions& options, Atlas& out, std::string* error);

} // namespace sw::tools
