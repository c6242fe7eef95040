/*
 * Feeds made-up SDL events to a windowed backend and checks the input events that come out, then
 * the frame size, screenshots and creation. The fixture opens a 400 by 300 window and empties
 * SDL's queue; poll() pushes a list of events and has the backend translate them through the
 * fixture's viewport. SDL's event queue and hints belong to the whole process, so tests have to
 * leave them as they found them. The last two tests use no fixture, because they create backends
 * with a video driver that does not exist.
 */
#include "engine/render/integration/PixelProbe.h"

#include "render/Renderer.h"
#include "render/sdl/SdlBackend.h"
#include "support/LogCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// These run against SDL's dummy video driver (set for every suite by the test build).
namespace sw {
namespace {

using Type = InputEvent::Type;

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SdlBackend::Options options;
        options.width = 400;
        options.height = 300;
        options.title = "test";
        backend = SdlBackend::create(options);
        ASSERT_NE(backend, nullptr);
        // Opening the window can queue events of its own. Without the flush they would turn up in
        // the first poll and upset the exact counts.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Positions are window pixels with y down, as SDL reports them. The fields that are not set
    // stay zero.
    static SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event windowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }

    // The list is taken by value because SDL_PushEvent() wants a pointer to a non-const event. SDL
    // copies the event into its queue, so the list may go when this returns.
    InputQueue poll(std::vector<SDL_Event> events) {
        for (SDL_Event& e : events) {
            SDL_PushEvent(&e);
        }
        InputQueue out;
        backend->pollEvents(out, viewport);
        return out;
    }

    std::unique_ptr<SdlBackend> backend;
    // Design 800 x 500 shown at half size with 25-pixel bars at top and bottom.
    Viewport viewport{0.5f, 0, 25, 400, 300};
};

TEST_F(SdlWindow, FrameSizeIsTheDrawableSize) {
    EXPECT_FALSE(backend->isOffscreen());
    EXPECT_EQ(backend->getFrameSize(), Size(400, 300));
}

// Six events give three touches: motion counts only while the left button is down, and the right
// button neither starts a touch nor disturbs the drag.
TEST_F(SdlWindow, LeftButtonDragBecomesTouchZeroInDesignPoints) {
    InputQueue events = poll({
        mouseMotion(5, 5), // not pressed: no touch
        mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 275),
        mouseMotion(200, 150),
        mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10),
        mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 25),
        mouseMotion(1, 1),
    });
    struct Expected {
        Type type;
        Point location;
    } expected[] = {
        {Type::TouchBegan, {200, 0}},
        {Type::TouchMoved, {400, 250}},
        {Type::TouchEnded, {600, 500}},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].touchId, 0) << i;
        EXPECT_EQ(events[i].location, expected[i].location) << i;
    }
}

// The cancel ends the touch, so the button release that follows adds nothing: two events come out,
// not three.
TEST_F(SdlWindow, FocusLossCancelsAHeldTouch) {
    InputQueue events = poll({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100),
                              windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                              mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 100)});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, Type::TouchCancelled);
}

// Seven events give five. Escape and Backspace both become Back, the repeat and the unmapped key
// are dropped, and a release is reported even without a press before it.
TEST_F(SdlWindow, KeysMapToKeyCodesAndRepeatsAreDropped) {
    InputQueue events = poll({
        key(SDL_KEYDOWN, SDLK_ESCAPE),
        key(SDL_KEYDOWN, SDLK_ESCAPE, true),
        key(SDL_KEYUP, SDLK_ESCAPE),
        key(SDL_KEYDOWN, SDLK_BACKSPACE),
        key(SDL_KEYDOWN, SDLK_z), // not a key the game listens for
        key(SDL_KEYDOWN, SDLK_RETURN),
        key(SDL_KEYUP, SDLK_p),
    });
    struct Expected {
        Type type;
        KeyCode key;
    } expected[] = {
        {Type::KeyPressed, KeyCode::Back}, {Type::KeyReleased, KeyCode::Back},
        {Type::KeyPressed, KeyCode::Back}, {Type::KeyPressed, KeyCode::Enter},
        {Type::KeyReleased, KeyCode::P},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].key, expected[i].key) << i;
    }
}

TEST_F(SdlWindow, WheelStepsArriveAtThePointer) {
    SDL_Event up{}, flipped{};
    up.type = flipped.type = SDL_MOUSEWHEEL;
    up.wheel.y = 2;
    up.wheel.preciseY = 2;
    up.wheel.mouseX = 100;
    up.wheel.mouseY = 275;
    // The copy is taken after the wheel fields are filled in, so the two events differ only in
    // direction.
    flipped = up;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    InputQueue events = poll({up, flipped});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Type::Wheel);
    EXPECT_EQ(events[0].wheelSteps, 2);
    EXPECT_EQ(events[0].location, Point(200, 0));
    // SDL marks a reversed wheel instead of changing the sign of y, so the backend has to negate
    // it: 2 becomes -2.
    EXPECT_EQ(events[1].wheelSteps, -2);
}

TEST_F(SdlWindow, CloseAndQuitGiveOneQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const SDL_Event close = windowEvent(SDL_WINDOWEVENT_CLOSE);
    // Closing a window can bring both events in one poll, in either order. The second round uses
    // the same backend and must report a quit again, so the merging holds for one poll, not for
    // good.
    for (const auto& order : {std::vector<SDL_Event>{close, quit}, std::vector<SDL_Event>{quit, close}}) {
        InputQueue events = poll(order);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, Type::Quit);
    }
}

TEST_F(SdlWindow, ResizeUpdatesTheFrameSize) {
    SDL_SetWindowSize(backend->getWindow(), 640, 360);
    // Nothing is pushed here; the poll lets the backend take in whatever SDL queued for the new
    // size.
    poll({});
    EXPECT_EQ(backend->getFrameSize(), Size(640, 360));
}

TEST_F(SdlWindow, ScreenshotReadsTheFrameOnlyBeforePresent) {
    Renderer renderer;
    renderer.render(backend.get(), viewport, {200, 0, 0, 255});
    Image image = backend->capturePixels();
    ASSERT_EQ(image.width, 400);
    EXPECT_TRUE(test::rgbNear(test::pixelAt(image, 200, 150), {200, 0, 0, 255}));
    // Row 10 lies in the 25-pixel bar at the top, which stays black: the clear colour fills only
    // the picture's area.
    EXPECT_TRUE(test::rgbNear(test::pixelAt(image, 200, 10), {0, 0, 0, 255}));

    backend->present();
    // The capture begins after present(), so the line found below comes from the second
    // screenshot.
    test::LogCapture log;
    EXPECT_TRUE(backend->capturePixels().empty());
    EXPECT_TRUE(log.contains("already presented"));
}

TEST(SdlBackendCreate, WindowWithoutVideoDriverGivesNullWithALogLine) {
    // The override priority is needed because SDL otherwise lets the driver named in the
    // environment win over a hint.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    test::LogCapture log;
    SdlBackend::Options options;
    EXPECT_EQ(SdlBackend::create(options), nullptr);
    EXPECT_TRUE(log.contains("no video driver"));
    // Puts the environment's driver back in force. Left set, the hint would make windows opened
    // later in this process fail.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

TEST(SdlBackendCreate, OffscreenNeedsNoVideoDriver) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    SdlBackend::Options options;
    options.offscreen = true;
    auto backend = SdlBackend::create(options);
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(backend->isOffscreen());
    // No size was given, so this also pins the default of 1366 by 768.
    EXPECT_EQ(backend->getFrameSize(), Size(1366, 768));
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

} // namespace
} // namespace sw
