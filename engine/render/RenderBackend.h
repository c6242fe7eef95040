#pragma once

#include "render/RenderTypes.h"

#include <cstdint>
#include <string>

namespace sw {

class Texture;

// Executes the sorted draw commands of a frame. The null backend counts; the SDL2 backend
// draws into a window or an off-screen surface.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Starts a frame with no clip.
    virtual void beginFrame(const Viewport& viewport, const Color4B& clearColor) = 0;
    // Indexed triangles; `texture` may be null for untextured (solid colour) geometry.
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                               const uint16_t* indices, int indexCount, const BlendFunc& blend) = 0;
    // Clip in design points, or none when `rect` is null.
    virtual void setClip(const Rect* rect) = 0;
    virtual void endFrame() = 0;

    // Writes the last finished frame as PNG. False when the backend has no pixels.
    virtual bool saveScreenshot(const std::string& path) { return false; }
};

} // namespace sw
