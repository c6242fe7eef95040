#pragma once

#include "render/RenderTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sw {

class RenderBackend;
class Texture;

// The frame's draw queue. Nodes add commands while they are visited; render() sorts them
// by global z-order, ties by order of submission, and hands them to the backend.
// Consecutive geometry with the same texture and blend function reaches the backend as one
// drawTriangles call.
class Renderer {
public:
    // Four corners, in the order bottom-left, bottom-right, top-left, top-right.
    void addQuad(float globalZ, Texture* texture, const Vertex corners[4], const BlendFunc& blend);
    // `indices` refer to `vertices`; at most 65536 vertices per call.
    void addTriangles(float globalZ, Texture* texture, const Vertex* vertices, int vertexCount,
                      const uint16_t* indices, int indexCount, const BlendFunc& blend);
    // Runs `fn` at render time, in queue order: scissor begin/end and the like. `fn` must not
    // add commands to the queue being rendered.
    void addCustom(float globalZ, std::function<void(Renderer&)> fn);

    // Executes and clears the queue; with no backend the queue is only cleared. Each frame
    // starts with the scissor disabled.
    void render(RenderBackend* backend, const Viewport& viewport, const Color4B& clearColor);
    void clear();

    // Scissor state, usable from custom commands during render(). Rects in design points.
    bool isScissorEnabled() const { return _scissorEnabled; }
    Rect getScissorRect() const { return _scissorRect; }
    void setScissorRect(const Rect& rect);
    void disableScissor();

    // Commands queued now; draw calls and quads of the last render().
    std::size_t queuedCommandCount() const { return _commands.size(); }
    int lastDrawCalls() const { return _lastDrawCalls; }
    int lastQuadCount() const { return _lastQuads; }

private:
    struct Command {
        float globalZ;
        uint32_t order;
        Texture* texture; // not owned: textures outlive the frame through their nodes
        BlendFunc blend;
        uint32_t firstVertex, vertexCount, firstIndex, indexCount;
        int customIndex; // -1 for geometry
    };

    void pushGeometry(float globalZ, Texture* texture, const BlendFunc& blend, uint32_t vertexCount,
                      uint32_t indexCount);
    void appendToBatch(const Command& command);
    void flushBatch();

    std::vector<Command> _commands;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
    std::vector<std::function<void(Renderer&)>> _customs;
    uint32_t _nextOrder = 0;
    int _queuedQuads = 0;

    // Batching state during render().
    RenderBackend* _backend = nullptr;
    std::vector<Vertex> _batchVertices;
    std::vector<uint16_t> _batchIndices;
    Texture* _batchTexture = nullptr;
    BlendFunc _batchBlend;

    bool _scissorEnabled = false;
    Rect _scissorRect;
    int _lastDrawCalls = 0;
    int _lastQuads = 0;
};

} // namespace sw
