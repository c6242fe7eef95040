/*
 * Tests the render queue against a backend that records what it receives instead of drawing. Tests
 * queue quads, triangles or callbacks, call render once or more, and then read back the recorded
 * draw calls, vertices, indices and clip state. Together they pin the sorting by global z, the
 * merging of neighbouring geometry into batches, the points where a batch must be flushed, and the
 * state that is reset or kept between frames.
 */
#include "render/Renderer.h"
#include "media/Texture.h"
#include "render/NullBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw {
namespace {

const Viewport kViewport{1, 0, 0, 1024, 768};
const Color4B kBlack{0, 0, 0, 255};

// Releases its textures at the end of the test.
struct Textures {
    // Makes one-pixel white textures. Their contents don't matter here; separate texture objects
    // are enough to break a batch.
    explicit Textures(int count) {
        for (int i = 0; i < count; ++i) {
            Image image{1, 1, {255, 255, 255, 255}};
            list.push_back(Texture::createWithImage(std::move(image)));
        }
    }
    ~Textures() {
        for (Texture* t : list) {
            t->release();
        }
    }
    // Index −1 yields a null texture, which lets the case tables describe untextured quads.
    Texture* operator[](int i) const { return i < 0 ? nullptr : list[std::size_t(i)]; }
    std::vector<Texture*> list;
};

// A unit quad whose x position carries `tag`, so the order of drawing can be read back.
void addTaggedQuad(Renderer& renderer, float z, Texture* texture, float tag,
                   const BlendFunc& blend = BlendFunc::ALPHA_NON_PREMULTIPLIED) {
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        // All four corners share x, so any of them identifies the quad. Integer division gives y
        // 0, 0, 1, 1.
        corners[i].position = {tag, float(i / 2)};
    }
    renderer.addQuad(z, texture, corners, blend);
}

// Reads the tag from the first vertex of each group of four, so it works only for frames made of
// quads; three-vertex geometry would shift the groups.
std::vector<float> drawnTags(const NullBackend& backend) {
    std::vector<float> tags;
    const auto& vertices = backend.frameVertices();
    for (std::size_t i = 0; i < vertices.size(); i += 4) {
        tags.push_back(vertices[i].position.x);
    }
    return tags;
}

TEST(Renderer, DrawsByGlobalZThenSubmissionOrder) {
    struct Case {
        const char* name;
        std::vector<float> zs; // one quad per entry, tagged with its submission index
        std::vector<float> expected;
    };
    // In the ties case, z values 1, 0, 1, 0, 1 put quads 1 and 3 first and then 0, 2 and 4, each
    // group still in submission order.
    const Case cases[] = {
        {"already sorted", {0, 1, 2}, {0, 1, 2}},
        {"reversed", {2, 1, 0}, {2, 1, 0}},
        {"ties keep submission order", {1, 0, 1, 0, 1}, {1, 3, 0, 2, 4}},
        {"negative and fractional", {0.5f, -3, 0, -3, 0.25f}, {1, 3, 2, 4, 0}},
    };
    // Big enough that an unstable sort would reorder ties.
    Case manyTies{"many ties", {}, {}};
    // With z = i % 3, the expected order is 0, 3, … 57, then 1, 4, … 58, then 2, 5, … 59.
    for (int z = 0; z < 3; ++z) {
        for (int i = z; i < 60; i += 3) {
            manyTies.expected.push_back(float(i));
        }
    }
    for (int i = 0; i < 60; ++i) {
        manyTies.zs.push_back(float(i % 3));
    }
    Textures textures(1);
    for (const Case& c : {cases[0], cases[1], cases[2], cases[3], manyTies}) {
        Renderer renderer;
        NullBackend backend;
        for (std::size_t i = 0; i < c.zs.size(); ++i) {
            addTaggedQuad(renderer, c.zs[i], textures[0], float(i));
        }
        renderer.render(&backend, kViewport, kBlack);
        EXPECT_EQ(drawnTags(backend), c.expected) << c.name;
    }
}

TEST(Renderer, BatchesConsecutiveGeometryWithSameTextureAndBlend) {
    struct Quad {
        float z;
        int texture; // -1 = untextured
        BlendFunc blend;
    };
    const BlendFunc alpha = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    const BlendFunc add = BlendFunc::ADDITIVE;
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        int drawCalls;
    };
    // Only neighbours in the sorted queue merge. Textures 0, 1, 0 at equal z therefore need three
    // calls, as reordering them would change what overlaps what. When the middle quad has z 1 it
    // sorts last, the other two become neighbours, and two calls are enough.
    const Case cases[] = {
        {"empty queue", {}, 0},
        {"one texture", {{0, 0, alpha}, {0, 0, alpha}, {0, 0, alpha}}, 1},
        {"alternating textures", {{0, 0, alpha}, {0, 1, alpha}, {0, 0, alpha}}, 3},
        {"blend change splits", {{0, 0, alpha}, {0, 0, add}, {0, 0, alpha}}, 3},
        {"z order regroups", {{0, 0, alpha}, {1, 1, alpha}, {0, 0, alpha}}, 2},
        {"untextured runs batch too", {{0, -1, alpha}, {0, -1, alpha}, {0, 0, alpha}}, 2},
    };
    Textures textures(2);
    for (const Case& c : cases) {
        Renderer renderer;
        NullBackend backend;
        for (const Quad& q : c.quads) {
            addTaggedQuad(renderer, q.z, textures[q.texture], 0, q.blend);
        }
        renderer.render(&backend, kViewport, kBlack);
        EXPECT_EQ(backend.drawCalls(), c.drawCalls) << c.name;
        // The renderer's own statistics must agree with what the backend received, and a quad
        // counts as two triangles however the batches fall.
        EXPECT_EQ(renderer.lastDrawCalls(), c.drawCalls) << c.name;
        EXPECT_EQ(renderer.lastQuadCount(), int(c.quads.size())) << c.name;
        EXPECT_EQ(backend.triangles(), 2 * int(c.quads.size())) << c.name;
    }
}

TEST(Renderer, BatchIndicesAreRebasedOntoTheBatchVertices) {
    Textures textures(1);
    Renderer renderer;
    NullBackend backend;
    addTaggedQuad(renderer, 0, textures[0], 7);
    Vertex triangle[3];
    // The indices count from the triangle's own first vertex and are out of order, so the result
    // shows that their winding is kept.
    const uint16_t indices[3] = {2, 0, 1};
    renderer.addTriangles(0, textures[0], triangle, 3, indices, 3, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    renderer.render(&backend, kViewport, kBlack);

    ASSERT_EQ(backend.frameDrawCalls().size(), 1u);
    EXPECT_EQ(backend.frameDrawCalls()[0].vertexCount, 7);
    // The quad takes vertices 0..3 as the triangles 0, 1, 2 and 2, 1, 3. The triangle's vertices
    // follow from 4, which turns 2, 0, 1 into 6, 4, 5.
    EXPECT_EQ(backend.frameIndices(), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 6, 4, 5}));
}

TEST(Renderer, SplitsBatchesThatWouldOverflowSixteenBitIndices) {
    Textures textures(1);
    Renderer renderer;
    NullBackend backend;
    // This is 16385 quads: the first 16384 use exactly 65536 vertices, with indices 0..65535, and
    // the one left over no longer fits.
    const int quads = 65536 / 4 + 1;
    for (int i = 0; i < quads; ++i) {
        addTaggedQuad(renderer, 0, textures[0], float(i));
    }
    renderer.render(&backend, kViewport, kBlack);

    ASSERT_EQ(backend.drawCalls(), 2);
    EXPECT_EQ(backend.frameDrawCalls()[0].vertexCount, 65536);
    // Indices restart at zero in the second batch. The sixth index of its only quad is therefore
    // 3, not 65539, which sixteen bits can't hold.
    EXPECT_EQ(backend.frameIndices()[backend.frameDrawCalls()[1].firstIndex + 5], 3);
    EXPECT_EQ(drawnTags(backend).back(), float(quads - 1));
}

TEST(Renderer, CustomCommandsRunInQueueOrderAndFlushTheBatch) {
    Textures textures(1);
    Renderer renderer;
    NullBackend backend;
    std::vector<std::string> trace;
    // Each callback notes its name and how many draw calls the backend had received when it ran,
    // which shows whether earlier geometry was already flushed. The name is captured by value
    // because the parameter is gone by the time render runs the callback.
    auto mark = [&](const char* name) {
        return [&trace, &backend, name](Renderer&) {
            trace.push_back(std::string(name) + "@" + std::to_string(backend.drawCalls()));
        };
    };
    addTaggedQuad(renderer, 0, textures[0], 0);
    renderer.addCustom(2, mark("late"));
    renderer.addCustom(0, mark("begin"));
    addTaggedQuad(renderer, 0, textures[0], 1);
    renderer.addCustom(0, mark("end"));
    renderer.addCustom(-1, mark("first"));
    renderer.render(&backend, kViewport, kBlack);

    // The two quads could share a batch, but "begin" sits between them: the first is flushed
    // before it, giving 1, and the second before "end", giving 2. Nothing is drawn after that, so
    // "late" still sees 2.
    EXPECT_EQ(trace, (std::vector<std::string>{"first@0", "begin@1", "end@2", "late@2"}));
    EXPECT_EQ(renderer.queuedCommandCount(), 0u);
}

TEST(Renderer, ScissorChangesFlushAndReachTheBackend) {
    Textures textures(1);
    Renderer renderer;
    NullBackend backend;
    const Rect box(10, 20, 30, 40);
    std::vector<bool> enabledInside;
    addTaggedQuad(renderer, 0, textures[0], 0);
    // The callback runs inside render, so the locals captured by reference are still alive. It
    // records the scissor state before and after the change.
    renderer.addCustom(0, [&](Renderer& r) {
        enabledInside.push_back(r.isScissorEnabled());
        r.setScissorRect(box);
        enabledInside.push_back(r.isScissorEnabled());
    });
    addTaggedQuad(renderer, 0, textures[0], 1);
    renderer.addCustom(0, [&](Renderer& r) {
        EXPECT_EQ(r.getScissorRect(), box);
        r.disableScissor();
    });
    addTaggedQuad(renderer, 0, textures[0], 2);
    renderer.render(&backend, kViewport, kBlack);

    EXPECT_EQ(enabledInside, (std::vector<bool>{false, true}));
    const auto& calls = backend.frameDrawCalls();
    // The three quads share a texture and blend, so only the scissor changes split them, and just
    // the middle call carries the clip.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FALSE(calls[0].clip.has_value());
    EXPECT_EQ(calls[1].clip, box);
    EXPECT_FALSE(calls[2].clip.has_value());
    // One change sets the rect and one removes it; starting the frame with no clip does not count
    // as a change.
    EXPECT_EQ(backend.clipChanges(), 2);
    EXPECT_FALSE(renderer.isScissorEnabled());
}

TEST(Renderer, EachFrameStartsWithTheScissorDisabled) {
    Renderer renderer;
    NullBackend backend;
    renderer.addCustom(0, [](Renderer& r) { r.setScissorRect(Rect(0, 0, 5, 5)); });
    renderer.render(&backend, kViewport, kBlack);
    // The scissor left on by the callback outlasts the frame, so the reset checked below happens
    // when the next render begins, not when this one ends.
    EXPECT_TRUE(renderer.isScissorEnabled());
    EXPECT_TRUE(backend.currentClip().has_value());

    // Starts as true, so the check also fails if the callback never runs.
    bool enabledAtStart = true;
    renderer.addCustom(0, [&](Renderer& r) { enabledAtStart = r.isScissorEnabled(); });
    renderer.render(&backend, kViewport, kBlack);
    EXPECT_FALSE(enabledAtStart);
    EXPECT_FALSE(backend.currentClip().has_value());
}

TEST(Renderer, RenderWithoutBackendOnlyClearsTheQueue) {
    Textures textures(1);
    Renderer renderer;
    bool ran = false;
    addTaggedQuad(renderer, 0, textures[0], 0);
    renderer.addCustom(0, [&](Renderer&) { ran = true; });
    EXPECT_EQ(renderer.queuedCommandCount(), 2u);
    renderer.render(nullptr, kViewport, kBlack);

    EXPECT_FALSE(ran);
    EXPECT_EQ(renderer.queuedCommandCount(), 0u);
    NullBackend backend;
    // A second render, now with a backend, shows that the dropped commands don't come back. An
    // empty queue still counts as a frame, though it makes no draw calls.
    renderer.render(&backend, kViewport, kBlack);
    EXPECT_EQ(backend.drawCalls(), 0);
    EXPECT_EQ(backend.frames(), 1);
}

TEST(NullBackend, PassesViewportAndClearColourThrough) {
    Renderer renderer;
    NullBackend backend;
    const Viewport viewport{0.5f, 10, 20, 600, 400};
    const Color4B clear{1, 2, 3, 4};
    // Nothing is queued, so the viewport and clear colour must reach the backend even when there
    // is no geometry to draw.
    renderer.render(&backend, viewport, clear);
    EXPECT_EQ(backend.lastViewport().scale, 0.5f);
    EXPECT_EQ(backend.lastViewport().offsetY, 20);
    EXPECT_EQ(backend.lastClearColor(), clear);
}

} // namespace
} // namespace sw
