#pragma once

#include "base/Geometry.h"
#include "render/RenderTypes.h"

namespace sw {

enum class ResolutionPolicy {
    // The whole design area stays visible at one scale; the rest of the frame is letterbox.
    ShowAll,
};

// Maps the design resolution (the points nodes work in) onto the frame (pixels).
class View {
public:
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frame; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _design; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // Show-all keeps everything visible, so the visible area is the design area.
    Size getVisibleSize() const { return _design; }
    Point getVisibleOrigin() const { return Point(); }
    Viewport getViewport() const;

private:
    Size _frame{1366, 768};
    Size _design{1366, 768};
    ResolutionPolicy _policy = ResolutionPolicy::ShowAll;
};

} // namespace sw
