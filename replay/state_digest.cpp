// The digest of the simulation's state.

// ---- Includes -------------------------------------------------------------------------------
#include <cstring>
#include <map>
#include <string_view>

#include "replay/state_digest.h"

#include "common/keys.h"
#include "platform/physics.h"
#include "runner/play/BallBehavior.h"

namespace sk::replay {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The bits of a float or a double (std::bit_cast is missing from the browser's libc++ 13).
uint32_t bitsOf(float v) {
    // Copying the bytes is the defined way to read a float's bits. Comparing bits is stricter than
    // comparing values: 0.0 and -0.0 are equal as floats but hash differently.
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
uint64_t bitsOf(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The autoplayer's own objects: a replay plays their input without them.
constexpr std::string_view kAutoplayTag = "autoplay";
// The app's own notices over the game (the save store's): a window run shows them, a headless
// replay has none, and no game code reads them.
constexpr std::string_view kOverlayTag = "overlay";

// 64-bit FNV-1a: each byte is first xored in and then multiplied through, so the order of the
// bytes counts. Every other method breaks its value down to byte(), and `h` is the digest at any
// moment.
class Fnv {
  public:
    uint64_t h = 0xcbf29ce484222325ull;
    void byte(uint8_t b) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    void u32(uint32_t v) {
        // Low byte first by shifting, not by reading memory, so the digest does not depend on the
        // machine's byte order: 0x01020304 goes in as 04 03 02 01.
        for (int i = 0; i < 4; ++i) byte(uint8_t(v >> (8 * i)));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(uint8_t(v >> (8 * i)));
    }
    void f32(float v) { u32(bitsOf(v)); }
    void f64(double v) { u64(bitsOf(v)); }
    void vec(vec3 v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void text(std::string_view s) {
        // The length goes in first to keep neighbouring texts apart; without it "ab" then "c"
        // would hash like "a" then "bc".
        u64(s.size());
        for (char c : s) byte(uint8_t(c));
    }
};

// Hashes an object before its children, depth first. Any change to the fields or their order
// changes every digest, so digests already recorded would no longer match.
void hashObject(Fnv& f, const SceneObject& o) {
    f.text(o.name);
    f.text(o.tag);
    f.byte(o.activeSelf() ? 1 : 0);
    f.vec(o.localPosition());
    const quat q = o.localRotation();
    f.f32(q.w);
    f.f32(q.x);
    f.f32(q.y);
    f.f32(q.z);
    f.vec(o.localScale());
    // Of a component only its enabled flag counts, in the order the object holds them.
    for (const auto& c : o.components()) f.byte(c->enabled ? 1 : 0);
    if (const RigidBody* body = o.get<RigidBody>()) {
        f.vec(body->velocity());
        f.vec(body->angularVelocity());
    }
    // The number of children fixes the shape of the tree: two siblings and a child with a child of
    // its own would otherwise feed in the same run of objects.
    f.u64(o.children().size());
    for (const auto& child : o.children()) hashObject(f, *child);
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

uint64_t stateDigest(const Engine& e) {
    Fnv f;
    f.u64(e.time.frameCount());
    f.u64(e.time.stepCount());
    f.f64(e.time.gameTime());
    f.f32(e.time.timeScale());
    Random next = e.random;  // a copy: asking it does not move the game's own
    f.u64(next.nextU64());
    f.text(e.scenes.activeName());
    for (const auto& root : e.roots())
        if (root->tag != kAutoplayTag && root->tag != kOverlayTag) hashObject(f, *root);
    Engine& mutableEngine = const_cast<Engine&>(e);  // store() is not const; reading only
    for (const StoredValue& v : mutableEngine.store().values()) {
        f.text(v.key);
        // The kind goes in before the value, so a text and a number under the same key are told
        // apart.
        f.byte(v.isText ? 1 : 0);
        if (v.isText)
            f.text(v.text);
        else
            f.u32(uint32_t(v.number));
    }
    return f.h;
}

// Hashes the same fields as stateDigest, but with a fresh hash for each part. The two functions
// have to be changed together; a field added only there would make digests differ while all parts
// agree.
std::vector<StatePart> stateParts(const Engine& e) {
    std::vector<StatePart> out;
    Fnv clock;
    clock.u64(e.time.frameCount());
    clock.u64(e.time.stepCount());
    clock.f64(e.time.gameTime());
    clock.f32(e.time.timeScale());
    out.push_back({"clock", clock.h});
    Fnv random;
    Random next = e.random;
    random.u64(next.nextU64());
    out.push_back({"random", random.h});
    Fnv scene;
    scene.text(e.scenes.activeName());
    out.push_back({"scene", scene.h});
    // Counts roots by name, so three roots called "Coin" become "Coin #1", "Coin #2" and "Coin #3"
    // in root order. Skipped roots are not counted, which keeps the numbers equal between a window
    // run and a replay.
    std::map<std::string, int> seen;
    for (const auto& root : e.roots()) {
        if (root->tag == kAutoplayTag || root->tag == kOverlayTag) continue;
        Fnv f;
        hashObject(f, *root);
        out.push_back({root->name + " #" + std::to_string(++seen[root->name]), f.h});
    }
    Fnv store;
    Engine& mutableEngine = const_cast<Engine&>(e);
    for (const StoredValue& v : mutableEngine.store().values()) {
        store.text(v.key);
        store.byte(v.isText ? 1 : 0);
        if (v.isText)
            store.text(v.text);
        else
            store.u32(uint32_t(v.number));
    }
    out.push_back({"store", store.h});
    return out;
}

FinalState finalState(const Engine& e) {
    FinalState s;
    Engine& m = const_cast<Engine&>(e);
    SaveStore& store = m.store();
    // Every scene but these two is read as the runner's. If it holds no ball, tiles stays at its
    // default and no position is added.
    const bool runner = e.scenes.activeName() != "main" && e.scenes.activeName() != "gameMission";
    auto add = [&](const SceneObject& o) {
        const vec3 p = o.position();
        s.positions.push_back({o.name, p.x, p.y, p.z});
    };
    if (runner) {
        s.coins = store.getInt(keys::coinsAmount, 0);
        s.best = store.getInt(keys::totalTiles, 0);
        e.forEachObject([&](SceneObject& o) {
            if (const BallBehavior* ball = o.get<BallBehavior>()) {
                // The count comes from the ball itself, not from the store, which holds the best.
                // The cap limits only the positions; tiles is read from each ball visited, and the
                // last one stands.
                s.tiles = ball->tilesCount;
                if (s.positions.size() < kMaxNamedPositions) add(o);
            }
        });
    } else {
        // The duel: the level played, and the levels completed so far.
        s.tiles = store.getInt(keys::level, 0);
        s.coins = store.getInt(keys::coinsAmount, 0);
        // Counts completed levels rather than taking the highest: with 1, 2 and 5 completed, best
        // rises by 3.
        for (int level = 1; level <= 100; ++level)
            if (store.getInt(keys::levelComplete(level), 0) != 0) ++s.best;
        // The player goes first, so the enemies cannot use up the places under the cap.
        if (const SceneObject* player = e.findWithTag("Player")) add(*player);
        for (const SceneObject* enemy : e.findAllWithTag("enemy"))
            if (s.positions.size() < kMaxNamedPositions) add(*enemy);
    }
    s.digest = stateDigest(e);
    return s;
}

}  // namespace sk::replay
