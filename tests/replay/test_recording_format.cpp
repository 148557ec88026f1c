// The recording file format: what is written reads back the same, and a file that is
// truncated, damaged, hand-edited, of another format or with absurd lengths is refused with one
// line, never read past its end.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "replay/recording.h"

namespace sk {
namespace {

using replay::InputEvent;
using replay::Recording;

// Only the fields shared by pointer events are filled here; a Key or Screen event is made with
// zero coordinates and its caller then sets key, or width and height, before adding it.
InputEvent event(uint64_t frame, InputEvent::Kind kind, int32_t x = 0, int32_t y = 0) {
    InputEvent e;
    e.frame = frame;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

// A small recording with every kind of entry: both kinds of duration, steady and unsteady
// moves, several events in a frame, a key, a resize, stored ints and texts.
Recording sample() {
    Recording r;
    r.simulationVersion = 7;
    r.scene = "gameMission";
    r.seed = 123456789012345ull;
    r.fps = 60;
    r.window = true;
    r.autoplay = true;
    r.autoplayMiss = 5;
    r.screenWidth = 1080;
    r.screenHeight = 2340;
    r.startTicks = 638400000000000000ull;
    r.settings = "[app]\nproduct_name = Skarvel\n";
    // The flag tells a text from an int. A negative int and a name with a two-byte UTF-8 letter
    // make the sign and a length counted in bytes matter.
    r.store = {{"coinsAmount", false, -40, ""},
               {"name", true, 0, "Päivi"},
               {"totalTiles", false, 300, ""}};
    // The three stretches add up to 100 + 50 + 90 = 240 frames. The checkpoints and the last event
    // below depend on that sum, so a change here means changing them too.
    for (int i = 0; i < 100; ++i) r.frames.push_back(1.0 / 60);
    // Whole microseconds, from 16000 to 16222 in a cycle of seven, so neighbouring frames always
    // differ and cannot share one duration as the 1/60 stretches can.
    for (int i = 0; i < 50; ++i) r.frames.push_back(double(16000 + 37 * (i % 7)) / 1e6);
    for (int i = 0; i < 90; ++i) r.frames.push_back(1.0 / 60);
    r.events.push_back(event(0, InputEvent::Kind::Press, 4320, 12000));
    // The x step goes 41, 41, 38 over and over and y falls by 1 each frame: nearly constant speed,
    // with a little jitter that has to survive the compact form of a move.
    for (int f = 1; f < 60; ++f)
        r.events.push_back(
            event(uint64_t(f), InputEvent::Kind::Move, 4320 + 40 * f + (f % 3), 12000 - f));
    // A jump far off the screen, right after small steps, needs a large signed difference. The
    // release shares frame 60 with it, so the order of events within a frame must be kept as well.
    r.events.push_back(event(60, InputEvent::Kind::Move, -900000, 3));
    r.events.push_back(event(60, InputEvent::Kind::Release, -900000, 3));
    InputEvent key = event(61, InputEvent::Kind::Key);
    key.key = 1;
    r.events.push_back(key);
    InputEvent screen = event(120, InputEvent::Kind::Screen);
    screen.width = 1280;
    screen.height = 720;
    r.events.push_back(screen);
    r.events.push_back(event(120, InputEvent::Kind::Press, 100, 200));
    // Frame 239 is the last of the 240, the highest frame an event may name.
    r.events.push_back(event(239, InputEvent::Kind::Release, 100, 200));
    r.watchFrom = 100;
    r.checkpointInterval = 60;
    // One checkpoint for each full 60 frames: 240 / 60 = 4. The second has all 32 bits set, so a
    // digest cut short or sign-extended would show.
    r.checkpoints = {1, 0xFFFFFFFFu, 3, 4};
    r.final.tiles = 12;
    r.final.coins = -3;
    r.final.best = 300;
    r.final.positions = {{"Player", 1.5f, -2.f, 0.25f}, {"enemy_1", 3.f, 4.f, 5.f}};
    r.final.digest = 0x0123456789abcdefull;
    return r;
}

TEST(RecordingFormat, WhatIsWrittenReadsBackTheSame) {
    const Recording r = sample();
    const std::vector<uint8_t> bytes = replay::encodeRecording(r);
    const replay::ParseResult p = replay::parseRecording(bytes);
    // Stops the test on a refusal, since the line after dereferences the optional.
    ASSERT_TRUE(p.recording) << p.error;
    const Recording& back = *p.recording;
    EXPECT_EQ(back.simulationVersion, r.simulationVersion);
    EXPECT_EQ(back.scene, r.scene);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.window, r.window);
    EXPECT_EQ(back.autoplay, r.autoplay);
    EXPECT_EQ(back.autoplayMiss, r.autoplayMiss);
    EXPECT_EQ(back.screenHeight, r.screenHeight);
    EXPECT_EQ(back.startTicks, r.startTicks);
    EXPECT_EQ(back.settings, r.settings);
    EXPECT_EQ(back.store, r.store);
    ASSERT_EQ(back.frames.size(), r.frames.size());
    // Durations are compared exactly, not within a tolerance: a replay steps by these doubles, and
    // a rounding difference could lead it to another state.
    for (size_t i = 0; i < r.frames.size(); ++i) EXPECT_EQ(back.frames[i], r.frames[i]) << i;
    EXPECT_EQ(back.events, r.events);
    EXPECT_EQ(back.watchFrom, r.watchFrom);
    EXPECT_EQ(back.checkpoints, r.checkpoints);
    EXPECT_EQ(back.final, r.final);
    // Steady moves take one byte a frame: the 59 frames of the drag fit in well under 2 bytes each.
    Recording still = r;
    // Indexes 1 to 59 are the moves of the drag; the press before them and the jump at frame 60
    // stay. The frame list is untouched, so the difference in size is what the moves add.
    still.events.erase(still.events.begin() + 1, still.events.begin() + 60);
    EXPECT_LT(bytes.size() - replay::encodeRecording(still).size(), 2u * 59);
}

// Uses EXPECT rather than ASSERT, so a failing case is reported with its label in `what` and the
// sweeps below carry on with the next one.
void expectOneLineRefusal(const replay::ParseResult& p, const std::string& what) {
    EXPECT_FALSE(p.recording) << what;
    EXPECT_FALSE(p.error.empty()) << what;
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << what << ": " << p.error;
}

TEST(RecordingFormat, ATruncatedFileIsRefusedAtEveryByte) {
    const std::vector<uint8_t> bytes = replay::encodeRecording(sample());
    // Starts from an empty file and stops one byte short of the whole. Each cut must be reported
    // as truncated, also inside the head or the checksum, so the parser has to notice missing
    // bytes before it complains of a bad checksum.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
        const replay::ParseResult p = replay::parseRecording(cut);
        expectOneLineRefusal(p, std::to_string(n) + " bytes");
        EXPECT_NE(p.error.find("truncated"), std::string::npos) << n << ": " << p.error;
    }
}

TEST(RecordingFormat, EveryFlippedBitIsRefused) {
    const std::vector<uint8_t> bytes = replay::encodeRecording(sample());
    for (size_t i = 0; i < bytes.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> bad = bytes;
            bad[i] ^= uint8_t(1 << bit);
            // No particular word is expected, because the reason depends on where the bit lies:
            // the signature, the version, the length, the body or the checksum itself. A CRC-32
            // catches any single flipped bit in the data it covers.
            expectOneLineRefusal(replay::parseRecording(bad),
                                 "byte " + std::to_string(i) + " bit " + std::to_string(bit));
        }
}

// ---- Hand-made files: a body as docs/recording.md lays it out, with a good checksum -------

struct Body {
    // The bytes gathered so far. The writers below append to them and return the body itself, so
    // calls chain in the order the fields lie in the file.
    std::vector<uint8_t> b;
    // Seven bits a byte, lowest first, with the top bit set on each byte but the last. 300 becomes
    // 0xAC 0x02, and 0 still takes one byte.
    Body& varint(uint64_t v) {
        while (v >= 0x80) {
            b.push_back(uint8_t(v) | 0x80);
            v >>= 7;
        }
        b.push_back(uint8_t(v));
        return *this;
    }
    // Writes the float's bit pattern lowest byte first by shifting, so the result does not depend
    // on the byte order of the machine running the test.
    Body& f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(u >> (8 * i)));
        return *this;
    }
    // The length counts bytes, and no terminator follows.
    Body& text(std::string_view s) {
        varint(s.size());
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Adds no length of its own; a caller that needs one writes it first, as whole() does for its
    // stream.
    Body& raw(std::initializer_list<uint8_t> bytes) {
        b.insert(b.end(), bytes);
        return *this;
    }
};

// Puts the signature, version and body length before the body and the checksum after it. Passing
// `length` states a false size under a matching checksum, so a refusal must come from the length
// and not from the checksum.
std::vector<uint8_t> file(const Body& body, uint16_t format = 1,
                          std::optional<uint32_t> length = {}) {
    std::vector<uint8_t> f = {'S', 'K', 'R', 'V', uint8_t(format), uint8_t(format >> 8)};
    const uint32_t n = length.value_or(uint32_t(body.b.size()));
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(n >> (8 * i)));
    f.insert(f.end(), body.b.begin(), body.b.end());
    // Taken before its own four bytes are appended, and over the head as well as the body.
    const uint32_t crc = replay::crc32(f);
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(crc >> (8 * i)));
    return f;
}

// The head of a body up to the frame count (simulation 1, scene "0", seed 1, 60 fps, no flags,
// 1080x1920, clock 0, no settings, `values` stored values claimed with none given).
Body head(uint64_t values = 0) {
    Body b;
    b.varint(1).text("0").varint(1).varint(60).varint(0).varint(0).f32(1080).f32(1920).varint(0);
    b.text("").varint(values);
    return b;
}

// A whole body: `frames` frames, the stream given, no watch offset, checkpoints every 60.
Body whole(uint64_t frames, std::initializer_list<uint8_t> stream, uint64_t checkpoints = 0) {
    // `frames` and `checkpoints` are written as claimed, without being checked against the stream;
    // the refusal tests use this to make counts that disagree.
    Body b = head();
    b.varint(frames).varint(stream.size()).raw(stream).varint(0).varint(60).varint(checkpoints);
    // Each checkpoint is four bytes, here a digest of zero.
    for (uint64_t i = 0; i < checkpoints; ++i) b.raw({0, 0, 0, 0});
    b.varint(0).varint(0).varint(0).varint(0).raw({0, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

TEST(RecordingFormat, AHandMadeFileAsTheDocumentLaysItOutReads) {
    // 120 frames at 60 fps: two runs of 60 frames; a press, then a steady move and a frame.
    const replay::ParseResult p =
        replay::parseRecording(file(whole(121, {0x40, 60, 0x3B, 0x3B, 0x50, 2, 4, 0xC0}, 2)));
    // 121 frames at an interval of 60 make two checkpoints, for frames 59 and 119; the frame left
    // over adds none, which is why whole() is given 2.
    ASSERT_TRUE(p.recording) << p.error;
    EXPECT_EQ(p.recording->frames.size(), 121u);
    EXPECT_EQ(p.recording->frames[0], 1.0 / 60);
    ASSERT_EQ(p.recording->events.size(), 2u);
    // Frames count from 0, so after two runs of 60 the press falls in frame 120, the last one.
    EXPECT_EQ(p.recording->events[0].frame, 120u);
    EXPECT_EQ(p.recording->events[0].x, 1);  // zigzag 2
    EXPECT_EQ(p.recording->events[1].kind, InputEvent::Kind::Move);
    EXPECT_EQ(p.recording->events[1].x, 1);  // the press's position, a step of 0
}

TEST(RecordingFormat, AbsurdOrInconsistentContentIsRefusedWithOneLine) {
    struct Bad {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;  // a word of the refusal
    };
    // These three bodies end right after an enormous count or length. The parser has to refuse the
    // number itself, before reserving memory for it or looking for the data.
    Body hugeStore = head(uint64_t(1) << 40);
    Body hugeScene;
    hugeScene.varint(1).varint(uint64_t(1) << 40);
    Body hugeFrames = head();
    hugeFrames.varint(uint64_t(1) << 40);
    const std::vector<Bad> table = {
        {"not a recording", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Skarvel recording"},
        {"a body length of 4 GiB", file(whole(1, {0x40, 60, 0}), 1, 0xFFFFFFF0u), "more than"},
        {"another format version", file(whole(1, {0x40, 60, 0}), 3), "format version 3"},
        {"2^40 stored values", file(hugeStore), "absurd"},
        {"a scene name of 2^40 bytes", file(hugeScene), "too long"},
        {"2^40 frames", file(hugeFrames), "cap"},
        {"more frames run than stated", file(whole(10, {0x40, 60, 0x3F})), "more frames"},
        {"fewer frames run than stated", file(whole(10, {0x40, 60, 0x02})), "not the 10"},
        {"a frame without a duration", file(whole(1, {0x00})), "duration"},
        {"an unknown entry", file(whole(1, {0x40, 60, 0x7A, 0x00})), "unknown"},
        {"an event after the last frame", file(whole(1, {0x40, 60, 0x00, 0x53, 0})),
         "after the last"},
        {"a duration of 10^9 s", file(whole(1, {0x41, 0xFE, 0xFF, 0xFF, 0xFF, 0x0F, 0x00})),
         "duration"},
        {"a key that does not exist", file(whole(1, {0x40, 60, 0x53, 9, 0x00})), "key"},
        {"checkpoints that do not match the frames", file(whole(120, {0x40, 60, 0x3F, 0x37}, 5)),
         "checkpoints"},
        {"bytes after the body",
         [] {
             // The extra byte goes on after file() has written the checksum, so the stated length
             // and checksum still fit what comes before it and only the surplus is wrong.
             auto f = file(whole(1, {0x40, 60, 0}));
             f.push_back(0);
             return f;
         }(),
         "after its end"},
    };
    for (const Bad& bad : table) {
        SCOPED_TRACE(bad.name);
        const replay::ParseResult p = replay::parseRecording(bad.bytes);
        expectOneLineRefusal(p, bad.name);
        // Checking the wording shows that the intended rule refused the file, and not some earlier
        // check that happened to fail first.
        EXPECT_NE(p.error.find(bad.says), std::string::npos) << p.error;
    }
}

// A run's recording (format 2) carries the session's state at the run's start; what a game
// never produces there (a clock out of range, counters that disagree, an ad on screen that is
// none) is refused with one line, like any other absurd content. A recording without one is
// still written and read as format 1.
TEST(RecordingFormat, ARunsStartIsFormatTwoAndAnAbsurdOneIsRefused) {
    Recording r;
    r.simulationVersion = 2;
    // Two frames are fewer than one interval, so this recording needs no checkpoints.
    r.frames = {1.0 / 60, 1.0 / 60};
    r.checkpointInterval = 60;
    replay::RunStart s;
    // The values from here on must agree with each other, because every row below spoils this one
    // state. 1512 steps of 0.02 s give a fixed time of 30.24, just behind the game time of 30.25,
    // and 1860 frames at 60 fps make 31 s of real time.
    s.time.gameTime = 30.25;
    s.time.fixedTime = 30.24;
    s.time.realTime = 31;
    s.time.frames = 1860;
    s.time.steps = 1512;
    s.time.scale = 1.25f;
    s.time.smoothStarted = true;
    s.random = {1, 2, 3, 4};
    s.clockSeconds = 31;
    s.ticks = 123456789;
    s.sessionFlags = {"dragged"};
    s.kept = {"ButtonClick", "AdManager", "ServiceToast"};
    s.adsInitializeCalls = 1;
    s.adsAppId = "app";
    s.adsSessionStart = 0.1;
    s.adsLastInterstitial = 25;
    s.adsRandom = "1 2 3";
    s.bannerShown = s.videoLoaded = s.signedIn = s.toastVisible = true;
    // The last full-screen ad, the ad showing and its screen all describe the same ad; several
    // rows below change just one of them to break the match.
    s.fullScreenLast = 1;
    s.adShowing = 1;
    s.adShowingUnit = "unit";
    s.adScreen = 1;
    s.adAppearsAt = 32;
    s.toastText = "Signed in as Player";
    s.toastUntil = 32.5;
    r.runStart = s;
    const std::vector<uint8_t> bytes = replay::encodeRecording(r);
    // Byte 4 is the low byte of the format version, straight after the four signature bytes.
    EXPECT_EQ(bytes[4], replay::kRunFormatVersion);
    const replay::ParseResult p = replay::parseRecording(bytes);
    ASSERT_TRUE(p.recording) << p.error;
    ASSERT_TRUE(p.recording->runStart);
    EXPECT_EQ(*p.recording->runStart, s);

    // The same recording without its run start: the encoder picks the format by whether one is
    // present.
    Recording session = r;
    session.runStart.reset();
    EXPECT_EQ(replay::encodeRecording(session)[4], replay::kFormatVersion);

    struct Bad {
        const char* name;
        // Edits the state before encoding, so the altered file gets a matching checksum and only
        // the check of its content can refuse it.
        std::function<void(replay::RunStart&)> change;
        const char* says;
    };
    // Every ordered comparison with NaN is false, so a range check that only asks whether a value
    // is too small or too large would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Bad> table = {
        {"game time not a number", [&](replay::RunStart& b) { b.time.gameTime = nan; }, "clock"},
        {"a real time before the start", [](replay::RunStart& b) { b.time.realTime = -3; },
         "clock"},
        {"a clock of a thousand years", [](replay::RunStart& b) { b.clockSeconds = 3.2e10; },
         "clock"},
        {"the accumulator ahead of game time",
         [](replay::RunStart& b) { b.time.fixedTime = b.time.gameTime + 1; }, "agree"},
        {"more steps than the frames allow",
         [](replay::RunStart& b) { b.time.steps = b.time.frames * 8 + 1; }, "agree"},
        {"the ads' session starting after now",
         [](replay::RunStart& b) { b.adsSessionStart = b.time.realTime + 1; }, "agree"},
        {"a negative time scale", [](replay::RunStart& b) { b.time.scale = -1; }, "scale"},
        {"a step of ten seconds",
         [](replay::RunStart& b) {
             // Both forms of the step are changed together, so they still agree and its size is
             // what gets refused.
             b.time.fixedDeltaExact = 10;
             b.time.fixedDelta = 10;
         },
         "step"},
        {"random numbers stuck at zero", [](replay::RunStart& b) { b.random = {}; }, "zero"},
        {"an ad on screen that is none", [](replay::RunStart& b) { b.adShowing = 0; }, "ad on"},
        {"the video due as an interstitial is", [](replay::RunStart& b) { b.adShowing = 2; },
         "ad on"},
        {"an interstitial on screen with no canvas for it",
         [](replay::RunStart& b) { b.adScreen = 2; }, "ad on"},
        {"an ad of a kind the game has not", [](replay::RunStart& b) { b.fullScreenLast = 7; },
         "unknown ad"},
    };
    for (const Bad& bad : table) {
        SCOPED_TRACE(bad.name);
        // A fresh copy for each row, so that one row's damage does not carry over into the next.
        Recording edited = r;
        bad.change(*edited.runStart);
        const replay::ParseResult refused = replay::parseRecording(replay::encodeRecording(edited));
        EXPECT_FALSE(refused.recording);
        EXPECT_NE(refused.error.find(bad.says), std::string::npos) << refused.error;
        EXPECT_EQ(refused.error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace sk
