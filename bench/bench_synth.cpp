// The synthesiser's cost: rendering each game's music (a minute of 44.1 kHz mono) and an effect,
// as a build does, or a device that makes the music at run time instead of downloading it.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio/synth.h"

namespace {

void renderClip(benchmark::State& state, const std::string& name) {
    size_t samples = 0;
    for (auto _ : state) {
        const auto s = sk::synth::render(name);
        samples = s.size();
        benchmark::DoNotOptimize(s.data());
    }
    state.counters["seconds_of_audio"] = double(samples) / 44100.0;
    state.counters["wav_bytes"] = double(44 + samples * 2);
}

void BM_RenderRunnerMusic(benchmark::State& state) {
    renderClip(state, "music");
}
void BM_RenderDuelMusic(benchmark::State& state) {
    renderClip(state, "duel_music");
}
void BM_RenderLandingSound(benchmark::State& state) {
    renderClip(state, "land");
}

}  // namespace

BENCHMARK(BM_RenderRunnerMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDuelMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLandingSound)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
