#pragma once

#include "render/RenderBackend.h"

#include <optional>
#include <vector>

namespace sw {

// Draws nothing. Counts what it is asked to do and keeps the current frame's draw calls
// (with copies of their vertices and indices) so tests can check order, batching and clipping.
class NullBackend : public RenderBackend {
public:
    struct DrawCall {
        Texture* texture;
        BlendFunc blend;
        int firstVertex; // into frameVertices()
        int vertexCount;
        int firstIndex; // into frameIndices(), relative to firstVertex as given
        int indexCount;
        std::optional<Rect> clip;
    };

    void beginFrame(const Viewport& viewport, const Color4B& clearColor) override;
    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const uint16_t* indices,
                       int indexCount, const BlendFunc& blend) override;
    void setClip(const Rect* rect) override;
    void endFrame() override;

    // Totals since construction.
    int frames() const { return _frames; }
    int drawCalls() const { return _drawCalls; }
    int triangles() const { return _triangles; }
    int clipChanges() const { return _clipChanges; }

    const std::optional<Rect>& currentClip() const { return _clip; }
    const Viewport& lastViewport() const { return _viewport; }
    const Color4B& lastClearColor() const { return _clearColor; }
    // Draw calls of the current (or last finished) frame.
    const std::vector<DrawCall>& frameDrawCalls() const { return _frameCalls; }
    const std::vector<Vertex>& frameVertices() const { return _frameVertices; }
    const std::vector<uint16_t>& frameIndices() const { return _frameIndices; }

private:
    int _frames = 0;
    int _drawCalls = 0;
    int _triangles = 0;
    int _clipChanges = 0;
    std::optional<Rect> _clip;
    Viewport _viewport;
    Color4B _clearColor;
    std::vector<DrawCall> _frameCalls;
    std::vector<Vertex> _frameVertices;
    std::vector<uint16_t> _frameIndices;
};

} // namespace sw
