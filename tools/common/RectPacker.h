#pragma once

#include "common/Picture.h"

#include <vector>

namespace sw::tools {

struct PackSize {
    int width = 0;
    int height = 0;
};

struct PackPlacement {
    int x = 0;
    int y = 0;
    bool rotated = false; // turned 90°: occupies height × width
};

// One bin filled by the maximal-rectangles method: each rectangle, in the order given, goes
// to the free spot whose shorter leftover side is smallest. Ties go to the topmost, then the
// leftmost spot, so equal input always gives an equal layout.
class MaxRectsBin {
public:
    MaxRectsBin(int width, int height);
    bool insert(const PackSize& size, bool allowRotation, PackPlacement& out);

private:
    void split(const PixelRect& used);
    void prune();

    std::vector<PixelRect> _free;
};

struct SheetOptions {
    bool powerOfTwo = false;
    bool allowRotation = false;
    int maxSize = 4096;
    int padding = 0; // empty pixels between rectangles (not along the sheet's edges)
};

// Packs every rectangle, in the order given, into the smallest sheet: among power-of-two
// sizes, or among tight sizes where the sheet ends at the last used pixel. False when even
// maxSize × maxSize does not hold them.
bool packSheet(const std::vector<PackSize>& sizes, const SheetOptions& options,
               std::vector<PackPlacement>& placements, int& sheetWidth, int& sheetHeight);

} // namespace sw::tools
