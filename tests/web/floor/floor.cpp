// The floor of the browser measurements: an SDL2 window with a WebGL 2 context that clears the
// screen each frame and does nothing else, built with the same emscripten and prefix as the
// game (tests/web/floor/build.sh). Its first frame and frame rate are the least a page of this
// kind can do on the same machine and line.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengles2.h>
#include <emscripten.h>

#include <cstdio>

static SDL_Window* window = nullptr;
static int frames = 0;

static void frame() {
    ++frames;
    glClearColor(0.1f, 0.44f, 0.84f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    EM_ASM(
        {
            window.skarvel.frames = $0;
            if ($0 == = 1) window.skarvel.firstFrameMs = performance.now();
        },
        frames);
}

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    int w = EM_ASM_INT({ return Math.round(innerWidth * devicePixelRatio); });
    int h = EM_ASM_INT({ return Math.round(innerHeight * devicePixelRatio); });
    window = SDL_CreateWindow("floor", 0, 0, w, h, SDL_WINDOW_OPENGL);
    if (!window || !SDL_GL_CreateContext(window)) {
        std::printf("floor: %s\n", SDL_GetError());
        return 1;
    }
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
