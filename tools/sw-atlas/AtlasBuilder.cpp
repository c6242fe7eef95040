/*
 * Turns a folder of pictures into one sheet and a list of frames telling where each picture went.
 * buildAtlas lists the files, loads and trims each with loadFrame, sorts them for packing, has
 * packSheet place them and finally draws them. Three orders are in play: `pictures` follows the
 * sorted paths, `order`, `sizes` and `placements` follow the packing order, and the resulting
 * frames are sorted by name. Nothing is written to `out` until the packing has succeeded.
 */
#include "sw-atlas/AtlasBuilder.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace sw::tools {

namespace {

struct Picture {
    AtlasFrame frame;
    Image pixels; // the kept part
};

bool fail(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
    return false;
}

// One component starting with a dot is enough, so "a/.cache/b.png" is hidden too. The path is
// relative to the input folder, so a dot in that folder's own name doesn't count.
bool isHidden(const fs::path& relative) {
    for (const fs::path& part : relative) {
        if (!part.empty() && part.native()[0] == '.') {
            return true;
        }
    }
    return false;
}

// Every picture file under `folder`, sorted, so the order never depends on the file system.
bool listPictures(const std::string& folder, std::vector<fs::path>& out, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return fail(error, folder + ": not a folder");
    }
    // An error while walking ends the loop through `ec` and is reported after it, so a partly read
    // folder is not taken for a complete one.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), folder);
        if (it->is_regular_file() && !isHidden(relative) && isPictureFile(relative.string())) {
            out.push_back(relative);
        }
    }
    if (ec) {
        return fail(error, folder + ": " + ec.message());
    }
    std::sort(out.begin(), out.end());
    return true;
}

bool loadFrame(const fs::path& folder, const fs::path& relative, const AtlasOptions& options, Picture& out,
               std::string* error) {
    const std::string path = (folder / relative).string();
    Image source;
    std::string why;
    if (!loadPicture(path, options.scale, source, &why)) {
        return fail(error, path + ": " + why);
    }
    AtlasFrame& f = out.frame;
    // Generic form uses forward slashes on every platform, so the names in the sheet do not depend
    // on where it was built.
    f.name = fs::path(relative).replace_extension(".png").generic_string();
    f.source = path;
    f.sourceWidth = source.width;
    f.sourceHeight = source.height;
    f.kept = options.trim ? opaqueBounds(source) : PixelRect{0, 0, source.width, source.height};
    if (f.kept.width == 0) {
        // Nothing visible: keep one transparent pixel at the centre so the frame has a size.
        f.kept = PixelRect{source.width / 2, source.height / 2, 1, 1};
    }
    // The full source is dropped on return; only its size and the kept rectangle remain, from
    // which AtlasFrame works out its offsets.
    out.pixels = crop(source, f.kept);
    return true;
}

} // namespace

bool buildAtlas(const std::string& folder, const AtlasOptions& options, Atlas& out, std::string* error) {
    std::vector<fs::path> files;
    if (!listPictures(folder, files, error)) {
        return false;
    }
    if (files.empty()) {
        return fail(error, folder + ": no .svg or .png pictures");
    }
    std::vector<Picture> pictures(files.size());
    std::map<std::string, std::string> sourceOfName;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!loadFrame(folder, files[i], options, pictures[i], error)) {
            return false;
        }
        const AtlasFrame& f = pictures[i].frame;
        // "ok.svg" and "ok.png" both make the frame "ok.png". emplace() leaves the first entry in
        // place, so it->second still names the earlier file for the message.
        auto [it, fresh] = sourceOfName.emplace(f.name, f.source);
        if (!fresh) {
            return fail(error,
                        f.source + ": makes the frame '" + f.name + "' that " + it->second + " makes too");
        }
    }

    std::vector<std::size_t> order(pictures.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Tall pictures first, which tends to pack tighter. Names are unique by now, so they settle
    // equal heights and the order is the same on each run.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int ha = pictures[a].frame.kept.height, hb = pictures[b].frame.kept.height;
        return ha != hb ? ha > hb : pictures[a].frame.name < pictures[b].frame.name;
    });
    // The repeated edge pixels need room on both sides: a 20x10 picture with extrude 1 is packed
    // as 22x12.
    const int margin = 2 * options.extrude;
    std::vector<PackSize> sizes;
    for (std::size_t i : order) {
        sizes.push_back(
            PackSize{pictures[i].frame.kept.width + margin, pictures[i].frame.kept.height + margin});
    }
    std::vector<PackPlacement> placements;
    int width = 0, height = 0;
    if (!packSheet(sizes, options.sheet, placements, width, height)) {
        return fail(error, folder + ": the pictures do not fit in a " +
                               std::to_string(options.sheet.maxSize) + "x" +
                               std::to_string(options.sheet.maxSize) + " sheet");
    }

    out.sheet.width = width;
    out.sheet.height = height;
    // Zero bytes are transparent pixels, so the gaps between frames stay empty.
    out.sheet.pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    out.frames.clear();
    for (std::size_t k = 0; k < order.size(); ++k) {
        Picture& p = pictures[order[k]];
        const PackPlacement& at = placements[k];
        p.frame.rotated = at.rotated;
        // Steps inside the margin reserved for the repeated edges. Width and height stay upright
        // even for a turned frame; `rotated` tells a reader to swap them.
        p.frame.rect =
            PixelRect{at.x + options.extrude, at.y + options.extrude, p.pixels.width, p.pixels.height};
        blit(out.sheet, p.pixels, p.frame.rect.x, p.frame.rect.y, at.rotated);
        // The area as it lies in the sheet, sides swapped when turned. extrude() needs this one:
        // with the upright size it would repeat the wrong pixels.
        const PixelRect covered =
            at.rotated ? PixelRect{p.frame.rect.x, p.frame.rect.y, p.pixels.height, p.pixels.width}
                       : p.frame.rect;
        extrude(out.sheet, covered, options.extrude);
        out.frames.push_back(p.frame);
    }
    std::sort(out.frames.begin(), out.frames.end(),
              [](const AtlasFrame& a, const AtlasFrame& b) { return a.name < b.name; });
    return true;
}

} // namespace sw::tools
