// Recordings: the file format of docs/recording.md, read and written.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "replay/recording.h"

namespace sk::replay {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The bits of a float and back (std::bit_cast is missing from the browser's libc++ 13).
uint32_t bitsOf(float v) {
    uint32_t b;
    // Copying the bytes keeps every bit pattern, including negative zero and NaN, and avoids the
    // aliasing rules that a pointer cast would break.
    std::memcpy(&b, &v, sizeof b);
    return b;
}
float floatOf(uint32_t b) {
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

constexpr std::array<uint8_t, 4> kMagic = {'S', 'K', 'R', 'V'};
constexpr size_t kHeaderBytes = 10;  // magic, format version, body length
constexpr size_t kTrailerBytes = 4;  // CRC-32

// Frame stream ops.
constexpr uint8_t kRunMax = 0x3F;  // 0x00..0x3F: run op + 1 frames
// A rate entry holds frames per second and stands for exactly 1/fps. A micros entry holds the
// signed change from the last micros entry. Neither runs a frame: they set the duration of the
// frames that follow until the next such entry.
constexpr uint8_t kRate = 0x40;
constexpr uint8_t kMicros = 0x41;
constexpr uint8_t kPress = 0x50;
// This entry carries an absolute position, while kMoveBy carries the step from the last one. The
// encoder writes kMoveBy or a shorter form; the decoder reads both.
constexpr uint8_t kMove = 0x51;
constexpr uint8_t kRelease = 0x52;
constexpr uint8_t kKey = 0x53;
constexpr uint8_t kScreen = 0x54;
constexpr uint8_t kMoveBy = 0x55;
constexpr uint8_t kSideways = 0x56;  // a sideways move off the last step, then one frame
// 0x60..0x78: a move of the last step plus (ddx, ddy), each in -2..2, then one frame.
constexpr uint8_t kSteady = 0x60;
constexpr int kSteadyReach = 2;
// Five values for each axis make 25 codes, 0x60 to 0x78.
constexpr int kSteadySide = 2 * kSteadyReach + 1;
// 0x80..0xFF: a move of the last step plus (op - 0xC0, 0), then one frame.
constexpr uint8_t kLevel = 0x80;
// The middle of the one-byte range: 0x80 stands for a change of -64 and 0xFF for +63.
constexpr int kLevelZero = 0xC0;

uint64_t zigzag(int64_t v) {
    // Interleaves the signs so that small numbers of either sign stay short as varints: 0, -1, 1,
    // -2 become 0, 1, 2, 3. The right shift yields all ones for a negative number, which flips the
    // other bits.
    return (uint64_t(v) << 1) ^ uint64_t(v >> 63);
}
int64_t unzigzag(uint64_t v) {
    // The low bit is the sign: 3 gives 1 ^ -1 = -2.
    return int64_t(v >> 1) ^ -int64_t(v & 1);
}

// Fixed-width numbers go out low byte first by shifting, so the file is the same whatever the byte
// order of the machine.
class Writer {
  public:
    std::vector<uint8_t> bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) {
        for (int i = 0; i < 2; ++i) u8(uint8_t(v >> (8 * i)));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i)));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(uint8_t(v >> (8 * i)));
    }
    void f32(float v) { u32(bitsOf(v)); }
    void f64(double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        u64(b);
    }
    void varint(uint64_t v) {
        // Seven bits go into each byte, lowest first, and the high bit says that more follow: 300
        // is written as 0xAC 0x02.
        while (v >= 0x80) {
            u8(uint8_t(v) | 0x80);
            v >>= 7;
        }
        u8(uint8_t(v));
    }
    void signedVarint(int64_t v) { varint(zigzag(v)); }
    void string(std::string_view s) {
        varint(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

// Reads the body; the first problem stops every later read (each returns 0) and is kept.
class Reader {
  public:
    Reader(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}
    std::string error;
    bool ok() const { return error.empty(); }
    bool atEnd() const { return p_ == end_; }
    size_t left() const { return size_t(end_ - p_); }
    void fail(std::string why) {
        if (error.empty()) error = std::move(why);
        // Moving to the end makes every later read fail at once, and a count read after a failure
        // is 0, so the loops that depend on it do nothing. Callers can therefore read many fields
        // and check ok() afterwards.
        p_ = end_;
    }
    uint8_t u8() {
        if (p_ == end_) {
            fail("it ends too soon");
            return 0;
        }
        return *p_++;
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(u8()) << (8 * i);
        return v;
    }
    uint64_t u64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(u8()) << (8 * i);
        return v;
    }
    float f32() { return floatOf(u32()); }
    double f64() {
        const uint64_t b = u64();
        double v;
        std::memcpy(&v, &b, sizeof v);
        return v;
    }
    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            const uint8_t b = u8();
            if (!ok()) return 0;
            // The tenth byte starts at bit 63 and has room for one bit only. Anything larger would
            // overflow 64 bits, so the number is refused.
            if (shift == 63 && b > 1) break;
            v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        fail("a number is too long");
        return 0;
    }
    int64_t signedVarint() { return unzigzag(varint()); }
    // A count that must not pass `most` (and, at `each` bytes an item at least, the bytes left).
    uint64_t count(uint64_t most, size_t each, const char* what) {
        const uint64_t n = varint();
        // The bytes left limit the count before a caller reserves memory for it: with 10 bytes
        // left and at least 4 for each item, a count of 3 is refused. Passing 0 for `each` skips
        // that part.
        if (n > most || (each && n > left() / each)) {
            fail(std::string("its ") + what + " count is absurd (" + std::to_string(n) + ")");
            return 0;
        }
        return n;
    }
    std::string string(size_t most, const char* what) {
        const uint64_t n = varint();
        // The length is compared as a 64-bit number before it is cast or added to the pointer.
        if (n > most || n > left()) {
            fail(std::string("its ") + what + " is too long (" + std::to_string(n) + " bytes)");
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p_), size_t(n));
        p_ += n;
        return s;
    }
    const uint8_t* take(size_t n) {
        if (n > left()) {
            fail("it ends too soon");
            return nullptr;
        }
        // The result points into the caller's bytes, without a copy, and is valid only as long as
        // they are.
        const uint8_t* at = p_;
        p_ += n;
        return at;
    }

  private:
    const uint8_t* p_;
    const uint8_t* end_;
};

bool finite(float v) {
    return std::isfinite(v);
}

// The frame stream's encoder: frame durations and events, run by run.
std::vector<uint8_t> encodeStream(const Recording& r) {
    Writer w;
    // The same division as in Recorder and in the decoder, so the exact comparison below
    // recognises a frame at the nominal rate and decoding gives the same double back.
    const double rateSeconds = r.fps ? 1.0 / r.fps : 0.0;
    int64_t micros = 0;
    bool haveDuration = false;
    double current = 0;
    int32_t lastX = 0, lastY = 0;  // the last pointer position of the stream
    int32_t stepX = 0, stepY = 0;  // the last move's step
    size_t next = 0;               // the next event
    // Frames that have run without anything else to say are counted here. They must be flushed
    // before any other entry is written, because an entry's place in the stream decides which
    // frame it belongs to.
    uint64_t pendingRun = 0;
    auto flushRun = [&] {
        while (pendingRun > 0) {
            // One byte covers up to 64 frames: 150 of them become 0x3F, 0x3F and 0x15, for 64 + 64
            // + 22.
            const uint64_t n = std::min<uint64_t>(pendingRun, kRunMax + 1);
            w.u8(uint8_t(n - 1));
            pendingRun -= n;
        }
    };
    for (uint64_t f = 0; f < r.frames.size(); ++f) {
        const double d = r.frames[f];
        if (!haveDuration || d != current) {
            flushRun();
            if (r.fps && d == rateSeconds) {
                w.u8(kRate);
                w.varint(r.fps);
            } else {
                const int64_t us = std::llround(d * 1e6);
                w.u8(kMicros);
                // The change is taken from the last micros entry even if rate entries lie between:
                // 16723 followed by 16700 is written as -23. The first entry counts from 0. The
                // decoder keeps `micros` by the same rule.
                w.signedVarint(us - micros);
                micros = us;
            }
            current = d;
            haveDuration = true;
        }
        // The frame's events; a last steady move folds into the frame's run.
        bool steadyRan = false;
        // This relies on events being in frame order. One stamped after the last frame is not
        // written; the decoder would refuse it.
        while (next < r.events.size() && r.events[next].frame == f) {
            const InputEvent& e = r.events[next++];
            // The short move forms also run the frame, so only the last event of a frame can use
            // them. An earlier one would push the rest into the next frame.
            const bool lastOfFrame = next >= r.events.size() || r.events[next].frame != f;
            if (e.kind == InputEvent::Kind::Move) {
                // What is stored is how far this step differs from the last one, which is near
                // zero for a steady drag. From (100, 200) with a step of (5, 0), a move to (106,
                // 200) gives ddx = 1 and ddy = 0, written as the single byte 0xC1 for the move and
                // its frame.
                const int64_t ddx = int64_t(e.x) - lastX - stepX;
                const int64_t ddy = int64_t(e.y) - lastY - stepY;
                const int32_t sx = e.x - lastX, sy = e.y - lastY;
                flushRun();
                if (lastOfFrame && ddy == 0 && ddx >= -64 && ddx <= 63) {
                    w.u8(uint8_t(kLevelZero + ddx));
                    steadyRan = true;
                } else if (lastOfFrame && std::abs(ddx) <= kSteadyReach &&
                           std::abs(ddy) <= kSteadyReach) {
                    // Both changes are packed into one code: ddx = 1 and ddy = -2 give 0x60 + 3 *
                    // 5 + 0 = 0x6F. A level move within -64..63 has been taken by the branch
                    // before.
                    w.u8(uint8_t(kSteady + (ddx + kSteadyReach) * kSteadySide +
                                 (ddy + kSteadyReach)));
                    steadyRan = true;
                } else if (lastOfFrame && ddy == 0) {
                    w.u8(kSideways);
                    w.signedVarint(ddx);
                    steadyRan = true;
                } else {
                    // The general form, for a move with other events after it in its frame or a
                    // change too large for the short forms. It holds the step itself and runs no
                    // frame, so the frame is counted at the end of the loop.
                    w.u8(kMoveBy);
                    w.signedVarint(sx);
                    w.signedVarint(sy);
                }
                stepX = sx;
                stepY = sy;
                lastX = e.x;
                lastY = e.y;
                continue;
            }
            flushRun();
            switch (e.kind) {
                case InputEvent::Kind::Press:
                case InputEvent::Kind::Release:
                    w.u8(e.kind == InputEvent::Kind::Press ? kPress : kRelease);
                    w.signedVarint(e.x);
                    w.signedVarint(e.y);
                    lastX = e.x;
                    lastY = e.y;
                    // A press or release starts the prediction afresh from its own position. The
                    // decoder resets its step at the same entries; if the two differed, every move
                    // after that would decode wrongly.
                    stepX = stepY = 0;
                    break;
                case InputEvent::Kind::Key:
                    w.u8(kKey);
                    w.u8(e.key);
                    break;
                case InputEvent::Kind::Screen:
                    w.u8(kScreen);
                    w.f32(e.width);
                    w.f32(e.height);
                    break;
                case InputEvent::Kind::Move:
                    break;
            }
        }
        // A frame already run by a short move form must not be counted twice.
        if (!steadyRan) ++pendingRun;
    }
    flushRun();
    return w.bytes;
}

// Decodes the frame stream into r.frames and r.events; false with `error`.
bool decodeStream(Reader& in, uint64_t frameCount, Recording& r, std::string& error) {
    r.frames.clear();
    // The caller has held frameCount to kMaxFrames by now, which bounds this reservation.
    r.frames.reserve(size_t(frameCount));
    double current = 0;
    bool haveDuration = false;
    int64_t micros = 0;
    int32_t lastX = 0, lastY = 0, stepX = 0, stepY = 0;
    auto position = [&](int64_t v, const char* what) -> int32_t {
        // Sums are made in 64 bits and tested before they are narrowed, so a damaged step cannot
        // wrap round to a plausible position.
        if (v < INT32_MIN || v > INT32_MAX) {
            in.fail(std::string("a ") + what + " position is out of range");
            return 0;
        }
        return int32_t(v);
    };
    auto runFrames = [&](uint64_t n) {
        if (!haveDuration) {
            in.fail("a frame has no duration");
            return;
        }
        // The stored frames never exceed frameCount, so the subtraction cannot wrap. Testing
        // before the insert keeps a short stream from growing the list past the stated length.
        if (n > frameCount - r.frames.size()) {
            in.fail("it runs more frames than it says it holds");
            return;
        }
        r.frames.insert(r.frames.end(), size_t(n), current);
    };
    auto event = [&](InputEvent e) {
        if (r.frames.size() >= frameCount) {
            in.fail("an input event comes after the last frame");
            return;
        }
        // An event belongs to the frame that runs next, whose index is the number of frames run so
        // far. With none left to run it has no frame and is refused above.
        e.frame = r.frames.size();
        r.events.push_back(e);
    };
    while (!in.atEnd() && in.ok()) {
        const uint8_t op = in.u8();
        if (op <= kRunMax) {
            runFrames(uint64_t(op) + 1);
        } else if (op == kRate) {
            const uint64_t fps = in.varint();
            if (fps < 1 || fps > 1000) {
                in.fail("a frame rate is out of range");
                break;
            }
            current = 1.0 / double(fps);
            haveDuration = true;
        } else if (op == kMicros) {
            const int64_t delta = in.signedVarint();
            // The change is bounded before it is added, so the sum cannot overflow. A duration may
            // be anything from 0 to 10 seconds.
            if (delta > 1'000'000'000 || delta < -1'000'000'000 || micros + delta < 0 ||
                micros + delta > 10'000'000) {
                in.fail("a frame's duration is out of range");
                break;
            }
            micros += delta;
            current = double(micros) / 1e6;
            haveDuration = true;
        } else if (op == kPress || op == kRelease) {
            InputEvent e;
            e.kind = op == kPress ? InputEvent::Kind::Press : InputEvent::Kind::Release;
            e.x = position(in.signedVarint(), "pointer");
            e.y = position(in.signedVarint(), "pointer");
            lastX = e.x;
            lastY = e.y;
            stepX = stepY = 0;
            // A position out of range has been replaced by 0, so the event is kept only if nothing
            // has failed.
            if (in.ok()) event(e);
        } else if (op == kMove || op == kMoveBy) {
            InputEvent e;
            e.kind = InputEvent::Kind::Move;
            const int64_t a = in.signedVarint(), b = in.signedVarint();
            e.x = position(op == kMove ? a : int64_t(lastX) + a, "pointer");
            e.y = position(op == kMove ? b : int64_t(lastY) + b, "pointer");
            // The step is worked out from the positions and not taken from the entry, since kMove
            // carries no step.
            stepX = int32_t(int64_t(e.x) - lastX);
            stepY = int32_t(int64_t(e.y) - lastY);
            lastX = e.x;
            lastY = e.y;
            if (in.ok()) event(e);
        } else if (op == kKey) {
            InputEvent e;
            e.kind = InputEvent::Kind::Key;
            e.key = in.u8();
            if (e.key > 2) in.fail("a key is unknown");
            if (in.ok()) event(e);
        } else if (op == kScreen) {
            InputEvent e;
            e.kind = InputEvent::Kind::Screen;
            e.width = in.f32();
            e.height = in.f32();
            if (!finite(e.width) || !finite(e.height) || e.width < 1 || e.height < 1 ||
                e.width > 65536 || e.height > 65536)
                in.fail("a screen size is out of range");
            if (in.ok()) event(e);
        } else if (op == kSideways || op >= kLevel ||
                   (op >= kSteady && op < kSteady + kSteadySide * kSteadySide)) {
            int64_t ddx = 0, ddy = 0;
            if (op == kSideways) {
                ddx = in.signedVarint();
                if (ddx < INT32_MIN || ddx > INT32_MAX)
                    in.fail("a pointer position is out of range");
            } else if (op >= kLevel) {
                ddx = int64_t(op) - kLevelZero;
            } else {
                // Undoes the encoder's packing: 0x6F is 15 past the base, so ddx = 15 / 5 - 2 = 1
                // and ddy = 15 % 5 - 2 = -2.
                ddx = (op - kSteady) / kSteadySide - kSteadyReach;
                ddy = (op - kSteady) % kSteadySide - kSteadyReach;
            }
            InputEvent e;
            e.kind = InputEvent::Kind::Move;
            const int64_t nx = int64_t(stepX) + ddx, ny = int64_t(stepY) + ddy;
            e.x = position(int64_t(lastX) + nx, "pointer");
            e.y = position(int64_t(lastY) + ny, "pointer");
            stepX = int32_t(int64_t(e.x) - lastX);
            stepY = int32_t(int64_t(e.y) - lastY);
            lastX = e.x;
            lastY = e.y;
            if (in.ok()) event(e);
            // The event comes first because it takes its frame number from the frames run so far;
            // after runFrames() it would land one frame late.
            if (in.ok()) runFrames(1);
        } else {
            in.fail("an unknown entry in its frames");
        }
    }
    // Running too many frames is caught on the way, so what is left to find here is a stream that
    // stops short.
    if (in.ok() && r.frames.size() != frameCount)
        in.fail("it holds " + std::to_string(r.frames.size()) + " frames, not the " +
                std::to_string(frameCount) + " it says");
    error = in.error;
    return in.ok();
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

uint32_t crc32(std::span<const uint8_t> bytes) {
    // The table is built once, on the first call. This is the common CRC-32 of zip and PNG, so the
    // nine characters 123456789 give 0xCBF43926, a handy check after any change.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

namespace {

// The run's start of a format-2 body (after its final state). Only what a session can hold is
// read: finite clocks of at most the format's length, a time scale and step the game can set,
// counters no larger than the game could have run.
RunStart readRunStart(Reader& in) {
    // The fields carry no names or tags, so they must be read in exactly the order and width in
    // which encodeRecording() writes them. A change on one side needs the same change on the
    // other.
    RunStart s;
    Time::Saved& t = s.time;
    t.gameTime = in.f64();
    t.fixedTime = in.f64();
    t.realTime = in.f64();
    t.fixedDeltaExact = in.f64();
    t.delta = in.f32();
    t.unscaledDelta = in.f32();
    t.smoothDelta = in.f32();
    t.fixedDelta = in.f32();
    t.scale = in.f32();
    // These two are brought into range instead of refused. The step limit ends up at 1 or more,
    // which the counter check further down multiplies by.
    t.targetFps = int(std::clamp<int64_t>(in.signedVarint(), -1, 1000));
    t.maxSteps = int(std::clamp<int64_t>(in.signedVarint(), 1, 1000));
    t.smoothStarted = in.u8() != 0;
    t.frames = in.varint();
    t.steps = in.varint();
    for (uint64_t& w : s.random) w = in.u64();
    s.clockSeconds = in.f64();
    s.ticks = in.varint();
    const uint64_t flags = in.count(64, 1, "session flag");
    for (uint64_t i = 0; i < flags && in.ok(); ++i)
        s.sessionFlags.push_back(in.string(256, "session flag"));
    const uint64_t kept = in.count(64, 1, "kept object");
    for (uint64_t i = 0; i < kept && in.ok(); ++i) s.kept.push_back(in.string(256, "kept object"));
    s.adsInitializeCalls = int32_t(std::clamp<int64_t>(in.signedVarint(), 0, INT32_MAX));
    s.adsAppId = in.string(4096, "ad app id");
    s.adsSessionStart = in.f64();
    s.adsLastInterstitial = in.f64();
    s.adsRandom = in.string(1u << 16, "ad numbers");
    const uint8_t bits = in.u8();
    // Five flags fill the bits up to 16, so 31 is the largest value with only known ones.
    if (in.ok() && bits > 31) in.fail("its run start has unknown flags");
    s.bannerShown = bits & 1;
    s.interstitialLoaded = bits & 2;
    s.videoLoaded = bits & 4;
    s.signedIn = bits & 8;
    s.toastVisible = bits & 16;
    s.fullScreenLast = in.u8();
    if (in.ok() && s.fullScreenLast > 2) in.fail("its run start names an unknown ad");
    s.adShowing = in.u8();
    s.adShowingUnit = in.string(4096, "ad unit");
    s.adScreen = in.u8();
    s.adAppearsAt = in.f64();
    s.adCloseAt = in.f64();
    s.adVideoEnds = in.f64();
    s.bannerLoadDue = in.f64();
    s.interstitialLoadDue = in.f64();
    s.videoLoadDue = in.f64();
    const uint64_t orphans = in.count(64, 8, "ad load");
    for (uint64_t i = 0; i < orphans && in.ok(); ++i) s.orphanLoadDues.push_back(in.f64());
    // An interstitial is due (1) or on screen (2); the video plays (3) or has paid (4); one on
    // screen shows on the full-screen ads' canvas.
    const bool onScreen = s.adScreen >= 2;
    const bool canvas =
        std::find(s.kept.begin(), s.kept.end(), "AdFullScreenCanvas") != s.kept.end();
    // An ad and its screen state must be both set or both zero, and the state must suit the kind:
    // adShowing 2 with adScreen 2, for example, is refused.
    if (in.ok() && (s.adShowing > 2 || s.adScreen > 4 || (s.adShowing == 0) != (s.adScreen == 0) ||
                    (s.adShowing == 1 && s.adScreen > 2) || (s.adShowing == 2 && s.adScreen < 3) ||
                    (onScreen && !canvas)))
        in.fail("its run start's ad on screen is not one the game shows");
    s.toastText = in.string(4096, "toast text");
    s.toastUntil = in.f64();
    if (!in.ok()) return s;
    const double most = double(kMaxFrames);  // seconds: far more than any session runs
    // Finite, not past the limit and not negative, except that the two ad clocks may be -1 for
    // "not set".
    const auto clock = [&](double v, bool canBeUnset) {
        return std::isfinite(v) && v <= most && (v >= 0 || (canBeUnset && v == -1));
    };
    // The order matters: clocks are proved finite and in range before they are compared with one
    // another. The step counter may not exceed frames times the step limit, so 100 frames with a
    // limit of 5 allow 500. The fixed time may pass the game time by a millionth of a second for
    // rounding, and the float time step must be the exact one rounded.
    if (!clock(t.gameTime, false) || !clock(t.fixedTime, false) || !clock(t.realTime, false) ||
        !clock(s.clockSeconds, false) || !clock(s.adsSessionStart, true) ||
        !clock(s.adsLastInterstitial, true) || !std::isfinite(s.toastUntil) || s.toastUntil > most)
        in.fail("its run start has a clock out of range");
    else if (t.fixedTime > t.gameTime + 1e-6 || t.steps > t.frames * uint64_t(t.maxSteps) ||
             t.frames > kMaxFrames || s.adsSessionStart > t.realTime ||
             s.adsLastInterstitial > t.realTime)
        in.fail("its run start's counters do not agree");
    else if (!(t.fixedDeltaExact > 0 && t.fixedDeltaExact <= 1) ||
             float(t.fixedDeltaExact) != t.fixedDelta || !(t.scale >= 0 && t.scale <= 100) ||
             !std::isfinite(t.delta) || !std::isfinite(t.unscaledDelta) ||
             !std::isfinite(t.smoothDelta))
        in.fail("its run start's time step or scale is out of range");
    else if (s.random == std::array<uint64_t, 4>{})
        in.fail("its run start's random numbers are stuck at zero");
    return s;
}

}  // namespace

std::vector<uint8_t> encodeRecording(const Recording& r) {
    // The body is built first because the header in front of it holds its length. Fields go out in
    // the order parseRecording() reads them.
    Writer b;
    b.varint(r.simulationVersion);
    b.string(r.scene);
    b.varint(r.seed);
    b.varint(r.fps);
    b.varint((r.window ? 1u : 0u) | (r.autoplay ? 2u : 0u));
    b.varint(r.autoplayMiss);
    b.f32(r.screenWidth);
    b.f32(r.screenHeight);
    b.varint(r.startTicks);
    b.string(r.settings);
    b.varint(r.store.size());
    // The keys must come in strictly rising order, because the parser refuses a file in which they
    // do not.
    for (const StoredValue& v : r.store) {
        b.string(v.key);
        b.u8(v.isText ? 1 : 0);
        if (v.isText)
            b.string(v.text);
        else
            b.signedVarint(v.number);
    }
    b.varint(r.frames.size());
    const std::vector<uint8_t> stream = encodeStream(r);
    // The stream's byte length goes ahead of it, so the parser can hand exactly those bytes to a
    // reader of its own.
    b.varint(stream.size());
    b.bytes.insert(b.bytes.end(), stream.begin(), stream.end());
    b.varint(r.watchFrom);
    b.varint(r.checkpointInterval);
    b.varint(r.checkpoints.size());
    for (uint32_t c : r.checkpoints) b.u32(c);
    b.signedVarint(r.final.tiles);
    b.signedVarint(r.final.coins);
    b.signedVarint(r.final.best);
    b.varint(r.final.positions.size());
    for (const NamedPosition& p : r.final.positions) {
        b.string(p.name);
        b.f32(p.x);
        b.f32(p.y);
        b.f32(p.z);
    }
    b.u64(r.final.digest);
    // The run start is the last part of the body and is written only when there is one. The format
    // number chosen below follows the same condition; if they disagreed, the parser would find
    // bytes left over or too few.
    if (const RunStart* s = r.runStart ? &*r.runStart : nullptr) {
        const Time::Saved& t = s->time;
        for (double d : {t.gameTime, t.fixedTime, t.realTime, t.fixedDeltaExact}) b.f64(d);
        for (float v : {t.delta, t.unscaledDelta, t.smoothDelta, t.fixedDelta, t.scale}) b.f32(v);
        b.signedVarint(t.targetFps);
        b.signedVarint(t.maxSteps);
        b.u8(t.smoothStarted ? 1 : 0);
        b.varint(t.frames);
        b.varint(t.steps);
        for (uint64_t w : s->random) b.u64(w);
        b.f64(s->clockSeconds);
        b.varint(s->ticks);
        b.varint(s->sessionFlags.size());
        for (const std::string& f : s->sessionFlags) b.string(f);
        b.varint(s->kept.size());
        for (const std::string& k : s->kept) b.string(k);
        b.signedVarint(s->adsInitializeCalls);
        b.string(s->adsAppId);
        b.f64(s->adsSessionStart);
        b.f64(s->adsLastInterstitial);
        b.string(s->adsRandom);
        b.u8(uint8_t((s->bannerShown ? 1 : 0) | (s->interstitialLoaded ? 2 : 0) |
                     (s->videoLoaded ? 4 : 0) | (s->signedIn ? 8 : 0) |
                     (s->toastVisible ? 16 : 0)));
        b.u8(s->fullScreenLast);
        b.u8(s->adShowing);
        b.string(s->adShowingUnit);
        b.u8(s->adScreen);
        b.f64(s->adAppearsAt);
        b.f64(s->adCloseAt);
        b.f64(s->adVideoEnds);
        b.f64(s->bannerLoadDue);
        b.f64(s->interstitialLoadDue);
        b.f64(s->videoLoadDue);
        b.varint(s->orphanLoadDues.size());
        for (double d : s->orphanLoadDues) b.f64(d);
        b.string(s->toastText);
        b.f64(s->toastUntil);
    }

    Writer f;
    f.bytes.insert(f.bytes.end(), kMagic.begin(), kMagic.end());
    f.u16(r.runStart ? kRunFormatVersion : kFormatVersion);
    f.u32(uint32_t(b.bytes.size()));
    f.bytes.insert(f.bytes.end(), b.bytes.begin(), b.bytes.end());
    // The checksum covers the header and the body, and is worked out before its own four bytes are
    // added.
    f.u32(crc32(f.bytes));
    return f.bytes;
}

ParseResult parseRecording(std::span<const uint8_t> bytes) {
    ParseResult out;
    auto refuse = [&](std::string why) {
        out.error = "not a usable recording: " + why;
        return out;
    };
    // Only as many bytes as there are get compared, so a file cut off inside its first four bytes,
    // or an empty one, is reported as truncated and not as some other kind of file.
    const size_t magicBytes = std::min(bytes.size(), kMagic.size());
    if (!std::equal(kMagic.begin(), kMagic.begin() + magicBytes, bytes.begin()))
        return refuse("it does not start as a Skarvel recording");
    if (bytes.size() < kHeaderBytes)
        return refuse("it is truncated (" + std::to_string(bytes.size()) + " bytes)");
    const uint16_t format = uint16_t(bytes[4] | (bytes[5] << 8));
    const uint32_t length = uint32_t(bytes[6]) | uint32_t(bytes[7]) << 8 |
                            uint32_t(bytes[8]) << 16 | uint32_t(bytes[9]) << 24;
    // The stated length is capped before it enters the size sums below. Those two tests then
    // demand the exact size, so every index up to the checksum is within the bytes.
    if (length > kMaxBodyBytes)
        return refuse("it says it holds " + std::to_string(length) +
                      " bytes, more than any recording");
    if (bytes.size() < kHeaderBytes + length + kTrailerBytes)
        return refuse("it is truncated (" + std::to_string(bytes.size()) + " of " +
                      std::to_string(kHeaderBytes + length + kTrailerBytes) + " bytes)");
    if (bytes.size() > kHeaderBytes + length + kTrailerBytes)
        return refuse("it has " +
                      std::to_string(bytes.size() - kHeaderBytes - length - kTrailerBytes) +
                      " bytes after its end");
    const size_t crcAt = kHeaderBytes + length;
    const uint32_t stored = uint32_t(bytes[crcAt]) | uint32_t(bytes[crcAt + 1]) << 8 |
                            uint32_t(bytes[crcAt + 2]) << 16 | uint32_t(bytes[crcAt + 3]) << 24;
    // The checksum is tested before the version, so a damaged version number is reported as damage
    // and not as an unknown format.
    if (crc32(bytes.first(crcAt)) != stored)
        return refuse("it is damaged or was edited (its checksum does not match)");
    if (format != kFormatVersion && format != kRunFormatVersion)
        return refuse("it is of format version " + std::to_string(format) + "; this build reads " +
                      std::to_string(kFormatVersion) + " and " + std::to_string(kRunFormatVersion));

    Recording r;
    r.formatVersion = format;
    Reader in(bytes.data() + kHeaderBytes, length);
    const uint64_t sim = in.varint();
    if (sim > UINT32_MAX) in.fail("its simulation version is out of range");
    r.simulationVersion = uint32_t(sim);
    r.scene = in.string(256, "scene name");
    r.seed = in.varint();
    const uint64_t fps = in.varint();
    if (in.ok() && (fps < 1 || fps > 1000)) in.fail("its frame rate is out of range");
    r.fps = uint32_t(fps);
    const uint64_t flags = in.varint();
    if (in.ok() && flags > 3) in.fail("it has unknown flags");
    r.window = flags & 1;
    r.autoplay = flags & 2;
    const uint64_t miss = in.varint();
    if (in.ok() && miss > 1'000'000) in.fail("its autoplay miss rate is out of range");
    r.autoplayMiss = uint32_t(miss);
    r.screenWidth = in.f32();
    r.screenHeight = in.f32();
    if (in.ok() && (!finite(r.screenWidth) || !finite(r.screenHeight) || r.screenWidth < 1 ||
                    r.screenHeight < 1 || r.screenWidth > 65536 || r.screenHeight > 65536))
        in.fail("its screen size is out of range");
    r.startTicks = in.varint();
    r.settings = in.string(kMaxSettingsBytes, "settings text");
    // A stored value takes at least 3 bytes: the key's length, the type, and one byte of number or
    // text length.
    const uint64_t values = in.count(kMaxStoredValues, 3, "stored value");
    r.store.reserve(size_t(values));
    for (uint64_t i = 0; i < values && in.ok(); ++i) {
        StoredValue v;
        v.key = in.string(4096, "stored key");
        const uint8_t type = in.u8();
        if (type == 1) {
            v.isText = true;
            v.text = in.string(1u << 20, "stored text");
        } else if (type == 0) {
            const int64_t n = in.signedVarint();
            if (n < INT32_MIN || n > INT32_MAX) in.fail("a stored number is out of range");
            v.number = int32_t(n);
        } else {
            in.fail("a stored value has an unknown type");
        }
        // The comparison is strict, so a repeated key is refused as well as one out of order.
        if (in.ok() && !r.store.empty() && !(r.store.back().key < v.key))
            in.fail("its stored keys are not in order");
        r.store.push_back(std::move(v));
    }
    const uint64_t frames = in.varint();
    if (in.ok() && frames > kMaxFrames)
        in.fail("it says it holds " + std::to_string(frames) + " frames, more than the cap of " +
                std::to_string(kMaxFrames));
    const uint64_t streamBytes = in.varint();
    const uint8_t* stream =
        in.ok() ? in.take(size_t(std::min<uint64_t>(streamBytes, in.left() + 1))) : nullptr;
    if (in.ok()) {
        // A reader limited to the stream's bytes keeps a faulty entry from eating into the fields
        // after it. Its error is passed on to the outer reader.
        Reader s(stream, size_t(streamBytes));
        std::string streamError;
        if (!decodeStream(s, frames, r, streamError)) in.fail(streamError);
    }
    r.watchFrom = in.varint();
    if (in.ok() && r.watchFrom > frames) in.fail("it starts showing after its last frame");
    const uint64_t interval = in.varint();
    if (in.ok() && (interval < 1 || interval > 100'000))
        in.fail("its checkpoint interval is out of range");
    r.checkpointInterval = uint32_t(interval);
    const uint64_t checks = in.count(kMaxFrames, 4, "checkpoint");
    // There must be one checkpoint for each full interval: 150 frames at an interval of 60 need
    // exactly 2. Player relies on this when it turns a frame count into an index.
    if (in.ok() && checks != frames / std::max<uint64_t>(interval, 1))
        in.fail("it holds " + std::to_string(checks) + " checkpoints for " +
                std::to_string(frames) + " frames");
    r.checkpoints.reserve(size_t(checks));
    for (uint64_t i = 0; i < checks && in.ok(); ++i) r.checkpoints.push_back(in.u32());
    r.final.tiles = in.signedVarint();
    r.final.coins = in.signedVarint();
    r.final.best = in.signedVarint();
    // The smallest position takes 13 bytes: one for the name's length and three floats of 4.
    const uint64_t named = in.count(kMaxNamedPositions, 13, "position");
    for (uint64_t i = 0; i < named && in.ok(); ++i) {
        NamedPosition p;
        p.name = in.string(256, "object name");
        p.x = in.f32();
        p.y = in.f32();
        p.z = in.f32();
        r.final.positions.push_back(std::move(p));
    }
    r.final.digest = in.u64();
    if (format == kRunFormatVersion && in.ok()) r.runStart = readRunStart(in);
    // Leftover bytes are an error even under a valid checksum, since they mean that the writer and
    // this reader disagree about the layout.
    if (in.ok() && !in.atEnd()) in.fail("its body has bytes after its end");
    if (!in.ok()) return refuse(in.error);
    out.recording = std::move(r);
    return out;
}

ParseResult readRecordingFile(const std::string& path) {
    ParseResult out;
    std::error_code ec;
    // Folders are turned away first because opening one as a stream succeeds on some systems, and
    // the message would then be about a truncated recording.
    if (std::filesystem::is_directory(path, ec)) {
        out.error = path + " is a folder; give a recording file";
        return out;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        out.error = "cannot read " + path;
        return out;
    }
    std::vector<uint8_t> bytes;
    // One byte more than the largest valid file, so that an oversized one is still seen to be too
    // long without being read to its end.
    const size_t most = kHeaderBytes + kMaxBodyBytes + kTrailerBytes + 1;
    char buffer[65536];
    while (f && bytes.size() < most) {
        f.read(buffer, sizeof buffer);
        // gcount() is smaller than the buffer on the last read, which also puts the stream in a
        // failed state. The bytes are added before the loop tests that state, so the tail is not
        // lost.
        bytes.insert(bytes.end(), buffer, buffer + f.gcount());
    }
    out = parseRecording(bytes);
    if (!out.recording) out.error = path + " is " + out.error;
    return out;
}

bool writeRecordingFile(const std::string& path, const Recording& r, std::string& error) {
    const std::vector<uint8_t> bytes = encodeRecording(r);
    // The bytes go to a neighbouring file that is renamed over the target once written, so a
    // failed write leaves an existing recording at `path` as it was. The inner block closes the
    // stream before the rename.
    const std::string temporary = path + ".part";
    {
        std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
        if (f) f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f) {
            error = "cannot write " + path;
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // The message is put together before remove() reuses `ec` and overwrites the reason.
        error = "cannot write " + path + " (" + ec.message() + ")";
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace sk::replay
