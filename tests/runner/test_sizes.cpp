// The runner's screens at every supported window size, measured from what is drawn: no two HUD
// labels meet at any score or balance, every control a finger uses is large enough, and every
// label is large enough to read.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/keys.h"
#include "runner/progress/ChallengePanel.h"
#include "tests/runner/runner_fixture.h"

namespace sk {
namespace {

// A phone, a tall phone, a landscape window and a 412×915 phone; CSS pixels = window pixels.
const vec2 kSizes[] = {{540, 960}, {540, 1170}, {1280, 720}, {412, 915}};

std::string sizeName(vec2 s) {
    return std::to_string(int(s.x)) + "x" + std::to_string(int(s.y));
}

bool shown(const SceneObject& o) {
    return o.activeInHierarchy();
}

// The box a label's glyphs cover on screen, its outline included; empty without glyphs.
ScreenRect drawnBox(const Label& label) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UIGlyph& g : label.glyphs()) {
        if (g.quad.empty()) continue;
        x0 = std::min(x0, g.quad.x), y0 = std::min(y0, g.quad.y);
        x1 = std::max(x1, g.quad.x + g.quad.w), y1 = std::max(y1, g.quad.y + g.quad.h);
    }
    if (x1 < x0) return {};
    const float o = label.outlineColor.a > 0
                        ? label.outlineWidth * label.object().get<UIRect>()->pixelScale().y
                        : 0.f;
    return {x0 - o, y0 - o, x1 - x0 + 2 * o, y1 - y0 + 2 * o};
}

void walk(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
    if (!o.activeSelf()) return;
    fn(o);
    for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), fn);
}

// Every visible label with text below `root`, laid out.
std::vector<const Label*> labelsUnder(SceneObject& root) {
    std::vector<const Label*> out;
    walk(root, [&](SceneObject& o) {
        const Label* l = o.get<Label>();
        if (l && l->enabled && !l->text.empty() && o.get<UIRect>() && o.get<UIRect>()->laidOut())
            out.push_back(l);
    });
    return out;
}

// ---- The HUD --------------------------------------------------------------------------------

// Extreme scores, streaks and balances at every size: through the pops that follow each
// change (the score's at a landing, the call-out's at a bonus landing), no two labels of the
// gameplay screen meet and each stays on screen.
TEST(RunnerSizes, NoTwoHudLabelsMeetAtAnyScoreOrBalance) {
    struct Case {
        int score, streak, balance;
    };
    const Case cases[] = {{0, 0, 0},
                          {9, 1, 9},
                          {145, 3, 12},
                          {187, 187, 999},
                          {999, 12, 123456},
                          {9999, 2, 2147483647},
                          {99999, 99999, 2147483647},
                          {99999, 4, 0},
                          {100, 25, 1000000000}};
    for (vec2 size : kSizes) {
        SCOPED_TRACE(sizeName(size));
        test::RunnerScene s;
        s.engine().setScreenSize(size);
        s.store().setInt(keys::totalTiles, 100000);  // no new-best ribbon over the run
        s.start();
        s.runner().enabled = false;  // the runner stands: only the labels below change
        SceneObject& hud = *s.game().menu->gameplayPanel;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "score " << c.score << " streak " << c.streak
                                            << " balance " << c.balance);
            s.store().setInt(keys::coinsAmount, c.balance);
            s.runner().bonusCounter = 0;
            s.h.step(2);
            s.runner().tilesCount = c.score;
            s.runner().tiles->text = std::to_string(c.score);
            s.runner().bonusCounter = c.streak;
            int frames = 0, labelsSeen = 0;
            for (int f = 0; f < 70; ++f) {
                s.h.step(1);
                UISystem::of(s.engine()).updateLayout();
                const std::vector<const Label*> labels = labelsUnder(hud);
                labelsSeen = std::max(labelsSeen, int(labels.size()));
                ++frames;
                for (size_t i = 0; i < labels.size(); ++i) {
                    const ScreenRect a = drawnBox(*labels[i]);
                    if (a.empty()) continue;
                    EXPECT_GE(a.x, 0.f) << labels[i]->object().name;
                    EXPECT_LE(a.x + a.w, size.x) << labels[i]->object().name;
                    EXPECT_GE(a.y, 0.f) << labels[i]->object().name;
                    for (size_t j = i + 1; j < labels.size(); ++j) {
                        const ScreenRect b = drawnBox(*labels[j]);
                        ASSERT_TRUE(a.intersect(b).empty())
                            << labels[i]->object().name << " \"" << labels[i]->text << "\" meets "
                            << labels[j]->object().name << " \"" << labels[j]->text
                            << "\" at frame " << f;
                    }
                }
            }
            EXPECT_GE(labelsSeen, c.streak >= 1 ? 3 : 2) << "score, balance, call-out";
            EXPECT_EQ(hud.find("Coins/Shown")->get<Label>()->text, std::to_string(c.balance));
        }
    }
}

// ---- Touch targets and label sizes ----------------------------------------------------------

// Every screen of the runner with every state's controls shown (all props and skins locked and
// then bought, every challenge claimable), at every size: each control a finger uses is at
// least 44 px on its short side, each label at least 14 px.
TEST(RunnerSizes, EveryControlAndLabelIsLargeEnoughAtEverySize) {
    for (vec2 size : kSizes) {
        SCOPED_TRACE(sizeName(size));
        for (int bought = 0; bought < 2; ++bought) {
            test::RunnerScene s;
            s.engine().setScreenSize(size);
            SaveStore& store = s.store();
            store.setInt(keys::coinsAmount, 2147483647);
            store.setInt(keys::totalTiles, 57);
            if (bought)
                for (size_t i = 0; i < 8; ++i) store.setInt(keys::propStatus[i], 1);
            for (int i = 1; i < 9; ++i) store.setInt("lockPanel_" + std::to_string(i), bought);
            s.h.step(2);
            SceneObject& canvas = *s.engine().findByName("MenuCanvas");
            int controls = 0;
            float smallestControl = 1e9f;
            int smallestLabel = 1 << 30;
            auto check = [&](const char* screen) {
                s.h.step(2);
                UISystem::of(s.engine()).updateLayout();
                walk(canvas, [&](SceneObject& o) {
                    const UIRect* r = o.get<UIRect>();
                    if (!r || !r->laidOut()) return;
                    const ScreenRect box = r->screenRect().intersect(r->clipRect());
                    if (const Button* b = o.get<Button>(); b && b->enabled && b->interactable) {
                        ++controls;
                        smallestControl = std::min(smallestControl, std::min(box.w, box.h));
                        EXPECT_GE(std::min(box.w, box.h), 44.f)
                            << screen << ": " << o.name << " is " << box.w << "x" << box.h;
                    }
                    if (const Label* l = o.get<Label>(); l && l->enabled && !l->text.empty()) {
                        smallestLabel = std::min(smallestLabel, l->pixelSize());
                        EXPECT_GE(l->pixelSize(), 14)
                            << screen << ": label " << o.name << " \"" << l->text << "\"";
                        // Whole on screen: no letter cut by the window's edge.
                        const ScreenRect drawn = drawnBox(*l);
                        if (!drawn.empty()) {
                            EXPECT_GE(drawn.x, 0.f) << screen << ": " << o.name << " " << l->text;
                            EXPECT_LE(drawn.x + drawn.w, size.x)
                                << screen << ": " << o.name << " " << l->text;
                        }
                    }
                });
            };
            check("start");
            s.tap("SettingsButton");
            check("settings");
            s.tap("SettingsBack");
            s.tap("ShopButton");
            s.h.runSeconds(1);
            check("shop");
            s.tap("ShopBack");
            for (const char* flag :
                 {"WatchVideo", "PlayFirstgame", "RateUs", "ShareFriends", "UnlockNewBall",
                  "ScoreTwoHundred", "UnlockTwoBalls", "ScoreFiveHundred", "Play25Games",
                  "ScoreSevenFifty", "Collect50Coins", "Play50Games", "ScoreThousand",
                  "Collect200Coins", "UnlockAllBalls", "PlayGameFor5Days"})
                store.setInt(flag, 1);
            s.tap("ChallengesButton");
            check("challenges");
            s.tap("ChallengesClose");
            s.tap("StartButton");
            s.h.runSeconds(1);
            check("countdown");
            s.h.runSeconds(2.5);
            check("play");
            s.runner().isDead = true;
            check("game over");
            EXPECT_GE(controls, 40);
            std::printf("%s, props %s: smallest control %.1f px, smallest label %d px\n",
                        sizeName(size).c_str(), bought ? "bought" : "locked", smallestControl,
                        smallestLabel);
        }
    }
}

}  // namespace
}  // namespace sk
