#pragma once

#include "base/Geometry.h"
#include "core/InputEvent.h"
#include "support/LiveObjects.h"

#include <gtest/gtest.h>

namespace sw {
class Director;
class Scene;
} // namespace sw

namespace sw::test {

// A headless engine for one test: the process reset before and after it (resetFramework: no
// scenes, schedules, actions, listeners, pooled objects, cached textures, services or hooks
// left from earlier tests), the texture cache in deterministic mode (a load completes on the
// next frame), a frame and design resolution of 1366 × 768 unless a derived fixture changes
// `_frameSize` and `_designSize` in its constructor, and an empty scene running. Input is
// delivered at once, in design coordinates. A fixture that sets `_checkLeaks` in its
// constructor fails a test that leaves engine objects alive.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The reset run before and after each test; a fixture of a higher layer resets that layer.
    virtual void resetProcess();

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
    bool _checkLeaks = false;

private:
    LiveObjects _live;
};

} // namespace sw::test
