// The runner's screens as a player meets them, in the real scene 0 at three window shapes: the
// chosen skin on the figure and in the shop, no run under the challenges panel, the shop's view
// of the runner and the play view after it, nothing to tap under the ad banner, a start screen
// that reads at a glance, and the state each screen shows.

#include <cmath>
#include <set>

#include "common/keys.h"
#include "content/runner/runner_content.h"
#include "runner/progress/ChallengePanel.h"
#include "runner/progress/ClaimedMarks.h"
#include "runner/progress/CoinCounterFx.h"
#include "runner/progress/SkinDisplay.h"
#include "tests/runner/runner_fixture.h"
#include "tests/services/services_fixture.h"
#include "tests/support/contrast.h"

namespace sk {
namespace {

using test::contrast;

// The three window shapes, in screen pixels: a phone, a tall phone, a landscape window.
const vec2 kSizes[] = {{540, 960}, {540, 1170}, {1280, 720}};

std::string sizeName(vec2 s) {
    return std::to_string(int(s.x)) + "x" + std::to_string(int(s.y));
}

struct Screen : test::RunnerScene {
    explicit Screen(vec2 size = {1080, 1920}) {
        engine().setScreenSize(size);
        h.step(2);
    }
    SceneObject& find(const char* name) {
        SceneObject* o = engine().findByName(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    ScreenRect rectOf(SceneObject& o) {
        UISystem::of(engine()).updateLayout();
        return o.get<UIRect>()->screenRect();
    }
    bool reachable(const std::string& name) {
        return engine().buttonLocator && engine().buttonLocator(engine(), name).has_value();
    }
    MenuScript& menu() { return *game().menu; }
    // Opens the challenges panel and returns its row `name`.
    SceneObject& challengeRow(const char* name) {
        tap("ChallengesButton");
        h.step(3);
        return find(name);
    }
    SkinDisplay& skins() { return *find("GameManager").get<SkinDisplay>(); }
    MeshRenderer& head() {
        return *runnerObject().find("Figure/Tilt/Spin/Head")->get<MeshRenderer>();
    }
    // The screen box of the runner figure, from its feet to the top of a worn hat.
    ScreenRect figureBox() {
        Camera* cam = Camera::main(engine());
        const vec2 screen = engine().screenSize();
        const vec3 feet = runnerObject().position();
        ScreenRect box{1e9f, 1e9f, 0, 0};
        float x1 = -1e9f, y1 = -1e9f;
        for (float dy : {0.f, 1.5f})  // the feet, the top of a hat
            for (float dx : {-0.35f, 0.35f}) {
                const vec3 p = cam->worldToScreenPoint(feet + vec3(dx, dy, 0), screen);
                box.x = std::min(box.x, p.x), box.y = std::min(box.y, p.y);
                x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
        box.w = x1 - box.x;
        box.h = y1 - box.y;
        return box;
    }
    // Visible buttons and images taking the pointer below `root`.
    void collectButtons(SceneObject& o, std::vector<Button*>& out) {
        if (!o.activeSelf()) return;
        if (Button* b = o.get<Button>();
            b && b->enabled && o.get<UIRect>() && o.get<UIRect>()->laidOut())
            out.push_back(b);
        for (size_t i = 0; i < o.childCount(); ++i) collectButtons(*o.child(i), out);
    }
};

vec3 rgb(vec4 c) {
    return {c.r, c.g, c.b};
}
// ---- Skins ----------------------------------------------------------------------------------

TEST(RunnerSkins, AnUnlockedAndSelectedSkinDressesTheRunnerAndTheShopMarksItAfterARestart) {
    Screen s;
    s.store().setInt(keys::coinsAmount, 200);
    const MaterialPtr start = s.head().material;
    ASSERT_TRUE(start);
    EXPECT_EQ(rgb(start->colour), rgb(runner_content::kSkinColours[0]));
    s.tap("ShopButton");
    s.h.runSeconds(0.7);
    s.tap("LockPanel2");
    ASSERT_EQ(s.store().getInt(keys::lockPanel(2), 0), 1);
    s.tap("Skin2");
    ASSERT_EQ(s.store().getInt(keys::lastSelectedCharacter, 0), 2);
    auto marked = [&] {
        std::vector<int> on;
        for (int i = 0; i < 9; ++i)
            if (s.menu()
                    .shopPanel->find("Card/Skin" + std::to_string(i) + "/Selected")
                    ->activeSelf())
                on.push_back(i);
        return on;
    };
    s.h.step(2);
    // In the shop's preview at the next physics step, and marked there alone.
    EXPECT_EQ(rgb(s.head().material->colour), rgb(runner_content::kSkinColours[2]));
    EXPECT_NE(rgb(s.head().material->colour), rgb(start->colour));
    EXPECT_EQ(marked(), std::vector<int>{2});

    // After a restart: on the start screen from the first frame, marked in the shop, and in play.
    s.engine().scenes.load(0);
    s.h.step(2);
    EXPECT_EQ(rgb(s.head().material->colour), rgb(runner_content::kSkinColours[2]));
    EXPECT_EQ(marked(), std::vector<int>{2});
    s.start();
    s.h.runSeconds(1);
    EXPECT_EQ(rgb(s.head().material->colour), rgb(runner_content::kSkinColours[2]));
    // The red body changes the body, the skin stays on the head.
    s.runner().ONClick_RedStickman();
    s.h.step(2);
    EXPECT_EQ(rgb(s.head().material->colour), rgb(runner_content::kSkinColours[2]));

    // The runner's own look (skin 0) has no lock: the player can always go back to it.
    s.engine().scenes.load(0);
    s.h.step(2);
    s.tap("ShopButton");
    s.h.runSeconds(0.7);
    s.tap("Skin0");
    s.h.step(2);
    EXPECT_EQ(s.store().getInt(keys::lastSelectedCharacter, -1), 0);
    EXPECT_EQ(rgb(s.head().material->colour), rgb(runner_content::kSkinColours[0]));
    EXPECT_EQ(marked(), std::vector<int>{0});
}

TEST(RunnerSkins, AStoredIndexThatIsNoSkinShowsSkinZeroWithOneErrorLine) {
    for (const int bad : {42, -1, 9}) {
        SCOPED_TRACE(bad);
        Screen s;
        s.store().setInt(keys::lastSelectedCharacter, bad);
        s.errors.expect("lastSelectedCharacter holds " + std::to_string(bad) + ", not a skin");
        s.h.runSeconds(0.5);
        EXPECT_EQ(s.skins().shown(), 0);
        EXPECT_EQ(rgb(s.head().material->colour), rgb(runner_content::kSkinColours[0]));
        const std::string line = "lastSelectedCharacter holds " + std::to_string(bad) + ",";
        size_t errors = 0;
        for (const LogEntry& e : s.engine().log.entries())
            errors += e.level == LogLevel::Error && e.text.find(line) != std::string::npos;
        EXPECT_EQ(errors, 1u);
        EXPECT_EQ(s.store().getInt(keys::lastSelectedCharacter, 0), bad)
            << "the stored value is left alone";
    }
}

// The selection is followed within one scene: a skin written between two steps is worn at the
// next, and so is a change of the skins themselves (the stored index no longer one of them).
TEST(RunnerSkins, ASelectionWrittenBetweenStepsIsWornAtTheNextStep) {
    Screen s;
    SkinDisplay& d = s.skins();
    ASSERT_GE(d.skins.size(), 3u);
    struct Case {
        const char* what;
        std::function<void()> change;
        int shown;
    };
    const Case cases[] = {
        {"skin 2 stored", [&] { s.store().setInt(keys::lastSelectedCharacter, 2); }, 2},
        {"skin 1 stored", [&] { s.store().setInt(keys::lastSelectedCharacter, 1); }, 1},
        {"only one skin left", [&] { d.skins.resize(1); }, 0},
    };
    s.errors.expect("lastSelectedCharacter holds 1, not a skin (0..0)");  // the last case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        s.h.step(2);
        EXPECT_EQ(d.shown(), c.shown);
        EXPECT_EQ(d.head->material, d.skins[size_t(c.shown)]);
    }
}

// ---- No run under a panel ------------------------------------------------------------------

TEST(RunnerChallengesPanel, NoRunPlaysUnderIt) {
    {  // PLAY takes the challenges button away for the countdown.
        Screen s;
        s.tap("ChallengesButton");
        ASSERT_TRUE(s.game().challengePanel->activeSelf());
        s.tap("ChallengesClose");
        ASSERT_FALSE(s.game().challengePanel->activeSelf());
        s.tap("StartButton");
        EXPECT_FALSE(s.reachable("ChallengesButton"));
        s.h.runSeconds(3.1);
        EXPECT_FALSE(s.game().challengePanel->activeSelf());
        EXPECT_TRUE(s.reachable("Claim_WatchVideo") == false);
    }
    {  // Opened some other way during the countdown, it is closed when the run starts.
        Screen s;
        s.tap("StartButton");
        s.game().challengeToggleButton();
        ASSERT_TRUE(s.game().challengePanel->activeSelf());
        s.h.runSeconds(3.1);
        EXPECT_TRUE(s.menu().gameplayPanel->activeSelf());
        EXPECT_FALSE(s.game().challengePanel->activeSelf());
        // And it cannot come back over the run or over the game-over card.
        s.game().challengeToggleButton();
        s.h.step(1);
        EXPECT_FALSE(s.game().challengePanel->activeSelf());
        s.runner().isDead = true;
        s.h.step(2);
        EXPECT_TRUE(s.reachable(runner_content::kRestartButton));
    }
}

// ---- The shop's view ------------------------------------------------------------------------

TEST(RunnerShopView, TheFigureStaysInViewWhileShoppingAndBackRestoresThePlayView) {
    for (vec2 size : kSizes) {
        SCOPED_TRACE(sizeName(size));
        Screen s(size);
        s.h.runSeconds(1);
        SceneObject& cam = *s.menu().cameraGb;
        const vec3 playPos = cam.position();
        const quat playRot = cam.rotation();
        s.tap("ShopButton");
        s.h.runSeconds(1);
        // The whole figure is on screen, and no part of the shop's card covers it.
        const ScreenRect fig = s.figureBox();
        EXPECT_GE(fig.x, 0);
        EXPECT_GE(fig.y, 0);
        EXPECT_LE(fig.x + fig.w, size.x);
        EXPECT_LE(fig.y + fig.h, size.y);
        EXPECT_GT(fig.h, size.y * 0.15f) << "big enough to see what it wears";
        const ScreenRect card = s.rectOf(*s.find("ShopPanel").find("Card"));
        EXPECT_TRUE(card.intersect(fig).empty())
            << "card " << card.y << " figure bottom " << fig.y + fig.h;

        s.tap("ShopBack");
        s.h.runSeconds(3);
        // The play view again: the same pitch, and the follower has brought the position back.
        EXPECT_GT(std::abs(glm::dot(cam.rotation(), playRot)), 0.99999f);
        EXPECT_LT(glm::distance(cam.position(), playPos), 0.05f);
        s.start();
        s.h.runSeconds(0.5);
        EXPECT_GT(std::abs(glm::dot(cam.rotation(), playRot)), 0.99999f)
            << "the run is played with it";
    }
}

// ---- Nothing under the banner; cards inside the screen --------------------------------------

// The share notice holds its whole text inside its box, on screen, at every size, and a later
// notice replaces it rather than showing beside it.
TEST(RunnerScreensLayout, TheShareToastWrapsItsTextInsideItsBox) {
    const vec2 sizes[] = {{540, 960}, {540, 1170}, {1280, 720}, {412, 915}};
    for (vec2 size : sizes) {
        SCOPED_TRACE(sizeName(size));
        test::ServicesScene s;
        s.engine().setScreenSize(size);
        s.h.step(2);
        s.tap("ShareButton");
        ASSERT_TRUE(s.sim().toast().visible());
        UISystem::of(s.engine()).updateLayout();
        SceneObject& pill = *s.engine().findByName("ServiceToast")->find("Pill");
        const ScreenRect box = pill.get<UIRect>()->screenRect();
        const Label& text = *pill.find("Text")->get<Label>();
        ASSERT_GE(text.lineCount(), 2);
        EXPECT_GE(box.y, 0.f);
        EXPECT_GE(box.x, 0.f);
        EXPECT_LE(box.x + box.w, size.x);
        EXPECT_LE(box.y + box.h, size.y * 0.5f);
        EXPECT_GE(text.pixelSize(), 14) << "the notice's text is at least 14 px";
        for (const UIGlyph& g : text.glyphs()) {
            if (g.quad.empty()) continue;
            EXPECT_GE(g.quad.y, box.y) << "a line above the box";
            EXPECT_LE(g.quad.y + g.quad.h, box.y + box.h) << "a line below the box";
            EXPECT_GE(g.quad.x, box.x);
            EXPECT_LE(g.quad.x + g.quad.w, box.x + box.w);
        }
        s.sim().toast().show("Signed in as Player");
        s.h.step(1);
        EXPECT_EQ(s.engine().findByName("ServiceToast")->childCount(), 1u);
        EXPECT_EQ(s.sim().toast().text(), "Signed in as Player");
    }
}

TEST(RunnerScreensLayout, NoButtonOfAnyPanelMeetsTheBannerAndEveryCardFitsTheScreen) {
    for (vec2 size : kSizes) {
        SCOPED_TRACE(sizeName(size));
        test::ServicesScene s;
        s.engine().setScreenSize(size);
        ASSERT_TRUE(s.runUntil([&] { return s.ads().bannerOnScreen(); }, 5));
        s.h.step(2);
        UISystem& ui = UISystem::of(s.engine());
        SceneObject* bannerObject = s.engine().findByName("BannerAd");
        ASSERT_NE(bannerObject, nullptr);
        // Everything the store can make claimable, bought or available, so each state's
        // controls are on screen somewhere.
        SaveStore& store = s.store();
        store.setInt(keys::coinsAmount, 5000);
        for (int i = 4; i < 8; ++i) store.setInt(keys::propStatus[size_t(i)], 1);
        auto check = [&](const char* what) {
            ui.updateLayout();
            const ScreenRect banner = bannerObject->get<UIRect>()->screenRect();
            ASSERT_FALSE(banner.empty());
            std::vector<Button*> buttons;
            std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
                if (!o.activeSelf()) return;
                if (Button* b = o.get<Button>(); b && o.get<UIRect>() && o.get<UIRect>()->laidOut())
                    buttons.push_back(b);
                for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
            };
            walk(*s.engine().findByName("MenuCanvas"));
            EXPECT_GE(buttons.size(), 1u) << what;
            for (Button* b : buttons) {
                const ScreenRect r = b->object().get<UIRect>()->screenRect();
                EXPECT_TRUE(r.intersect(banner).empty()) << what << ": " << b->object().name;
                EXPECT_GE(r.x, 0) << what << ": " << b->object().name;
                EXPECT_GE(r.y, 0) << what << ": " << b->object().name;
                EXPECT_LE(r.x + r.w, size.x + 0.5f) << what << ": " << b->object().name;
                EXPECT_LE(r.y + r.h, size.y + 0.5f) << what << ": " << b->object().name;
            }
        };
        check("start");
        // The "signed in" toast covers no button and none of the start screen's texts.
        ASSERT_TRUE(s.sim().toast().visible()) << "the sign-in toast shows in the first seconds";
        {
            ui.updateLayout();
            const ScreenRect toast =
                s.engine().findByName("ServiceToast")->find("Pill")->get<UIRect>()->screenRect();
            std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
                if (!o.activeSelf()) return;
                const bool shown = (o.get<Button>() || (o.get<Label>() && o.get<Label>()->enabled &&
                                                        !o.get<Label>()->text.empty()));
                if (shown && o.get<UIRect>() && o.get<UIRect>()->laidOut()) {
                    EXPECT_TRUE(o.get<UIRect>()->screenRect().intersect(toast).empty())
                        << "toast covers " << o.name;
                }
                for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
            };
            walk(*s.engine().findByName("StartPanel"));
        }
        s.tap("SettingsButton");
        check("settings");
        s.tap("SettingsBack");
        s.tap("ShopButton");
        s.h.step(3);
        check("shop");
        // The shop card on a wide screen stands beside the runner: no wider than a third.
        const ScreenRect shopCard =
            s.engine().findByName("ShopPanel")->find("Card")->get<UIRect>()->screenRect();
        if (size.x > size.y) {
            EXPECT_LT(shopCard.w, size.x * 0.4f);
        }
        s.tap("ShopBack");
        s.tap("ChallengesButton");
        s.h.step(3);
        check("challenges");
        // Sixteen rows: on a wide screen two columns, so the card is wider than tall.
        const ScreenRect chal =
            s.engine().findByName("ChallengesPanel")->find("Card")->get<UIRect>()->screenRect();
        EXPECT_LE(chal.y + chal.h, size.y);
        EXPECT_GE(chal.y, 0);
        if (size.x > size.y)
            EXPECT_GT(chal.w, chal.h);
        else
            EXPECT_LT(chal.w, chal.h);
        // Its edge cuts through none of the start screen's texts and counters behind it: each
        // lies whole under the card or wholly clear of it.
        for (const char* behind : {"Title", "Tagline", "Best", "Coins", "BonusButton"}) {
            const ScreenRect r =
                s.engine().findByName("StartPanel")->find(behind)->get<UIRect>()->screenRect();
            const ScreenRect in = r.intersect(chal);
            EXPECT_TRUE(in.empty() ||
                        (std::fabs(in.w - r.w) < 0.5f && std::fabs(in.h - r.h) < 0.5f))
                << behind << " is cut by the card's edge";
        }
        s.tap("ChallengesClose");
        BallBehavior::BB->isDead = true;
        s.h.step(2);
        check("game over");
    }
}

// ---- The start screen at a glance -----------------------------------------------------------

TEST(RunnerStartScreen, ReadsAtAGlanceAndLeavesTheFigureFree) {
    for (vec2 size : kSizes) {
        SCOPED_TRACE(sizeName(size));
        Screen s(size);
        SceneObject& start = *s.menu().startPanel;
        UISystem::of(s.engine()).updateLayout();
        std::vector<Button*> buttons;
        s.collectButtons(start, buttons);
        ASSERT_GE(buttons.size(), 9u);
        std::set<Sprite> icons;
        std::set<std::string> captions;
        const ScreenRect fig = s.figureBox();
        for (Button* b : buttons) {
            SceneObject& o = b->object();
            const std::string name = o.name;
            // Free of the figure.
            EXPECT_TRUE(s.rectOf(o).intersect(fig).empty()) << name << " covers the runner";
            if (name == runner_content::kStartButton) continue;
            // Its own icon and caption, the icon at 3:1 or more against its disc.
            SceneObject* icon = o.find("Icon");
            ASSERT_NE(icon, nullptr) << name;
            EXPECT_TRUE(icons.insert(icon->get<Image>()->sprite).second)
                << name << " shares its icon";
            SceneObject* disc = o.find("Disc");
            const vec4 back = disc ? disc->get<Image>()->color : o.get<Image>()->color;
            EXPECT_GE(contrast(rgb(icon->get<Image>()->color), rgb(back)), 3.f) << name;
            Label* caption = nullptr;
            if (SceneObject* c = o.find("Caption")) caption = c->get<Label>();
            if (!caption)
                if (SceneObject* c = o.find("Countdown")) caption = c->get<Label>();
            ASSERT_NE(caption, nullptr) << name << " has no caption";
            EXPECT_FALSE(caption->text.empty());
            EXPECT_TRUE(captions.insert(caption->text).second) << name << " shares its caption";
        }
        // Every label drawn over the 3D scene has an outline at 4.5:1 or more against its text.
        std::function<void(SceneObject&, bool)> labels = [&](SceneObject& o, bool onCard) {
            if (!o.activeSelf()) return;
            const Image* im = o.get<Image>();
            const bool card =
                onCard || (im && im->color.a > 0.9f && o.get<Button>() == nullptr && &o != &start);
            if (Label* l = o.get<Label>();
                l && l->enabled && !l->text.empty() && !card && !o.get<Button>() &&
                !(o.parent() && o.parent()->get<Button>() && o.name == "Text")) {
                EXPECT_GE(l->outlineColor.a, 0.85f) << o.name << " has no outline";
                EXPECT_GE(l->outlineWidth, 2.f) << o.name;
                EXPECT_GE(contrast(rgb(l->color), rgb(l->outlineColor)), 4.5f) << o.name;
            }
            for (size_t i = 0; i < o.childCount(); ++i) labels(*o.child(i), card);
        };
        labels(start, false);
        // PLAY's white text at 4.5:1 on its colour.
        Button& play = *s.find(runner_content::kStartButton).get<Button>();
        EXPECT_GE(contrast(vec3(1), rgb(play.object().get<Image>()->color)), 4.5f);

        // The countdown digit meets no other label, nor the figure.
        s.tap("StartButton");
        s.h.runSeconds(1.2);
        Label& timer = *s.game().Timer;
        ASSERT_TRUE(timer.object().activeInHierarchy());
        auto glyphBox = [](const Label& l) {
            ScreenRect b{1e9f, 1e9f, 0, 0};
            float x1 = -1e9f, y1 = -1e9f;
            for (const UIGlyph& g : l.glyphs()) {
                if (g.quad.empty()) continue;
                b.x = std::min(b.x, g.quad.x), b.y = std::min(b.y, g.quad.y);
                x1 = std::max(x1, g.quad.x + g.quad.w), y1 = std::max(y1, g.quad.y + g.quad.h);
            }
            b.w = x1 - b.x, b.h = y1 - b.y;
            return b;
        };
        UISystem::of(s.engine()).updateLayout();
        const ScreenRect digit = glyphBox(timer);
        ASSERT_FALSE(digit.empty());
        EXPECT_TRUE(digit.intersect(s.figureBox()).empty());
        std::function<void(SceneObject&)> others = [&](SceneObject& o) {
            if (!o.activeSelf()) return;
            if (Label* l = o.get<Label>(); l && l != &timer && l->enabled && !l->text.empty()) {
                EXPECT_TRUE(glyphBox(*l).intersect(digit).empty())
                    << o.name << " meets the countdown";
            }
            for (size_t i = 0; i < o.childCount(); ++i) others(*o.child(i));
        };
        others(s.find("MenuCanvas"));

        // In the run, the score and the coins over the scene are outlined too.
        s.h.runSeconds(2);
        ASSERT_TRUE(s.menu().gameplayPanel->activeSelf());
        labels(*s.menu().gameplayPanel, false);
    }
}

// The day/night button's caption names the look a press gives, from the first frame on: a game
// started on a stored night (the caption is made before the game manager reads the store) says
// "Day", and every press turns it.
TEST(RunnerDayNightButton, ItsCaptionNamesTheLookAPressGives) {
    Screen s;
    GameManager::isDayTime = keys::dayNightDefault;  // as a freshly started process has it
    s.store().setInt(keys::dayNight, 0);
    s.engine().scenes.load(0);
    s.h.step(2);
    ASSERT_EQ(GameManager::isDayTime, 0);
    const Label& caption = *s.find("DayNightButton").find("Caption")->get<Label>();
    EXPECT_EQ(caption.text, "Day");
    s.tap("DayNightButton");
    EXPECT_EQ(GameManager::isDayTime, 1);
    EXPECT_EQ(caption.text, "Night");
    s.tap("DayNightButton");
    EXPECT_EQ(caption.text, "Day");
}

// ---- State shown ----------------------------------------------------------------------------

TEST(RunnerShopState, WornPropsUnaffordablePricesAndSquarePadlocksShow) {
    Screen s;
    s.store().setInt(keys::coinsAmount, 450);
    s.tap("ShopButton");
    s.h.step(3);
    auto priceColour = [&](const char* lock) { return s.find(lock).get<Image>()->color; };
    // 450 coins reach the hat (100) and the gun (400), not the sword (500).
    EXPECT_EQ(priceColour("hat_Lock"), priceColour("gun_Lock"));
    EXPECT_NE(priceColour("hat_Lock"), priceColour("sword_Lock"));
    s.tap("hat_Lock");
    s.h.step(3);
    EXPECT_NE(priceColour("gun_Lock"), priceColour("glasses_Lock"))
        << "350 left: the gun is out of reach now";
    Label& wear = *s.find("hat_btn").find("Text")->get<Label>();
    EXPECT_EQ(wear.text, "WEAR");
    const vec4 before = s.find("hat_btn").get<Image>()->color;
    s.tap("hat_btn");
    s.h.step(2);
    EXPECT_EQ(wear.text, "WORN");
    EXPECT_NE(s.find("hat_btn").get<Image>()->color, before);
    s.tap("hat_btn");
    s.h.step(2);
    EXPECT_EQ(wear.text, "WEAR");
    // Padlocks keep their aspect: drawn square whatever their rect.
    for (const UIDrawItem& it : UISystem::of(s.engine()).drawList()) {
        if (it.kind == UIDrawItem::Kind::Image && it.sprite == Sprite::Lock) {
            EXPECT_NEAR(it.rect.w, it.rect.h, 0.5f) << it.source->object().name;
        }
    }
}

// A stored balance is shown as it is from the first frame of a start and of a restart: no
// count-up from 0 and no coins flying in, on the start screen and, once the run starts, on the
// play screen.
TEST(RunnerCoinCounter, TheStoredBalanceShowsAtOnceAtStartAndRestart) {
    test::RunnerScene s;
    s.store().setInt(keys::coinsAmount, 2147483647);
    s.store().setInt(keys::totalTiles, 57);  // no first-run writes of the challenges
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load == 0 ? "start" : "restart");
        s.engine().loadSceneNow("0");
        MenuScript& menu = *s.game().menu;
        std::vector<std::string> wrong;
        bool flew = false;
        s.h.afterEachFrame = [&] {
            for (SceneObject* panel : {menu.startPanel.get(), menu.gameplayPanel.get()}) {
                if (!panel->activeInHierarchy()) continue;
                const std::string& text = panel->find("Coins/Shown")->get<Label>()->text;
                if (text != "2147483647" && !text.empty()) wrong.push_back(text);
                for (int i = 0; i < 6; ++i)
                    flew =
                        flew ||
                        panel->find(("Coins/Icon/Flyer" + std::to_string(i)).c_str())->activeSelf();
            }
        };
        s.h.runSeconds(1.5);
        s.tap("StartButton");
        s.h.runSeconds(4);
        s.h.afterEachFrame = nullptr;
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " frames, first " << wrong.front();
        EXPECT_FALSE(flew);
        EXPECT_EQ(menu.gameplayPanel->find("Coins/Shown")->get<Label>()->text, "2147483647");
    }
}

// A claim's coins are seen arriving above the panel's dark overlay: the challenges card has a
// counter of its own, drawn after the overlay, whose coins fly while the panel is open.
TEST(RunnerChallengeState, AClaimsCoinsFlyAboveThePanelsOverlay) {
    Screen s({540, 960});
    s.challengeRow("Challenge_PlayFirstgame");
    SceneObject& panel = s.find("ChallengesPanel");
    SceneObject& counter = *panel.find("Card/Coins");
    const std::string before = counter.find("Shown")->get<Label>()->text;
    EXPECT_EQ(before, "0");
    s.tap("Claim_PlayFirstgame");
    bool flew = false;
    s.h.afterEachFrame = [&] {
        for (int i = 0; i < 6; ++i)
            flew = flew || counter.find(("Icon/Flyer" + std::to_string(i)).c_str())->activeSelf();
    };
    s.h.runSeconds(1.5);
    s.h.afterEachFrame = nullptr;
    EXPECT_TRUE(flew);
    EXPECT_EQ(counter.find("Shown")->get<Label>()->text, "100");
    // Drawn after the overlay, and nothing drawn after it covers it.
    const std::vector<UIDrawItem>& items = UISystem::of(s.engine()).drawList();
    int overlay = -1, shown = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].source == panel.get<Image>()) overlay = int(i);
        if (items[i].source == counter.find("Shown")->get<Label>()) shown = int(i);
    }
    ASSERT_GE(overlay, 0);
    ASSERT_GT(shown, overlay);
    const ScreenRect at = counter.get<UIRect>()->screenRect();
    auto inCounter = [&](const SceneObject* o) {
        for (; o; o = o->parent())
            if (o == &counter) return true;
        return false;
    };
    for (size_t i = size_t(shown) + 1; i < items.size(); ++i) {
        const UIDrawItem& d = items[i];
        if (d.kind != UIDrawItem::Kind::Image || d.color.a < 0.5f || !d.source) continue;
        if (inCounter(&d.source->object())) continue;
        EXPECT_TRUE(d.rect.intersect(at).empty()) << d.source->object().name << " covers it";
    }
}

TEST(RunnerChallengeState, AClaimedChallengeShowsAsClaimedAndItsCoinsFlyToTheCounter) {
    Screen s;
    SceneObject& row = s.challengeRow("Challenge_PlayFirstgame");
    SceneObject& claimed = *row.find("Claimed");
    EXPECT_FALSE(claimed.activeSelf());
    EXPECT_FALSE(s.find("Challenge_ScoreTwoHundred").find("Claimed")->activeSelf())
        << "locked is not claimed";
    auto& fx = *s.menu().startPanel->find("Coins")->get<CoinCounterFx>();
    EXPECT_EQ(fx.displayed(), 0);
    s.tap("Claim_PlayFirstgame");
    s.h.step(2);
    EXPECT_TRUE(claimed.activeSelf());
    EXPECT_FALSE(row.find("Claim_PlayFirstgame")->activeSelf());
    {  // the reward's "+100" keeps clear of the mark's tick (a reference screen: 1 px = 1 unit)
        UISystem::of(s.engine()).updateLayout();
        const Label& reward = *row.find("Reward")->get<Label>();
        const ScreenRect r = reward.object().get<UIRect>()->screenRect();
        const ScreenRect tick = claimed.find("Tick")->get<UIRect>()->screenRect();
        ASSERT_GT(reward.textSize().x, 0.f);
        EXPECT_GE(tick.x - (r.x + reward.textSize().x), 20.f);
    }
    // The counter (under the panel, on the start screen) counts up while coins fly to it.
    s.tap("ChallengesClose");
    bool flew = false, between = false;
    s.h.afterEachFrame = [&] {
        for (size_t i = 0; i < 6; ++i)
            flew = flew || s.menu()
                               .startPanel->find(("Coins/Icon/Flyer" + std::to_string(i)).c_str())
                               ->activeSelf();
        between = between || (fx.displayed() > 0 && fx.displayed() < 100);
    };
    s.h.runSeconds(1.5);
    s.h.afterEachFrame = nullptr;
    EXPECT_TRUE(flew);
    EXPECT_TRUE(between);
    EXPECT_EQ(fx.displayed(), 100);
    EXPECT_EQ(s.find("StartPanel").find("Coins/Shown")->get<Label>()->text, "100");
    // A purchase shows at once.
    s.store().setInt(keys::coinsAmount, 40);
    s.h.step(3);
    EXPECT_EQ(fx.displayed(), 40);

    // Coins paid while a counter was off screen show at once when it comes back: the shop's
    // counter, seen once, then away while a bonus is paid.
    s.tap("ShopButton");
    s.h.runSeconds(0.5);
    auto& shopFx = *s.menu().shopPanel->find("Coins")->get<CoinCounterFx>();
    EXPECT_EQ(shopFx.displayed(), 40);
    s.tap("ShopBack");
    s.game().GIVE100COINS();
    s.h.runSeconds(1);
    s.tap("ShopButton");
    EXPECT_EQ(shopFx.displayed(), 140);
    EXPECT_FALSE(shopFx.busy());
}

// While the best score is 0 every start makes the starters claimable again (and the others
// locked), but a challenge already paid pays nothing more: its row reads as claimed, with no
// CLAIM to see and no lock, while its flag keeps what the first run wrote; pressing where the
// claim was still claims and pays nothing. An unpaid starter still shows CLAIM.
TEST(RunnerChallengeState, APaidChallengeReadsAsClaimedAfterTheFlagsAreWrittenAfresh) {
    Screen s;
    s.store().setInt(keys::challengePaid(keys::PlayFirstgame), 1);
    s.store().setInt(keys::challengePaid(keys::UnlockNewBall), 1);
    s.engine().scenes.load(0);
    s.h.step(3);
    ASSERT_EQ(s.store().getInt(keys::totalTiles), 0);
    EXPECT_EQ(s.store().getInt(keys::PlayFirstgame), keys::flagClaimable);
    EXPECT_EQ(s.store().getInt(keys::UnlockNewBall), keys::flagLocked);
    s.tap("ChallengesButton");
    s.h.step(3);
    // What the row draws: the texts shown and whether a visible CLAIM or padlock is among them.
    auto drawn = [&](const char* rowName) {
        UISystem::of(s.engine()).updateLayout();
        SceneObject& row = s.find(rowName);
        std::set<std::string> seen;
        for (const UIDrawItem& it : UISystem::of(s.engine()).drawList()) {
            if (!it.source || it.color.a < 0.05f) continue;
            for (const SceneObject* o = &it.source->object(); o; o = o->parent()) {
                if (o != &row) continue;
                if (const Label* l = it.source->object().get<Label>();
                    l && it.kind == UIDrawItem::Kind::Text)
                    seen.insert(l->text);
                if (it.kind == UIDrawItem::Kind::Image && it.sprite == Sprite::Lock)
                    seen.insert("<lock>");
                break;
            }
        }
        return seen;
    };
    struct Case {
        const char* row;
        bool claimed;  // reads as claimed (else: CLAIM or a padlock shows)
        const char* shows;
    };
    const Case cases[] = {{"Challenge_PlayFirstgame", true, "CLAIMED"},
                          {"Challenge_UnlockNewBall", true, "CLAIMED"},
                          {"Challenge_RateUs", false, "CLAIM"},
                          {"Challenge_ScoreTwoHundred", false, "<lock>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::set<std::string> seen = drawn(c.row);
        EXPECT_TRUE(seen.count(c.shows));
        EXPECT_EQ(s.find(c.row).find("Claimed")->activeSelf(), c.claimed);
        if (c.claimed) {
            EXPECT_FALSE(seen.count("CLAIM"));
            EXPECT_FALSE(seen.count("<lock>"));
        }
    }
    // The flag is the first run's; pressing the hidden claim claims it and pays nothing.
    const int coins = s.store().getInt(keys::coinsAmount);
    s.tap("Claim_PlayFirstgame");
    s.h.step(2);
    EXPECT_EQ(s.store().getInt(keys::PlayFirstgame), keys::flagClaimed);
    EXPECT_EQ(s.store().getInt(keys::coinsAmount), coins);
    EXPECT_TRUE(s.find("Challenge_PlayFirstgame").find("Claimed")->activeSelf());
    // An unpaid starter claimed now pays and turns to claimed as before.
    s.tap("Claim_RateUs");
    s.h.step(2);
    EXPECT_EQ(s.store().getInt(keys::coinsAmount), coins + 100);
    EXPECT_TRUE(drawn("Challenge_RateUs").count("CLAIMED"));
}

// The paid keys are kept between steps while the store stays unchanged: a payment written
// between two steps still turns a row to claimed at the next one, and a row whose payment is
// gone again (written 0, or every key erased) shows its claim button again; a row added later
// is read at once.
TEST(RunnerChallengeState, APaymentWrittenBetweenStepsIsSeenAtTheNextStep) {
    Screen s;
    SceneObject& row = s.challengeRow("Challenge_RateUs");
    SceneObject& claim = *row.find("Claim_RateUs");
    const float alpha = claim.get<Image>()->color.a;
    ASSERT_GT(alpha, 0.f);
    const std::string key = keys::challengePaid(keys::RateUs);
    struct Case {
        const char* what;
        std::function<void(SaveStore&)> write;
        bool paid;
    };
    const Case cases[] = {
        {"paid", [&](SaveStore& st) { st.setInt(key, 1); }, true},
        {"written 0", [&](SaveStore& st) { st.setInt(key, 0); }, false},
        {"paid again", [&](SaveStore& st) { st.setInt(key, 1); }, true},
        {"every key erased", [](SaveStore& st) { st.deleteAll(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write(s.store());
        s.h.step(2);
        EXPECT_EQ(claim.get<Image>()->color.a, c.paid ? 0.f : alpha);
        EXPECT_EQ(claim.find("Text")->activeSelf(), !c.paid);
        if (c.paid) {
            EXPECT_TRUE(row.find("Claimed")->activeSelf());
        }
    }
    // A row added after the keys were read, its key already paid: read at the next step.
    ClaimedMarks* marks = nullptr;
    s.engine().forEachObject([&](SceneObject& o) {
        if (auto* m = o.get<ClaimedMarks>()) marks = m;
    });
    ASSERT_NE(marks, nullptr);
    SceneObject& extra = row.addChild("Extra");
    SceneObject& extraMark = extra.addChild("Claimed");
    extraMark.setActive(false);
    s.store().setInt("ExtraPaid", 1);
    s.h.step(2);
    marks->addRow({{}, &extra.addChild("Claim"), &extraMark, "ExtraPaid"});
    s.h.step();
    EXPECT_TRUE(extraMark.activeSelf());
}

// The panel and the claimed marks skip a step after one that switched nothing while nothing they
// read has moved: whatever moves between two steps (an object switched or destroyed by other
// code, a flag written, a handle in the panel's lists replaced) is still seen at the next one.
TEST(RunnerChallengeState, AStepAfterAQuietOneSeesWhatMovedBetween) {
    Screen s;
    SceneObject& row = s.challengeRow("Challenge_ScoreTwoHundred");  // locked
    ChallengePanel& panel = *ChallengePanel::_instance;
    SceneObject& lock = *panel.challengeButtonLock[1];
    SceneObject& claim = *row.find("Claim_ScoreTwoHundred");
    SceneObject& mark = *row.find("Claimed");
    ASSERT_EQ(panel.challengeButtonCoins[5].get(), &claim);
    SceneObject& spare = row.addChild("SpareClaim");
    spare.setActive(false);
    s.h.step(3);
    ASSERT_TRUE(lock.activeSelf());
    ASSERT_FALSE(claim.activeSelf());
    ASSERT_FALSE(mark.activeSelf());

    struct Case {
        const char* what;
        std::function<void()> move;
        bool lock, claim, mark, spare;  // active at the next step
    };
    const Case cases[] = {
        {"the lock switched off", [&] { lock.setActive(false); }, true, false, false, false},
        {"the mark switched on", [&] { mark.setActive(true); }, true, false, false, false},
        {"the flag written claimable",
         [&] { s.store().setInt(keys::ScoreTwoHundred, keys::flagClaimable); }, false, true, false,
         false},
        {"the claim button's handle replaced", [&] { panel.challengeButtonCoins[5] = &spare; },
         false, true, false, true},
        // The mark's row now has neither a lock nor its claim button: it reads as claimed.
        {"the first claim button destroyed", [&] { s.engine().destroy(claim); }, false, false, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        s.h.step(2);
        EXPECT_EQ(lock.activeSelf(), c.lock);
        if (c.claim) {
            EXPECT_TRUE(claim.activeSelf());
        }
        EXPECT_EQ(spare.activeSelf(), c.spare);
        EXPECT_EQ(mark.activeSelf(), c.mark);
        s.h.step(3);  // quiet again
    }
}

}  // namespace
}  // namespace sk
