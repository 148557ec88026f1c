// WAV encoding and decoding (16-bit PCM).

// ---- Includes -------------------------------------------------------------------------------
#include <cstdio>
#include <cstring>

#include "platform/audio/wav.h"

namespace sk::wav {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Turns 16-bit samples into WAV bytes and back, in memory or through a file. The put helpers
// append to a growing vector and the get helpers read from a raw pointer, both lowest byte first
// whatever the machine's own byte order. The file functions only move bytes and leave the format
// to encode and decode. The get helpers check no bounds, so decode has to prove the bytes are
// there before calling them.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void putTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// Each byte is widened before its shift: a plain p[3] << 24 would be done in signed int and could
// reach the sign bit.
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::vector<uint8_t> encode(const int16_t* samples, size_t count, int sampleRate, int channels) {
    // `count` is samples over all channels, not frames: two stereo frames are count 4, so 8 data
    // bytes.
    const uint32_t dataBytes = uint32_t(count * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // The size leaves out the tag and itself: the 44 header bytes less 8, plus the data.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, uint16_t(channels));
    put32(b, uint32_t(sampleRate));
    put32(b, uint32_t(sampleRate * channels * 2));  // bytes per second
    put16(b, uint16_t(channels * 2));               // bytes per frame
    put16(b, 16);                                   // bits per sample
    putTag(b, "data");
    put32(b, dataBytes);
    for (size_t i = 0; i < count; ++i) put16(b, uint16_t(samples[i]));
    return b;
}

bool decode(const uint8_t* data, size_t size, Pcm& out, std::string& error) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t pos = 12;
    // A whole chunk header must fit, which also keeps `avail` below from wrapping under zero.
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        const uint32_t len = get32(chunk + 4);
        const uint8_t* body = chunk + 8;
        const size_t avail = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16 || avail < 16) {
                error = "short format chunk";
                return false;
            }
            const uint16_t format = get16(body);
            // Written before the checks, so `out` may be changed even when decode fails.
            out.channels = get16(body + 2);
            out.sampleRate = int(get32(body + 4));
            const uint16_t bits = get16(body + 14);
            if (format != 1 || bits != 16 || out.channels < 1 || out.channels > 2 ||
                out.sampleRate <= 0) {
                error = "not 16-bit PCM mono or stereo";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data before the format chunk";
                return false;
            }
            // A length that runs past the end is cut to the bytes present; an odd last byte is
            // dropped by the halving.
            const size_t bytes = len < avail ? len : avail;
            out.samples.resize(bytes / 2);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = int16_t(get16(body + 2 * i));
            return true;
        }
        // With len 5 the step is 8 + 5 + 1 = 14.
        pos += 8 + size_t(len) + (len & 1);  // chunks are padded to an even length
    }
    error = "no data chunk";
    return false;
}

bool writeFile(const std::string& path, const std::vector<int16_t>& samples, int sampleRate,
               int channels) {
    const std::vector<uint8_t> bytes = encode(samples.data(), samples.size(), sampleRate, channels);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that it happens even after a short write; it also flushes, so it can
    // fail itself.
    return std::fclose(f) == 0 && ok;
}

bool readFile(const std::string& path, Pcm& out, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "no such file";
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    // An empty file is turned down by decode's size check before its data pointer is read.
    return decode(bytes.data(), bytes.size(), out, error);
}

}  // namespace sk::wav
