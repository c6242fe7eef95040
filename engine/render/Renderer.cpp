/*
 * Collects a frame's geometry in shared vertex and index arrays, with a list of commands pointing
 * into them, then sorts the list and replays it as batches. render() holds _backend for the length
 * of the replay, and queuing a command asserts that it is null, so the list cannot grow while it
 * is walked. Custom commands run between batches and may change the clip through the scissor
 * methods, which reach the backend only during a replay.
 */
#include "render/Renderer.h"

#include "base/Macros.h"
#include "render/RenderBackend.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

// Indices take 16 bits, so one batch addresses at most this many vertices.
constexpr uint32_t kMaxBatchVertices = 65536;

// Two triangles over the corners bottom-left, bottom-right, top-left, top-right.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

} // namespace

// Call this after appending the geometry, since the start offsets are counted back from the array
// ends: 4 vertices added to 8 give 12 - 4 = 8.
void Renderer::pushGeometry(float globalZ, Texture* texture, const BlendFunc& blend, uint32_t vertexCount,
                            uint32_t indexCount) {
    // Sorting with a NaN key would break the ordering the queue promises.
    SW_ASSERT(!std::isnan(globalZ));
    SW_ASSERT(_backend == nullptr);
    _commands.push_back(Command{globalZ, _nextOrder++, texture, blend,
                                uint32_t(_vertices.size()) - vertexCount, vertexCount,
                                uint32_t(_indices.size()) - indexCount, indexCount, -1});
}

void Renderer::addQuad(float globalZ, Texture* texture, const Vertex corners[4], const BlendFunc& blend) {
    _vertices.insert(_vertices.end(), corners, corners + 4);
    _indices.insert(_indices.end(), kQuadIndices, kQuadIndices + 6);
    pushGeometry(globalZ, texture, blend, 4, 6);
    ++_queuedQuads;
}

void Renderer::addTriangles(float globalZ, Texture* texture, const Vertex* vertices, int vertexCount,
                            const uint16_t* indices, int indexCount, const BlendFunc& blend) {
    SW_ASSERT(vertexCount >= 0 && uint32_t(vertexCount) <= kMaxBatchVertices);
    SW_ASSERT(indexCount >= 0 && indexCount % 3 == 0);
    // A batch without indices is taken for an empty one, so vertices alone would stay behind in it
    // and escape the size check.
    if (vertexCount == 0 || indexCount == 0) {
        return;
    }
    for (int i = 0; i < indexCount; ++i) {
        SW_ASSERT(indices[i] < vertexCount);
    }
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    _indices.insert(_indices.end(), indices, indices + indexCount);
    pushGeometry(globalZ, texture, blend, uint32_t(vertexCount), uint32_t(indexCount));
}

void Renderer::addCustom(float globalZ, std::function<void(Renderer&)> fn) {
    SW_ASSERT(!std::isnan(globalZ));
    SW_ASSERT(_backend == nullptr);
    _customs.push_back(std::move(fn));
    _commands.push_back(
        Command{globalZ, _nextOrder++, nullptr, BlendFunc{}, 0, 0, 0, 0, int(_customs.size()) - 1});
}

void Renderer::render(RenderBackend* backend, const Viewport& viewport, const Color4B& clearColor) {
    SW_ASSERT(_backend == nullptr);
    _lastDrawCalls = 0;
    // Saved now because clear() resets the count.
    _lastQuads = _queuedQuads;
    _scissorEnabled = false;
    if (!backend) {
        clear();
        return;
    }
    // Order numbers are unique, so sorting on (z, order) is stable without std::stable_sort's
    // temporary buffer.
    std::sort(_commands.begin(), _commands.end(), [](const Command& a, const Command& b) {
        // For example (z 0, order 3), (z 0, order 1), (z -1, order 5) come out as orders 5, 1, 3.
        return a.globalZ < b.globalZ || (a.globalZ == b.globalZ && a.order < b.order);
    });

    _backend = backend;
    backend->beginFrame(viewport, clearColor);
    for (const Command& command : _commands) {
        if (command.customIndex >= 0) {
            // Geometry queued earlier must go out first, or a clip set by the function would apply
            // to it too.
            flushBatch();
            _customs[std::size_t(command.customIndex)](*this);
        } else {
            appendToBatch(command);
        }
    }
    // No later command is left to push out the last batch.
    flushBatch();
    backend->endFrame();
    _backend = nullptr;
    clear();
}

void Renderer::appendToBatch(const Command& command) {
    // A batch of exactly 65536 vertices is allowed, as its last index, 65535, still fits 16 bits.
    if (!_batchIndices.empty() && (command.texture != _batchTexture || command.blend != _batchBlend ||
                                   _batchVertices.size() + command.vertexCount > kMaxBatchVertices)) {
        flushBatch();
    }
    _batchTexture = command.texture;
    _batchBlend = command.blend;
    // Taken before the insert, so it is the place of the command's first vertex. The second quad
    // of a batch has base 4 and its indices become 4, 5, 6, 6, 5, 7.
    auto base = uint16_t(_batchVertices.size());
    auto firstVertex = _vertices.begin() + command.firstVertex;
    _batchVertices.insert(_batchVertices.end(), firstVertex, firstVertex + command.vertexCount);
    for (uint32_t i = 0; i < command.indexCount; ++i) {
        _batchIndices.push_back(uint16_t(base + _indices[command.firstIndex + i]));
    }
}

void Renderer::flushBatch() {
    if (_batchIndices.empty()) {
        return;
    }
    _backend->drawTriangles(_batchTexture, _batchVertices.data(), int(_batchVertices.size()),
                            _batchIndices.data(), int(_batchIndices.size()), _batchBlend);
    ++_lastDrawCalls;
    _batchVertices.clear();
    _batchIndices.clear();
}

void Renderer::clear() {
    _commands.clear();
    _vertices.clear();
    _indices.clear();
    _customs.clear();
    _nextOrder = 0;
    _queuedQuads = 0;
}

void Renderer::setScissorRect(const Rect& rect) {
    _scissorEnabled = true;
    _scissorRect = rect;
    // Custom commands flush before they run, so the clip changes between batches.
    if (_backend) {
        _backend->setClip(&rect);
    }
}

void Renderer::disableScissor() {
    // The old rectangle stays in _scissorRect, so getScissorRect() describes a clip only while
    // isScissorEnabled() is true.
    _scissorEnabled = false;
    if (_backend) {
        _backend->setClip(nullptr);
    }
}

} // namespace sw
