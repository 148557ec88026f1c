// The floor of frame pacing: a bare window that only sleeps. A 540x960 SDL2 window with an
// OpenGL ES 3.0 context, cleared and swapped 60 times a second, the wait between frames slept
// (std::this_thread::sleep_until the next frame's turn, nothing spun). Prints what the app's
// window report prints about its presents, for `seconds` (the first argument, 20 by default):
// the gaps between presents (p50, p99), the share of gaps over 20 ms, and the process's CPU
// time per frame. scripts/measure.sh runs it beside the games, in the same display.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 20.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "pacing_floor: no video (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window =
        SDL_CreateWindow("pacing floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "pacing_floor: no GLES 3.0 window (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);  // as the game's window under Xvfb: no vsync to wait on
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1000000000 / 60);
    std::vector<double> gaps;
    Clock::time_point next = Clock::now(), last{};
    const Clock::time_point end =
        next + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const double cpuStart = processCpuSeconds();
    size_t frames = 0;
    while (Clock::now() < end) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glViewport(0, 0, 540, 960);
        glClearColor(0.2f, 0.4f, 0.6f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        std::this_thread::sleep_until(next);
        SDL_GL_SwapWindow(window);
        const Clock::time_point now = Clock::now();
        if (frames++ > 0)
            gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        next += period;
        if (now > next + period) next = now;  // a turn missed by a period starts the grid again
    }
    const double cpu = processCpuSeconds() - cpuStart;
    const double over =
        gaps.empty()
            ? 0
            : 100.0 *
                  double(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 20; })) /
                  double(gaps.size());
    std::printf(
        "{\"frames\":%zu,\"present_ms_p50\":%.6f,\"present_ms_p99\":%.6f,"
        "\"presents_over_20ms_pct\":%.6f,\"process_cpu_ms_per_frame\":%.6f}\n",
        frames, percentile(gaps, 50), percentile(gaps, 99), over,
        frames ? cpu * 1000.0 / double(frames) : 0.0);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
