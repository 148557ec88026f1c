// WAV files: 16-bit PCM, mono or stereo, written and read in memory.
//
// Only the "fmt " and "data" chunks matter; other chunks are skipped. Used by the sound generator
// (writing the game's clips), the clip loader and the SDL2_mixer backend (which hands a clip to
// the mixer as an in-memory WAV, so that the mixer converts it to the device's format).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sk::wav {

// ---- Types ----------------------------------------------------------------------------------

struct Pcm {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved by channel
};

// ---- Functions ------------------------------------------------------------------------------

// The bytes of a WAV file holding `count` samples (interleaved when channels is 2).
std::vector<uint8_t> encode(const int16_t* samples, size_t count, int sampleRate, int channels);
// Reads 16-bit PCM WAV bytes; false with a reason when they are anything else.
bool decode(const uint8_t* data, size_t size, Pcm& out, std::string& error);
// Writes / reads a WAV file; false (with a reason for reading) on failure.
bool writeFile(const std::string& path, const std::vector<int16_t>& samples, int sampleRate,
               int channels);
bool readFile(const std::string& path, Pcm& out, std::string& error);

}  // namespace sk::wav
