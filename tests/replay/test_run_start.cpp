// What a run of the runner sees of the session before it: the scene of each later run of a
// window-style session is built again in a fresh engine from the state the session had just
// before that scene was built (the engine's clocks, counters and accumulator, its random
// numbers, the local clock, the store's values, the session flags), and its state parts are
// compared with the session's. Everything the run's own scene builds comes out the same; what
// differs are the objects kept across loads (the ad manager made at the session's start, the
// banner's overlay, the sign-in toast), whose state lives on in the simulated services.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "common/keys.h"
#include "replay/replay.h"
#include "replay/state_digest.h"
#include "tests/replay/session_fixture.h"

namespace sk {
namespace {

// The session's state just before a scene is built.
struct Cut {
    Time::Saved time;
    std::array<uint64_t, 4> random{};
    uint64_t ticks = 0;
    std::vector<StoredValue> store;
    std::set<std::string> flags;
};

// (The engine owns its systems and goes with the session: the cuts are the test's.)
class CutProbe final : public System {
  public:
    explicit CutProbe(std::vector<Cut>& cuts) : cuts(cuts) {}
    std::vector<Cut>& cuts;
    const char* systemName() const override { return "cut probe"; }
    void sceneUnloading(Engine& e) override {
        Cut c;
        c.time = e.time.saved();
        c.random = e.random.state();
        c.ticks = e.app.localTicks();
        c.store = e.store().values();
        c.flags = e.app.sessionFlags;
        cuts.push_back(std::move(c));
    }
};

// The parts of `a` and `b` that differ or that only one of them has.
std::set<std::string> differingParts(const std::vector<replay::StatePart>& a,
                                     const std::vector<replay::StatePart>& b) {
    std::map<std::string, uint64_t> ma, mb;
    for (const auto& p : a) ma[p.name] = p.digest;
    for (const auto& p : b) mb[p.name] = p.digest;
    std::set<std::string> out;
    for (const auto& [name, d] : ma)
        if (!mb.count(name) || mb[name] != d) out.insert(name);
    for (const auto& [name, d] : mb)
        if (!ma.count(name)) out.insert(name);
    return out;
}

TEST(RunStart, ALaterRunsSceneBuiltFromTheCutStateDiffersOnlyInTheObjectsKeptAcrossLoads) {
    test::SessionSetup s;
    s.seed = 9;
    s.seconds = 40;
    s.menuSeconds = 3;
    std::vector<Cut> cuts;
    bool probing = false;
    std::map<uint64_t, std::vector<replay::StatePart>> live;  // after a run's scene was built
    Ref<BallBehavior> lastBall;  // (a new scene's runner may take the old one's memory)
    s.beforeFrame = [&](Engine& e, double, RunnerAutoplay*) {
        if (!probing) {
            e.addSystem(std::make_unique<CutProbe>(cuts));
            probing = true;
        }
        if (BallBehavior::BB && (!lastBall || lastBall.get() != BallBehavior::BB)) {
            lastBall = BallBehavior::BB;
            live[e.time.frameCount()] = replay::stateParts(e);
        }
    };
    const test::Session session = test::recordSession(s);
    ASSERT_GE(session.runs.size(), 3u);
    // The objects a session keeps across loads by the time its second run starts.
    const std::set<std::string> kept = {"AdManager #2", "AdBannerCanvas #1", "ServiceToast #1"};

    struct Perturbation {
        const char* name;
        std::function<void(Cut&)> change;
        const char* alsoDiffers;  // a part that then differs too ("": none)
    };
    const std::vector<Perturbation> table = {
        {"the state as cut", [](Cut&) {}, ""},
        {"the random numbers one step on",
         [](Cut& c) {
             Random r(1);
             r.setState(c.random);
             r.nextU64();
             c.random = r.state();
         },
         "random"},
        {"one physics step more", [](Cut& c) { ++c.time.steps; }, "clock"},
        {"another stored coin balance",
         [](Cut& c) {
             StoredValue coins;
             coins.key = keys::coinsAmount;
             coins.number = 1;
             for (StoredValue& v : c.store)
                 if (v.key == keys::coinsAmount) coins.number = v.number + 1, v.key = "";
             std::erase_if(c.store, [](const StoredValue& v) { return v.key.empty(); });
             c.store.push_back(coins);
         },
         "store"},
    };
    for (size_t i = 1; i < session.runs.size(); ++i) {
        SCOPED_TRACE(i);
        const uint64_t start = session.runs[i].startFrame;
        const Cut* found = nullptr;
        for (const Cut& c : cuts)
            if (c.time.frames + 1 == start) found = &c;  // unloaded in the frame before
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(live.count(start));
        for (const Perturbation& p : table) {
            SCOPED_TRACE(p.name);
            Cut cut = *found;
            p.change(cut);
            Harness h({.fps = 60, .seed = session.whole.seed});
            Engine& e = h.engine;
            e.log.setEcho(false);
            registerContent(e);
            replay::Recording from = session.whole;
            from.store = cut.store;
            replay::startEngine(e, from);
            replay::preloadClips(e);
            e.time.restore(cut.time);
            e.random.setState(cut.random);
            e.app.sessionFlags = cut.flags;
            e.app.setFixedTicks(cut.ticks);
            e.loadSceneNow("0");
            e.time.endFrame();  // the frame the session loaded it in ends
            const std::set<std::string> differ = differingParts(live[start], replay::stateParts(e));
            std::set<std::string> expected = kept;
            if (*p.alsoDiffers) expected.insert(p.alsoDiffers);
            if (std::string(p.alsoDiffers) == "store" && differ.count("GameManager #1"))
                expected.insert("GameManager #1");  // it shows the balance it loaded
            EXPECT_EQ(differ, expected);
        }
    }
}

}  // namespace
}  // namespace sk
