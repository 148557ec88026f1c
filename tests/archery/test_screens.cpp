// What the archery screens show the player: every level's mission text fits beside its counter,
// the game-over panel's buttons say and show what they do and its picture stands out, the
// enemies' hit points are shown over their heads, nothing that takes a tap lies under an ad
// banner, the panels' cards share the app's corner, text over the scene reads on the sky, and
// the screens' parts stay apart and on screen upright and in landscape.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "archery/combat/HealthPips.h"
#include "archery/flow/btncontrol.h"
#include "content/card_style.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "platform/sim/ad_overlay.h"
#include "platform/ui.h"
#include "tests/archery/archery_fixture.h"
#include "tests/support/contrast.h"

namespace sk::test {
namespace {

const char* const kEnemyTemplates[] = {"archery/enemy00", "archery/enemy01", "archery/enemy02",
                                       "archery/enemy03"};

class ArcheryScreens : public ArcheryTest {
  protected:
    Label& label(std::string_view name) { return *e.findByName(name)->get<Label>(); }
    ScreenRect rectOf(const SceneObject& o) { return o.get<UIRect>()->screenRect(); }
    // The screen rect the text of a label takes (its block, placed by its alignment).
    ScreenRect textRect(const Label& l) {
        const ScreenRect r = rectOf(l.object());
        const vec2 t = l.textSize();
        const float x = l.align == HAlign::Left    ? r.x
                        : l.align == HAlign::Right ? r.x + r.w - t.x
                                                   : r.x + (r.w - t.x) * 0.5f;
        return {x, r.y + (r.h - t.y) * 0.5f, t.x, t.y};
    }
    std::string nextLabel() { return gm().btnNextObj->find("Text")->get<Label>()->text; }
    Sprite nextIcon() { return gm().btnNextObj->find("Icon")->get<Image>()->sprite; }
    bool shown(std::string_view name) {
        SceneObject* o = e.findByName(name);
        return o && o->activeInHierarchy();
    }
};

TEST_F(ArcheryScreens, EveryLevelsMissionTextFitsItsCardBesideItsCounter) {
    for (int level = 1; level <= 100; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        startMatch(level);
        h.step();
        UISystem::of(e).updateLayout();
        const Label& mission = label("missionText");
        const Label& counter = label("progressText");
        ASSERT_FALSE(mission.text.empty());
        ASSERT_FALSE(counter.text.empty());
        const ScreenRect m = rectOf(mission.object()), t = textRect(mission);
        EXPECT_LE(t.w, m.w + 0.5f) << '"' << mission.text << "\" runs out of its rect";
        EXPECT_LE(t.h, m.h + 0.5f) << '"' << mission.text << "\" has too many lines";
        EXPECT_LE(t.x + t.w, textRect(counter).x - 8)
            << '"' << mission.text << "\" runs into " << counter.text;
        const ScreenRect card = rectOf(*e.findByName("missionCard"));
        EXPECT_LE(t.y + t.h, card.y + card.h) << "below the card";
        EXPECT_GE(t.y, card.y) << "above the card";
    }
}

TEST_F(ArcheryScreens, TheGameOverButtonsSayAndShowWhatTheyDo) {
    const struct {
        const char* what;
        int level;
        bool win;
        int hearts;  // the player's hit points at the end
        const char* title;
        const char* next;   // the match's own next/play label, or nullptr when it is hidden
        const char* shown;  // what the button the player taps there reads
        Sprite icon;
        int stars;  // lit stars (-1: no stars shown)
    } cases[] = {
        {"a win with three hearts", 5, true, 3, "Mission Completed", "Next", "Next",
         Sprite::ArrowRight, 3},
        {"a win with one heart", 5, true, 1, "Mission Completed", "Next", "Next",
         Sprite::ArrowRight, 1},
        {"a loss: the same level again", 5, false, 0, "Level Failed", "Play", "Retry",
         Sprite::Restart, -1},
        {"a loss on the last level", 100, false, 0, "Level Failed", nullptr, "Retry",
         Sprite::Restart, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startMatch(c.level);
        holdFire();
        archer().HP = c.hearts;
        if (c.win) {
            gm().missionCount = 1;
            gm().missionCheck(gm().missionType());
        } else {
            gm().cancelRelive();
        }
        h.runSeconds(1.2);
        UISystem::of(e).updateLayout();
        ASSERT_TRUE(gm().gameOverUI->activeSelf());
        EXPECT_EQ(gm().gameOverText->text, c.title);
        EXPECT_TRUE(shown("btnMenu"));
        EXPECT_EQ(e.findByName("btnMenu")->find("Text")->get<Label>()->text, "Menu");
        const Image& result = *e.findByName("result")->get<Image>();
        EXPECT_NE(result.sprite, Sprite::Cross) << "a big X reads as \"close\"";
        // The picture stands out from what is behind it, as an icon should (3:1), and so does
        // its disc from the white card.
        const Image& card = *gm().gameOverUI->find("card")->get<Image>();
        const Image* back =
            e.findByName("resultBack") ? e.findByName("resultBack")->get<Image>() : &card;
        EXPECT_GE(contrast(vec3(result.color), vec3(back->color)), 3.f);
        EXPECT_GE(contrast(vec3(back->color), vec3(card.color)), 3.f);
        // Between the title's text and the buttons, touching neither; the stars too.
        const ScreenRect disc = rectOf(back->object());
        const ScreenRect title = textRect(*gm().gameOverText);
        EXPECT_TRUE(disc.intersect(title).empty());
        EXPECT_TRUE(disc.intersect(rectOf(*gm().btnNextObj)).empty());
        // The match's own label is as it always was.
        if (c.next) {
            EXPECT_TRUE(gm().btnNextObj->activeSelf());
            EXPECT_EQ(nextLabel(), c.next);
        } else {
            EXPECT_FALSE(gm().btnNextObj->activeSelf());
        }
        // The button the player meets in that place, what it reads and shows, and that it plays.
        const vec2 spot = rectOf(c.next ? *gm().btnNextObj : *e.findByName("btnRetry")).centre();
        SceneObject* tapped = UISystem::of(e).pointerTargetAt(spot);
        ASSERT_NE(tapped, nullptr);
        EXPECT_EQ(tapped->find("Text")->get<Label>()->text, c.shown);
        EXPECT_EQ(tapped->find("Icon")->get<Image>()->sprite, c.icon);
        int drawnButtons = 0;
        for (const char* b : {"btnNext", "btnRetry"})
            if (shown(b) && UISystem::of(e).pointerTargetAt(spot) == e.findByName(b))
                ++drawnButtons;
        EXPECT_EQ(drawnButtons, 1) << "one button takes the tap there";
        // Stars: one per heart kept on a win, none after a loss.
        if (c.stars < 0) {
            EXPECT_FALSE(shown("stars"));
        } else {
            ASSERT_TRUE(shown("stars"));
            const ScreenRect row = rectOf(*e.findByName("stars"));
            EXPECT_TRUE(row.intersect(title).empty()) << "the stars run into the title";
            EXPECT_TRUE(row.intersect(disc).empty());
            int lit = 0;
            for (int i = 0; i < 3; ++i) {
                const Image& star = *e.findByName("star" + std::to_string(i))->get<Image>();
                if (star.color.r - star.color.b > 0.4f) ++lit;  // gold, not grey
            }
            EXPECT_EQ(lit, c.stars);
        }
        h.press(spot);
        h.step();
        h.release(spot);
        h.step(2);
        EXPECT_EQ(gm().level, c.win ? c.level + 1 : c.level);
        EXPECT_FALSE(gm().gameOverUI->activeSelf());
    }
}

TEST_F(ArcheryScreens, AnEnemysPipsShowTheHitPointsItHasLeft) {
    startMatch(1);
    holdFire();
    for (const char* path : kEnemyTemplates) {
        SCOPED_TRACE(path);
        enemy& en = *spawn(path, {30, 0, 0}).get<enemy>();
        h.step();
        HealthPips* pips = en.object().find("hp")->get<HealthPips>();
        ASSERT_NE(pips, nullptr);
        const int start = en.HP;
        ASSERT_EQ(pips->full.size(), size_t(start)) << "one pip per hit point";
        auto lit = [&] {
            int n = 0;
            for (auto& p : pips->full) n += p->activeInHierarchy() ? 1 : 0;
            return n;
        };
        auto spent = [&] {
            int n = 0;
            for (auto& p : pips->spent) n += p->activeInHierarchy() ? 1 : 0;
            return n;
        };
        EXPECT_EQ(lit(), start);
        EXPECT_EQ(spent(), 0);
        for (int hits = 1; hits < start; ++hits) {
            en.hit();
            h.step();
            EXPECT_EQ(lit(), start - hits);
            EXPECT_EQ(spent(), hits);
        }
        en.hit();  // the last one: dead, the row goes
        h.step();
        EXPECT_EQ(lit(), 0);
        EXPECT_EQ(spent(), 0);
    }
}

TEST_F(ArcheryScreens, BothScenesPlayTheDuelsMusicLoopAndEveryButtonClicks) {
    auto playing = [&](const char* clip) {
        for (const VoiceInfo& v : AudioSystem::of(e).voices())
            if (v.clip && v.clip->name == clip) return v.loop ? 2 : 1;
        return 0;
    };
    for (const char* scene : {"main", "gameMission"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(e.loadSceneNow(scene));
        h.step(5);  // (the click of the button that loaded the scene rings out)
        EXPECT_EQ(playing("sounds/duel_music"), 2) << "no music loop";
        EXPECT_EQ(playing("sounds/click"), 0);
        const char* button = std::string_view(scene) == "main" ? "btnGuide" : "btnPause";
        const std::optional<vec2> at = UISystem::of(e).locateButton(button);
        ASSERT_TRUE(at.has_value());
        h.press(*at);
        h.step();
        h.release(*at);
        h.step();
        EXPECT_EQ(playing("sounds/click"), 1) << button << " made no click";
    }
}

TEST_F(ArcheryScreens, NothingThatTakesATapLiesUnderTheBanner) {
    AdOverlay ads(
        e, [] {}, [] {});
    for (vec2 screen : {vec2{1080, 1920}, vec2{1080, 2520}, vec2{412, 915}, vec2{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        e.setScreenSize(screen);
        for (const char* scene : {"main", "gameMission"}) {
            SCOPED_TRACE(scene);
            ASSERT_TRUE(e.loadSceneNow(scene));
            h.step();
            ads.setBanner(true, "unit", AdPosition::Bottom);
            // Every panel that can open, one at a time.
            std::vector<SceneObject*> panels = {nullptr};
            for (const char* p : {"levelSelectUI", "pausePanel", "reliveUI", "gameOverUI"})
                e.forEachObject([&](SceneObject& o) {
                    if (o.name == p) panels.push_back(&o);
                });
            for (SceneObject* panel : panels) {
                if (panel) panel->setActive(true);
                UISystem::of(e).updateLayout();
                const ScreenRect banner = rectOf(*e.findByName("BannerAd"));
                e.forEachObject([&](SceneObject& o) {
                    Button* b = o.get<Button>();
                    if (!b || !o.activeInHierarchy() || o.name == "BannerAd") return;
                    const ScreenRect r = rectOf(o);
                    EXPECT_TRUE(r.intersect(banner).empty())
                        << o.name << " lies under the banner"
                        << (panel ? " with " + panel->name + " open" : std::string());
                });
                if (panel) panel->setActive(false);
            }
        }
    }
}

// Every card of the duel's panels has the app's card corner, as the runner's cards do: with the
// default corner (a quarter of the shorter side) a large card reads as a pill.
TEST_F(ArcheryScreens, EveryPanelsCardHasTheAppsCardCorner) {
    e.setScreenSize({1080, 1920});
    for (const char* scene : {"main", "gameMission"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(e.loadSceneNow(scene));
        h.step();
        for (const char* p : {"levelSelectUI", "pausePanel", "reliveUI", "gameOverUI"}) {
            SceneObject* panel = e.findByName(p);
            if (!panel) continue;
            SCOPED_TRACE(p);
            panel->setActive(true);
            UISystem::of(e).updateLayout();
            const Image* card = panel->find("card") ? panel->find("card")->get<Image>() : nullptr;
            ASSERT_NE(card, nullptr);
            bool drawn = false;
            for (const UIDrawItem& it : UISystem::of(e).drawList())
                if (it.source == card) {
                    drawn = true;
                    EXPECT_NEAR(it.cornerPx, kCardCorner, 0.5f);
                    EXPECT_LT(it.cornerPx, 0.1f * std::min(it.rect.w, it.rect.h));
                }
            EXPECT_TRUE(drawn);
            panel->setActive(false);
        }
    }
}

// Text drawn straight over the scene (no card or button under it) reads against the sky: by its
// own colour, or by an outline that stands out from the sky and from the text.
TEST_F(ArcheryScreens, TextOverTheSceneReadsAgainstTheSky) {
    for (const char* scene : {"main", "gameMission"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(e.loadSceneNow(scene));
        h.step();
        const vec3 sky = vec3(Camera::main(e)->background);
        int seen = 0;
        e.forEachObject([&](SceneObject& o) {
            const Label* l = o.get<Label>();
            if (!l || !o.activeInHierarchy() || l->text.empty()) return;
            for (const SceneObject* p = o.parent(); p; p = p->parent())
                if (const Image* back = p->get<Image>(); back && back->color.a > 0.5f) return;
            ++seen;
            const vec3 text = vec3(l->color);
            const bool outlined = l->outlineWidth > 0 &&
                                  contrast(text, vec3(l->outlineColor)) >= 4.5f &&
                                  contrast(vec3(l->outlineColor), sky) >= 3.f;
            EXPECT_TRUE(contrast(text, sky) >= 4.5f || outlined)
                << o.name << ": \"" << l->text << "\"";
        });
        if (std::string(scene) == "main") {
            EXPECT_GT(seen, 0);
        }
    }
}

// The parts of the menu's and the match's screens neither meet nor leave the screen, upright
// and in landscape, and every panel's card with its controls stays on screen: the canvases
// scale by the screen's short side, so a wide screen's area is only 1080 reference pixels high
// and the upright layout would run its parts into each other there.
TEST_F(ArcheryScreens, TheScreensPartsStayApartAndOnScreenUprightAndInLandscape) {
    const vec2 screens[] = {{540, 960},   {540, 1170},  {412, 915}, {1280, 720},
                            {1920, 1080}, {2400, 1080}, {1024, 768}};
    const struct {
        const char* scene;
        std::vector<const char*> parts;  // pairwise apart, each inside the screen
    } scenes[] = {
        {"main", {"title", "storedLevel", "btnPlay", "btnLevelSelect", "btnGuide", "btnRunner"}},
        {"gameMission", {"hearts", "levelCard", "missionCard", "btnPause", "intro", "hint"}},
    };
    auto inside = [](const ScreenRect& r, const ScreenRect& in) {
        return r.x >= in.x - 0.5f && r.y >= in.y - 0.5f && r.x + r.w <= in.x + in.w + 0.5f &&
               r.y + r.h <= in.y + in.h + 0.5f;
    };
    for (vec2 screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        e.setScreenSize(screen);
        const ScreenRect whole{0, 0, screen.x, screen.y};
        for (const auto& sc : scenes) {
            SCOPED_TRACE(sc.scene);
            ASSERT_TRUE(e.loadSceneNow(sc.scene));
            h.step(2);
            UISystem::of(e).updateLayout();
            for (size_t i = 0; i < sc.parts.size(); ++i) {
                SceneObject* a = e.findByName(sc.parts[i]);
                ASSERT_NE(a, nullptr) << sc.parts[i];
                ASSERT_TRUE(a->activeInHierarchy()) << sc.parts[i];
                const ScreenRect ra = rectOf(*a);
                EXPECT_TRUE(inside(ra, whole)) << sc.parts[i] << " leaves the screen";
                for (size_t j = i + 1; j < sc.parts.size(); ++j)
                    EXPECT_TRUE(ra.intersect(rectOf(*e.findByName(sc.parts[j]))).empty())
                        << sc.parts[i] << " meets " << sc.parts[j];
            }
            std::vector<SceneObject*> panels;  // (closed panels are found by a walk)
            for (const char* p : {"levelSelectUI", "pausePanel", "reliveUI", "gameOverUI"})
                e.forEachObject([&](SceneObject& o) {
                    if (o.name == p) panels.push_back(&o);
                });
            EXPECT_EQ(panels.size(), std::string_view(sc.scene) == "main" ? 1u : 3u);
            for (SceneObject* panel : panels) {
                SCOPED_TRACE(panel->name);
                panel->setActive(true);
                h.step();  // the level grid's layout settles in its frame
                UISystem::of(e).updateLayout();
                const ScreenRect card = rectOf(*panel->find("card"));
                EXPECT_TRUE(inside(card, whole)) << "the card leaves the screen";
                e.forEachObject([&](SceneObject& o) {
                    bool under = false;
                    for (const SceneObject* q = o.parent(); q && !under; q = q->parent())
                        under = q == panel;
                    if (!o.activeInHierarchy() || !under) return;
                    if (!o.get<Button>() && !o.get<Slider>()) return;
                    if (o.get<btncontrol>()) return;  // level buttons scroll under the viewport
                    EXPECT_TRUE(inside(rectOf(o), card)) << o.name << " leaves its card";
                });
                panel->setActive(false);
            }
        }
    }
}

// Every control a finger uses is at least 44 CSS pixels on its short side, and every label at
// least 14 CSS pixels, on each screen the duel is made for: phones from 9:16 to 9:21 (desktop
// windows, and a 412×915 phone in the browser at two device pixels per CSS pixel) and landscape
// windows. Every panel that can open is looked at in turn.
TEST_F(ArcheryScreens, EveryControlIsAFingerWideAndEveryLabelReadsOnEveryScreen) {
    const struct {
        const char* what;
        vec2 screen;  // device pixels
        float dpr;    // device pixels per CSS pixel
    } screens[] = {
        {"540x960 window", {540, 960}, 1},   {"540x1170 window", {540, 1170}, 1},
        {"412x915 phone", {824, 1830}, 2},   {"1080x2520 phone", {1080, 2520}, 2.625f},
        {"1280x720 window", {1280, 720}, 1}, {"1920x1080 window", {1920, 1080}, 1},
    };
    for (const auto& c : screens) {
        SCOPED_TRACE(c.what);
        e.setScreenSize(c.screen);
        for (const char* scene : {"main", "gameMission"}) {
            SCOPED_TRACE(scene);
            ASSERT_TRUE(e.loadSceneNow(scene));
            h.step(2);
            std::vector<SceneObject*> panels = {nullptr};
            for (const char* p : {"levelSelectUI", "pausePanel", "reliveUI", "gameOverUI"})
                e.forEachObject([&](SceneObject& o) {
                    if (o.name == p) panels.push_back(&o);
                });
            int controls = 0;
            float smallestControl = 1e9f, smallestLabel = 1e9f;  // CSS px
            std::string smallestControlName, smallestLabelName;
            for (SceneObject* panel : panels) {
                if (panel) panel->setActive(true);
                h.step();  // a panel's own layout (the level grid) settles in its frame
                UISystem::of(e).updateLayout();
                const std::string with = panel ? " with " + panel->name + " open" : "";
                e.forEachObject([&](SceneObject& o) {
                    if (!o.activeInHierarchy() || !o.get<UIRect>()) return;
                    const bool control = o.get<Button>() || o.get<Slider>() || o.get<btncontrol>();
                    if (control) {
                        ++controls;
                        const ScreenRect r = rectOf(o);
                        if (std::min(r.w, r.h) / c.dpr < smallestControl) {
                            smallestControl = std::min(r.w, r.h) / c.dpr;
                            smallestControlName = o.name + with;
                        }
                        EXPECT_GE(std::min(r.w, r.h) / c.dpr, 44.f - 0.5f)
                            << o.name << with << " is " << r.w / c.dpr << "x" << r.h / c.dpr
                            << " CSS px";
                    }
                    if (const Label* l = o.get<Label>(); l && l->enabled && !l->text.empty()) {
                        if (float(l->pixelSize()) / c.dpr < smallestLabel) {
                            smallestLabel = float(l->pixelSize()) / c.dpr;
                            smallestLabelName = o.name + with;
                        }
                        EXPECT_GE(float(l->pixelSize()) / c.dpr, 14.f - 0.5f)
                            << o.name << with << ": \"" << l->text << "\" at "
                            << l->pixelSize() / c.dpr << " CSS px";
                    }
                });
                if (panel) panel->setActive(false);
            }
            EXPECT_GT(controls, 5);
            std::printf(
                "%s, %s: smallest control %.1f CSS px (%s), smallest label %.1f CSS px (%s)\n",
                c.what, scene, smallestControl, smallestControlName.c_str(), smallestLabel,
                smallestLabelName.c_str());
        }
    }
}

// Every ten levels are played in a place of their own (sky, sea, islands, light), and every
// match opens on a card naming the level, the place and the mission with its picture; the
// card is gone once play is under way.
TEST_F(ArcheryScreens, EveryTenLevelsOpenInAPlaceOfTheirOwnWithTheMissionShown) {
    struct Look {
        vec4 sky;
        vec3 ambient;
        float sun;
        vec4 island;
        std::string place;
    };
    std::vector<Look> looks;
    for (int level : {1, 10, 11, 20, 21, 31, 41, 51, 61, 71, 81, 91, 100}) {
        SCOPED_TRACE("level " + std::to_string(level));
        startMatch(level);
        h.step();
        Look l;
        l.sky = Camera::main(e)->background;
        l.ambient = renderSettings(e).ambient;
        l.sun = e.findByName("sun")->get<Light>()->intensity;
        l.island = gm().platformLast->find("model")->get<MeshRenderer>()->material->colour;
        EXPECT_EQ(vec3(renderSettings(e).fogColour), vec3(l.sky)) << "the fog is the sky's";
        ASSERT_TRUE(shown("intro"));
        EXPECT_EQ(label("introLevel").text, "Level " + std::to_string(level));
        l.place = label("introPlace").text;
        EXPECT_FALSE(l.place.empty());
        EXPECT_EQ(label("introText").text, label("missionText").text);
        const Image& icon = *e.findByName("introIcon")->get<Image>();
        const Image& flag = *e.findByName("flag")->get<Image>();
        EXPECT_EQ(icon.sprite, flag.sprite);
        // Opponents to defeat show an archer, hearts a heart, targets a target.
        const int type = gm().missionType();
        const Sprite expected = type == 2                               ? Sprite::Heart
                                : type == 1 || (type >= 3 && type <= 6) ? Sprite::Person
                                                                        : Sprite::Target;
        EXPECT_EQ(icon.sprite, expected) << "mission type " << type;
        looks.push_back(l);
        h.runSeconds(3.5);
        EXPECT_FALSE(shown("intro")) << "the opening card stays over play";
    }
    auto same = [](const Look& a, const Look& b) {
        return a.sky == b.sky && a.ambient == b.ambient && a.sun == b.sun && a.island == b.island &&
               a.place == b.place;
    };
    EXPECT_TRUE(same(looks[0], looks[1])) << "levels 1 and 10 share a place";
    EXPECT_TRUE(same(looks[2], looks[3])) << "levels 11 and 20 share a place";
    EXPECT_TRUE(same(looks[11], looks[12])) << "levels 91 and 100 share a place";
    // Levels 1, 11, 21, ..., 91: ten places, each with a sky of its own.
    const size_t firsts[] = {0, 2, 4, 5, 6, 7, 8, 9, 10, 11};
    for (size_t i : firsts)
        for (size_t j : firsts)
            if (i < j) {
                EXPECT_NE(looks[i].sky, looks[j].sky) << i << " and " << j;
                EXPECT_NE(looks[i].place, looks[j].place);
            }
}

}  // namespace
}  // namespace sk::test
