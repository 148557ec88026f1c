// Clips: loading the generated sounds by resource path, missing clips, and the WAV codec.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/audio.h"
#include "platform/audio/synth.h"
#include "platform/audio/wav.h"
#include "platform/core/harness.h"

namespace sk {
namespace {

// Rendering every name again at test time ties the built sound files to the current recipes: a
// recipe changed without regenerating its clip fails the sample comparison.
TEST(AudioClips, EveryClipOfTheCatalogueLoadsByItsResourcePath) {
    Harness h;
    h.engine.log.setEcho(false);
    for (const std::string& name : synth::clipNames()) {
        const std::string path = "sounds/" + name;
        AudioClipRef clip = loadAudioClip(h.engine, path);
        ASSERT_NE(clip, nullptr) << path << " was not generated at build time";
        EXPECT_EQ(clip->name, path);
        EXPECT_EQ(clip->sampleRate, 44100) << path;
        EXPECT_EQ(clip->channels, 1) << path;
        EXPECT_EQ(clip->samples, synth::render(name)) << path << " is not what the recipe makes";
        // Compares pointers, not contents: the second request must return the very same clip
        // object.
        EXPECT_EQ(loadAudioClip(h.engine, path), clip) << "loaded once and shared";
    }
    EXPECT_TRUE(h.engine.log.entries().empty());
}

// A failed lookup must not be remembered silently: two requests give two nulls and two error
// lines.
TEST(AudioClips, AMissingClipIsNullAndReportedEachTimeItIsAskedFor) {
    Harness h;
    h.engine.log.setEcho(false);
    EXPECT_EQ(loadAudioClip(h.engine, "sounds/trumpet"), nullptr);
    EXPECT_EQ(loadAudioClip(h.engine, "sounds/trumpet"), nullptr);
    size_t lines = 0;
    for (const LogEntry& e : h.engine.log.entries())
        if (e.level == LogLevel::Error && e.text.starts_with("audio: no clip \"sounds/trumpet\""))
            ++lines;
    EXPECT_EQ(lines, 2u);
    h.step(2);  // and the game goes on
}

TEST(AudioClips, ClipsMadeInCodeAndAnotherAssetFolder) {
    Harness h;
    h.engine.log.setEcho(false);
    auto made = std::make_shared<AudioClip>();
    made->samples.assign(100, 0);
    // The key is the full resource path, "sounds/" included, the same string that loadAudioClip is
    // given.
    AudioSystem::of(h.engine).addClip("sounds/beep", made);
    EXPECT_EQ(loadAudioClip(h.engine, "sounds/beep"), made);

    const std::string dir = testing::TempDir() + "sk_audio_assets";
    std::filesystem::create_directories(dir + "/sounds");
    // Samples are interleaved, so four values on two channels make two frames, (1, -1) and (2,
    // -2), lasting 2 / 22050 s.
    ASSERT_TRUE(wav::writeFile(dir + "/sounds/two.wav", {1, -1, 2, -2}, 22050, 2));
    AudioSystem::of(h.engine).setAssetDirectory(dir);
    AudioClipRef two = loadAudioClip(h.engine, "sounds/two");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->channels, 2);
    EXPECT_EQ(two->frames(), 2u);
    EXPECT_DOUBLE_EQ(two->duration(), 2.0 / 22050);
}

// ---- WAV ------------------------------------------------------------------------------------

std::vector<uint8_t> header(const char* riff, uint16_t format, uint16_t bits) {
    std::vector<int16_t> one = {7};
    std::vector<uint8_t> b = wav::encode(one.data(), one.size(), 44100, 1);
    std::memcpy(b.data(), riff, 4);
    // Bytes 20 and 34 are the low bytes of the little-endian format tag and bits per sample. Their
    // high bytes stay as encoded, so only values up to 255 can be set here.
    b[20] = uint8_t(format);
    b[34] = uint8_t(bits);
    return b;
}

TEST(Wav, RoundTripAndSkippedChunks) {
    const std::vector<int16_t> samples = {0, 32767, -32768, 12, -12, 5};
    std::vector<uint8_t> b = wav::encode(samples.data(), samples.size(), 22050, 2);
    wav::Pcm pcm;
    std::string error;
    ASSERT_TRUE(wav::decode(b.data(), b.size(), pcm, error)) << error;
    EXPECT_EQ(pcm.samples, samples);
    EXPECT_EQ(pcm.sampleRate, 22050);
    EXPECT_EQ(pcm.channels, 2);

    // A chunk of odd length before the data is padded to an even length and skipped.
    const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the data chunk starts: 12 bytes of RIFF header plus 24 of format chunk.
    // The inserted chunk declares 3 bytes but takes up 4, so a reader that advanced by 3 would
    // miss the "data" tag by one byte.
    b.insert(b.begin() + 36, std::begin(list), std::end(list));
    ASSERT_TRUE(wav::decode(b.data(), b.size(), pcm, error)) << error;
    // The same pcm is decoded into twice, so this also fails if decode appends to old samples.
    EXPECT_EQ(pcm.samples, samples);
}

TEST(Wav, RejectsWhatIsNot16BitPcm) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> noData = header("RIFF", 1, 16);
    // Cuts just before the data chunk, leaving the RIFF header and format chunk intact.
    noData.resize(36);
    const Case cases[] = {
        {"empty", {}},
        {"not RIFF", header("RIFX", 1, 16)},
        {"8-bit", header("RIFF", 1, 8)},
        {"float", header("RIFF", 3, 16)},
        {"no data chunk", noData},
    };
    for (const Case& c : cases) {
        wav::Pcm pcm;
        std::string error;
        // For the empty case data() may be null, so the size has to be checked before any byte is
        // read.
        EXPECT_FALSE(wav::decode(c.bytes.data(), c.bytes.size(), pcm, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
}  // namespace sk
