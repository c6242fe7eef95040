/*
 * Records a frame instead of drawing it: beginFrame empties the recorded lists while the totals
 * run on, and each draw call is stored with the clip in force.
 */
#include "render/NullBackend.h"

namespace sw {

void NullBackend::beginFrame(const Viewport& viewport, const Color4B& clearColor) {
    _viewport = viewport;
    _clearColor = clearColor;
    _clip.reset();
    _frameCalls.clear();
    _frameVertices.clear();
    _frameIndices.clear();
}

void NullBackend::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                                const uint16_t* indices, int indexCount, const BlendFunc& blend) {
    ++_drawCalls;
    _triangles += indexCount / 3;
    // Both offsets are read before the inserts below: after one call with 4 vertices and 6
    // indices, the next starts at 4 and 6.
    _frameCalls.push_back(DrawCall{texture, blend, int(_frameVertices.size()), vertexCount,
                                   int(_frameIndices.size()), indexCount, _clip});
    _frameVertices.insert(_frameVertices.end(), vertices, vertices + vertexCount);
    _frameIndices.insert(_frameIndices.end(), indices, indices + indexCount);
}

void NullBackend::setClip(const Rect* rect) {
    ++_clipChanges;
    _clip = rect ? std::optional<Rect>(*rect) : std::nullopt;
}

void NullBackend::endFrame() {
    ++_frames;
}

} // namespace sw
