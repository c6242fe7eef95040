/*
 * Lays rectangles out on a sheet without overlap. packSheet chooses which sheet sizes to try and
 * in what order, and packInto runs one try with a fresh MaxRectsBin. The bin keeps a list of free
 * rectangles that may overlap one another; each insert picks a spot, cuts it out of the list with
 * split() and then drops the useless leftovers with prune(). Placements keep the index of the size
 * they belong to, and rectangles are taken in the order given, so the caller's sorting shapes the
 * result.
 */
#include "common/RectPacker.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>

namespace sw::tools {

namespace {

// Shared edges count as inside, so two equal rectangles contain each other; prune() has to break
// that tie.
bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The comparisons are strict: rectangles that only touch along an edge do not overlap, which lets
// neighbours sit flush.
bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Packs into a bin of the given size; on success reports the extent actually used.
bool packInto(const std::vector<PackSize>& sizes, const SheetOptions& options, int binWidth, int binHeight,
              std::vector<PackPlacement>& placements, int& usedWidth, int& usedHeight) {
    // The padding trails every rectangle; the bin grows by as much so the last row and
    // column may still touch the sheet's edge.
    MaxRectsBin bin(binWidth + options.padding, binHeight + options.padding);
    // `placements` is reused between tries, so it is reset first. After a failure it is filled
    // only in part and must not be used.
    placements.assign(sizes.size(), PackPlacement{});
    usedWidth = usedHeight = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // With padding 2 and a sheet 10 wide, the bin is 12 wide and two rectangles of width 4
        // take 6 + 6 = 12. On the sheet that is 4 + 2 + 4 = 10.
        PackSize padded{sizes[i].width + options.padding, sizes[i].height + options.padding};
        if (!bin.insert(padded, options.allowRotation, placements[i])) {
            return false;
        }
        const PackPlacement& p = placements[i];
        // Measured without the padding, so the extent ends at the last real pixel. A rotated
        // rectangle swaps its sides.
        usedWidth = std::max(usedWidth, p.x + (p.rotated ? sizes[i].height : sizes[i].width));
        usedHeight = std::max(usedHeight, p.y + (p.rotated ? sizes[i].width : sizes[i].height));
    }
    return true;
}

} // namespace

MaxRectsBin::MaxRectsBin(int width, int height) {
    _free.push_back(PixelRect{0, 0, width, height});
}

// When nothing fits, `out` and the free list stay as they were. The new rectangle always takes the
// top-left corner of the chosen spot.
bool MaxRectsBin::insert(const PackSize& size, bool allowRotation, PackPlacement& out) {
    // Score: shorter leftover side, longer leftover side, y, x; smaller is better.
    std::tuple<int, int, int, int> best{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    bool found = false;
    auto consider = [&](const PixelRect& spot, int w, int h, bool rotated) {
        if (w > spot.width || h > spot.height) {
            return;
        }
        // Say the spot is 10x8 and the rectangle 7x6: upright leaves 3 and 2, scoring (2, 3);
        // turned leaves 4 and 1, scoring (1, 4), and wins on its shorter side.
        const int dw = spot.width - w;
        const int dh = spot.height - h;
        std::tuple<int, int, int, int> score{std::min(dw, dh), std::max(dw, dh), spot.y, spot.x};
        // Strictly smaller, so on a full tie the first candidate stays; upright is tried before
        // turned and is therefore preferred.
        if (score < best) {
            best = score;
            out = PackPlacement{spot.x, spot.y, rotated};
            found = true;
        }
    };
    for (const PixelRect& spot : _free) {
        consider(spot, size.width, size.height, false);
        if (allowRotation && size.width != size.height) {
            consider(spot, size.height, size.width, true);
        }
    }
    if (!found) {
        return false;
    }
    // The area to cut out has the sides as they lie in the bin, swapped when turned. split() comes
    // before prune() because it is what creates the redundant rectangles.
    split(out.rotated ? PixelRect{out.x, out.y, size.height, size.width}
                      : PixelRect{out.x, out.y, size.width, size.height});
    prune();
    return true;
}

// Replaces each free rectangle that `used` cuts into by up to four strips, one per side, each as
// long as the old rectangle allows. Taking 4x3 from the corner of a free 10x10 leaves 6x10 on the
// right and 10x7 below. They share a region on purpose: a later rectangle may need either shape.
void MaxRectsBin::split(const PixelRect& used) {
    std::vector<PixelRect> next;
    next.reserve(_free.size() + 4);
    for (const PixelRect& f : _free) {
        if (!overlaps(f, used)) {
            next.push_back(f);
            continue;
        }
        if (used.x > f.x) {
            next.push_back(PixelRect{f.x, f.y, used.x - f.x, f.height});
        }
        if (used.x + used.width < f.x + f.width) {
            next.push_back(
                PixelRect{used.x + used.width, f.y, f.x + f.width - used.x - used.width, f.height});
        }
        if (used.y > f.y) {
            next.push_back(PixelRect{f.x, f.y, f.width, used.y - f.y});
        }
        if (used.y + used.height < f.y + f.height) {
            next.push_back(
                PixelRect{f.x, used.y + used.height, f.width, f.y + f.height - used.y - used.height});
        }
    }
    _free = std::move(next);
}

// Drops free rectangles lying inside another one. They offer no additional room, and without this
// the list would swell with every insert. Each pair is compared, so the cost grows with the square
// of the list's length.
void MaxRectsBin::prune() {
    std::vector<PixelRect> kept;
    kept.reserve(_free.size());
    for (std::size_t i = 0; i < _free.size(); ++i) {
        bool redundant = false;
        for (std::size_t j = 0; j < _free.size() && !redundant; ++j) {
            // Of two equal rectangles the later one goes.
            redundant = i != j && contains(_free[j], _free[i]) && (!contains(_free[i], _free[j]) || j < i);
        }
        if (!redundant) {
            kept.push_back(_free[i]);
        }
    }
    _free = std::move(kept);
}

// The three outputs are written only when a layout has been found; on failure they keep their old
// values.
bool packSheet(const std::vector<PackSize>& sizes, const SheetOptions& options,
               std::vector<PackPlacement>& placements, int& sheetWidth, int& sheetHeight) {
    long long area = 0;
    int widest = 1;
    int narrowest = 1; // the least width some orientation of the widest rectangle needs
    for (const PackSize& s : sizes) {
        area += (long long)(s.width + options.padding) * (s.height + options.padding);
        widest = std::max(widest, s.width);
        narrowest = std::max(narrowest, std::min(s.width, s.height));
    }
    // A narrower sheet cannot hold the widest rectangle. With rotation allowed it may stand on
    // end, so only its shorter side counts.
    const int minWidth = options.allowRotation ? narrowest : widest;
    std::vector<PackPlacement> trial;
    int usedW = 0, usedH = 0;

    if (options.powerOfTwo) {
        std::vector<std::pair<int, int>> candidates;
        for (int w = 1; w <= options.maxSize; w *= 2) {
            for (int h = 1; h <= options.maxSize; h *= 2) {
                if ((long long)w * h >= area && w >= minWidth) {
                    candidates.emplace_back(w, h);
                }
            }
        }
        // The first size that works is taken, so this order is the preference: less area, then the
        // shorter long side, then the wider sheet. For 1024 pixels that is 32x32, 64x16, 16x64.
        std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
            return std::make_tuple((long long)a.first * a.second, std::max(a.first, a.second), -a.first) <
                   std::make_tuple((long long)b.first * b.second, std::max(b.first, b.second), -b.first);
        });
        for (const auto& [w, h] : candidates) {
            if (packInto(sizes, options, w, h, trial, usedW, usedH)) {
                placements = std::move(trial);
                sheetWidth = w;
                sheetHeight = h;
                return true;
            }
        }
        return false;
    }

    bool found = false;
    std::tuple<long long, int, int> best{LLONG_MAX, INT_MAX, INT_MAX};
    int start = std::max(minWidth, int(std::ceil(std::sqrt(double(area)))) - options.padding);
    // Widths grow by 4 percent but at least by 4: 50 goes to 54, 200 to 208. Clamping to maxSize
    // makes the last try land exactly on it, which is what ends the loop.
    for (int w = std::min(start, options.maxSize);;
         w = std::min(options.maxSize, std::max(w + 4, w * 26 / 25))) {
        // The height is left open up to maxSize; the score then uses the extent really filled.
        // Equal areas go to the layout with the shorter long side, then to the narrower one.
        if (packInto(sizes, options, w, options.maxSize, trial, usedW, usedH)) {
            std::tuple<long long, int, int> score{(long long)usedW * usedH, std::max(usedW, usedH), usedW};
            if (score < best) {
                best = score;
                placements = trial;
                sheetWidth = usedW;
                sheetHeight = usedH;
                found = true;
            }
        }
        if (w == options.maxSize) {
            break;
        }
    }
    return found;
}

} // namespace sw::tools
