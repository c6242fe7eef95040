#pragma once

#include "base/Geometry.h"
#include "core/InputEvent.h"

#include <gtest/gtest.h>

namespace sw {
class Director;
class Scene;
} // namespace sw

namespace sw::test {

// A headless engine for one test: a clean director (no scenes, schedules, actions,
// listeners or pooled objects left from earlier tests), the texture cache emptied and in
// deterministic mode (a load completes on the next frame), the file utilities reset, a frame
// and design resolution of 1366 × 768 unless a derived fixture changes `_frameSize` and
// `_designSize` in its constructor, and an empty scene running. Input is delivered at
// once, in design coordinates.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Director* director() const;
    Scene* runningScene() const;

    // Changes frame and design size together; the running scene takes the new size.
    void setDesign(float width, float height);

    void step(int frames = 1, float dt = 1.f / 60);
    void touchDown(const Point& location, int id = 0);
    void touchMove(const Point& location, int id = 0);
    void touchUp(const Point& location, int id = 0);
    void tap(const Point& location, int id = 0);
    // Press and release.
    void key(KeyCode code);

    Size _frameSize{1366, 768};
    Size _designSize{1366, 768};
};

} // namespace sw::test
