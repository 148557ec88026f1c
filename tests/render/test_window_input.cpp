// The window's events → the engine's pointer and keys: synthetic SDL events pushed into a real
// (offscreen) window's queue, and the scaling of window points to drawable pixels.

#include <SDL2/SDL.h>

#include "platform/sdl/event_input.h"
#include "tests/render/render_fixture.h"

namespace sk::test {
namespace {

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class WindowInput : public RenderTest {
  protected:
    // Pushes events into SDL's queue, lets the window turn them into input, runs a frame.
    void send(std::initializer_list<SDL_Event> events) {
        for (SDL_Event e : events) SDL_PushEvent(&e);
        window.pollEvents(engine());
        h.step(1);
    }
    const Input& input() { return engine().input; }
};

TEST_F(WindowInput, MouseBecomesThePointerWithItsEdges) {
    send({mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200)});
    EXPECT_TRUE(input().pointerPressed());
    EXPECT_TRUE(input().pointerHeld());
    EXPECT_EQ(input().pointerPosition(), vec2(100, 200));

    send({mouseMove(150, 260)});
    EXPECT_FALSE(input().pointerPressed());
    EXPECT_TRUE(input().pointerHeld());
    EXPECT_EQ(input().pointerPosition(), vec2(150, 260));

    send({mouseButton(SDL_MOUSEBUTTONUP, 160, 270)});
    EXPECT_TRUE(input().pointerReleased());
    EXPECT_FALSE(input().pointerHeld());
    EXPECT_EQ(input().pointerPosition(), vec2(160, 270));

    // Moving without a button held, other buttons, and mouse copies of touches change nothing.
    send({mouseMove(10, 10), mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT),
          mouseButton(SDL_MOUSEBUTTONDOWN, 7, 7, SDL_TOUCH_MOUSEID)});
    EXPECT_FALSE(input().pointerPressed());
    EXPECT_FALSE(input().pointerHeld());
    EXPECT_EQ(input().pointerPosition(), vec2(160, 270));
}

TEST_F(WindowInput, OneFingerIsThePointerInDrawablePixels) {
    send({finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)});
    EXPECT_TRUE(input().pointerPressed());
    EXPECT_EQ(input().pointerPosition(), vec2(270, 240));

    // A second finger, and the mouse while the finger is down, are ignored.
    send({finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f),
          mouseButton(SDL_MOUSEBUTTONDOWN, 3, 3), finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f)});
    EXPECT_FALSE(input().pointerPressed());
    EXPECT_TRUE(input().pointerHeld());
    EXPECT_EQ(input().pointerPosition(), vec2(135, 480));

    send({finger(SDL_FINGERUP, 8, 0.8f, 0.8f)});
    EXPECT_TRUE(input().pointerHeld()) << "the other finger lifting does not release";
    send({finger(SDL_FINGERUP, 7, 0.1f, 0.1f)});
    EXPECT_TRUE(input().pointerReleased());
    EXPECT_EQ(input().pointerPosition(), vec2(54, 96));
}

TEST_F(WindowInput, KeysQuitAndLostFocus) {
    send({key(SDLK_ESCAPE), key(SDLK_DELETE), key(SDLK_a)});
    EXPECT_TRUE(input().keyDown(Key::Escape));
    EXPECT_TRUE(input().backPressed());
    EXPECT_TRUE(input().keyDown(Key::Delete));
    send({key(SDLK_ESCAPE, true)});
    EXPECT_FALSE(input().keyDown(Key::Escape)) << "a held key's repeats are not presses";

    // Losing the focus in the middle of a press ends it there.
    send({mouseButton(SDL_MOUSEBUTTONDOWN, 40, 50)});
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    send({focus});
    EXPECT_TRUE(input().pointerReleased());
    EXPECT_EQ(input().pointerPosition(), vec2(40, 50));

    EXPECT_FALSE(engine().app.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    send({quit});
    EXPECT_TRUE(engine().app.quitRequested());
}

// SDL's text input (an input method's window, text events) is on only while a text field asks
// for the keyboard, from the frame that asked, and goes in the first frame the field is not
// shown.
TEST_F(WindowInput, TextInputIsOnOnlyWhileAFieldAsks) {
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field asked yet";
    const TextFieldAsk field{.position = {100, 200}, .size = {300, 60}, .text = "Ada"};
    for (int frame = 0; frame < 2; ++frame) {
        h.step(1);
        engine().input.askTextField(field);  // as a shown field does in its frame
        window.syncTextField(engine());
        EXPECT_TRUE(SDL_IsTextInputActive());
        EXPECT_TRUE(window.textFieldOpen());
    }
    h.step(1);  // the field was not shown in this frame
    window.syncTextField(engine());
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_FALSE(window.textFieldOpen());
}

TEST(EventInputScaling, HighDpiWindowPointsBecomeDrawablePixels) {
    Harness h;
    EventInput in;
    in.setSizes({540, 960}, {1080, 1920});  // a 2x display
    in.apply(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), h.engine);
    h.step(1);
    EXPECT_EQ(h.engine.input.pointerPosition(), vec2(200, 400));
    in.apply(mouseButton(SDL_MOUSEBUTTONUP, 100, 200), h.engine);
    in.apply(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), h.engine);
    h.step(1);
    h.step(1);
    EXPECT_EQ(h.engine.input.pointerPosition(), vec2(540, 960));
    EXPECT_EQ(in.apply(key(SDLK_F11), h.engine), EventInput::Action::ToggleFullscreen);
}

// The start-up hook: called once SDL's video runs and before the GL context exists (work
// started there overlaps the driver's loading), and never when the video cannot start.
TEST(WindowOpen, TheVideoStartedHookRunsOnceBetweenVideoAndContext) {
    struct Case {
        const char* driver;
        bool opens;
    };
    for (const Case c : {Case{"offscreen", true}, Case{"no-such-video-driver", false}}) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_VIDEODRIVER", c.driver, 1);
        Log log;
        log.setEcho(false);
        Window window;
        int calls = 0;
        bool videoRan = false, contextYet = true;
        const bool opened = window.open({.vsync = false, .visible = false}, log, nullptr, [&] {
            ++calls;
            videoRan = SDL_WasInit(SDL_INIT_VIDEO) != 0;
            contextYet = SDL_GL_GetCurrentContext() != nullptr;
        });
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(calls, c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_TRUE(videoRan);
            EXPECT_FALSE(contextYet);
            EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
        } else {
            EXPECT_FALSE(log.entries().empty());
        }
        window.close();
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

}  // namespace
}  // namespace sk::test
