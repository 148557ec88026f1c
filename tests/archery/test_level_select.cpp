// The archery duel's level-select menu (scene "main"), the animation states' sound cues, the
// way between the two games, and a round trip from the menu through a won match and back.

#include <map>
#include <set>

#include "archery/flow/btncontrol.h"
#include "archery/flow/mainManage.h"
#include "archery/flow/sound.h"
#include "archery/flow/soundResources.h"
#include "content/scenes.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "tests/archery/archery_fixture.h"

namespace sk::test {
namespace {

// ---- The menu scene ---------------------------------------------------------------------------

class LevelSelect : public ArcheryTest {
  protected:
    // Loads "main"; `before` may change the menu's fields before its first run.
    void openMenu(const std::function<void(mainManage&)>& before = {}) {
        // The load builds the scene, but the menu's first run comes with the step. Fields such as
        // levelCount and fingerCD must therefore be set in between, and the level buttons can be
        // read once this returns.
        ASSERT_TRUE(e.loadSceneNow("main"));
        if (before) before(menu());
        h.step();
    }
    // Looked up afresh at each call, because a reload replaces the menu. The match's manager
    // carries the same tag, so call this only while "main" is the active scene.
    mainManage& menu() { return *e.findWithTag(tags::gameManage)->get<mainManage>(); }
    // The level buttons made by the menu, by level number.
    std::map<int, btncontrol*> buttons() {
        // Two buttons with the same number would share one entry, so a size check on the map also
        // proves that the numbers are distinct.
        std::map<int, btncontrol*> out;
        e.forEachObject([&](SceneObject& o) {
            if (btncontrol* b = o.get<btncontrol>(); b && o.activeSelf()) out[b->levelNum] = b;
        });
        return out;
    }
    ScreenRect rectOf(SceneObject& o) {
        // Layout is refreshed first, so a rectangle read straight after a slider change, with no
        // frame in between, is already the new one.
        UISystem::of(e).updateLayout();
        return o.get<UIRect>()->screenRect();
    }
    // A press and a release at a screen point (the headless screen is the reference screen).
    void tapAt(vec2 p) {
        // Press and release get a frame each. A scene load that the release asks for is done by
        // the end of the second step, so callers can check the active scene's name at once. The
        // new scene's first run needs one more step.
        h.press(p);
        h.step();
        h.release(p);
        h.step();
    }
    void tapButton(std::string_view name) {
        const std::optional<vec2> at = UISystem::of(e).locateButton(name);
        // A failed assertion leaves this helper, not the calling test, which then goes on without
        // the tap.
        ASSERT_TRUE(at.has_value()) << name;
        tapAt(*at);
    }
    int count(std::string_view name) { return countNamed(name); }
};

TEST_F(LevelSelect, UnlocksUpToTwoBeyondTheHighestCompletedLevel) {
    struct Case {
        std::set<int> completed;
        int unLockNum;
        int lastOpen;
    };
    // The highest completed level counts, not the number completed: with 1 to 4 and 7 done, 7 + 2
    // = 9 is the last open level, and 5 and 6 are open although they were skipped. With 100 done
    // the limit stays at 100, the last level there is.
    const Case cases[] = {{{}, 0, 2}, {{1, 2, 3, 4, 7}, 7, 9}, {{100}, 100, 100}};
    for (const Case& c : cases) {
        // Clears the marks of the case before, which would otherwise raise the highest completed
        // level.
        e.store().deleteAll();
        for (int n : c.completed) e.store().setInt(keys::levelComplete(n), 1);
        openMenu();
        SCOPED_TRACE(c.unLockNum);
        EXPECT_EQ(menu().unLockNum, c.unLockNum);
        auto all = buttons();
        ASSERT_EQ(all.size(), 100u);
        for (auto [n, b] : all) {
            const bool open = n <= c.lastOpen;
            EXPECT_EQ(b->unLockDO, open) << n;
            EXPECT_EQ(b->lockObj->activeSelf(), !open) << n;
            // The completed mark follows the level's own key, not the open range: in the second
            // case 5, 6, 8 and 9 are open but unmarked.
            EXPECT_EQ(b->completeUI->activeSelf(), c.completed.count(n) == 1) << n;
            EXPECT_EQ(b->levelNumText->text, std::to_string(n));
        }
    }
}

// A player tells the three kinds of level apart at a glance: completed (green), open (blue),
// locked (dark); a locked level's number is not seen through its padlock cell; the slider's
// knob is round, not stretched across its track.
TEST_F(LevelSelect, CompletedOpenAndLockedLevelsReadApartAndTheKnobIsRound) {
    // Highest completed is 7, so 8 and 9 are open and 10 is the first locked level. The test
    // samples 4 as completed, 5 as open and 10 as locked.
    for (int n : {1, 2, 3, 4, 7}) e.store().setInt(keys::levelComplete(n), 1);
    openMenu();
    // Tests that tap or look at level buttons open the selection first; those that just read the
    // buttons' fields do without it.
    menu().btnLevelSelect();
    h.step();
    UISystem& ui = UISystem::of(e);
    ui.updateLayout();
    // The list is in drawing order, later items over earlier ones. Both the colour blending and
    // the cover count below depend on that.
    const auto& items = ui.drawList();
    auto contains = [](const ScreenRect& r, vec2 p) {
        return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
    };
    // The colour drawn at a point of a button beside its number and icon, images only.
    auto colourAt = [&](btncontrol* b) {
        const ScreenRect r = b->object().get<UIRect>()->screenRect();
        // A tenth of the width in from the left edge, at half height.
        const vec2 p{r.x + r.w * 0.1f, r.y + r.h * 0.5f};
        vec3 c{1, 1, 1};  // the card
        for (const UIDrawItem& it : items)
            if (it.kind == UIDrawItem::Kind::Image && contains(it.rect, p) && contains(it.clip, p))
                c = glm::mix(c, vec3(it.color), it.color.a);
        // What is left after blending each image over the result so far by its alpha: black at
        // alpha 0.25 over the white card gives 0.75 in each channel.
        return c;
    };
    auto all = buttons();
    const vec3 completed = colourAt(all[4]), open = colourAt(all[5]), locked = colourAt(all[10]);
    EXPECT_GT(completed.g, completed.b + 0.2f) << "completed reads green";
    EXPECT_GT(open.b, open.g + 0.2f) << "open reads blue";
    EXPECT_GT(glm::distance(completed, open), 0.3f);
    EXPECT_GT(glm::distance(open, locked), 0.3f);
    // The label's address is what identifies its item in the draw list.
    EXPECT_GT(glm::distance(completed, locked), 0.3f);
    // What shows of a locked button's number: the share of it left by what is drawn over it.
    const Label* number = all[10]->levelNumText.get();
    // The share of the number still visible, multiplied down by each image drawn after it: covers
    // of alpha 0.8 and 0.9 leave 0.2 * 0.1 = 0.02, which is under the limit of 0.05.
    float through = 1, seenAt = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const UIDrawItem& it = items[i];
        if (it.source == number) seenAt = float(i);
        if (seenAt < 0 || it.kind != UIDrawItem::Kind::Image) continue;
        const ScreenRect t = items[size_t(seenAt)].rect;
        // An image counts as a cover if it holds two opposite corners of the number, taken one
        // pixel inside so that rounding at the edges does not matter.
        if (contains(it.rect, {t.x + 1, t.y + 1}) &&
            contains(it.rect, {t.x + t.w - 1, t.y + t.h - 1}))
            through *= 1 - it.color.a;
    }
    ASSERT_GE(seenAt, 0) << "the number is drawn";
    EXPECT_LT(through, 0.05f);
    // The slider's knob is drawn round.
    const Image* knob = menu().levelSlider->object().find("Handle")->get<Image>();
    // Without this flag the loop would pass when the knob is not drawn at all.
    bool knobDrawn = false;
    for (const UIDrawItem& it : items)
        if (it.source == knob) {
            knobDrawn = true;
            EXPECT_NEAR(it.rect.w, it.rect.h, 0.5f);
        }
    EXPECT_TRUE(knobDrawn);
}

TEST_F(LevelSelect, ReleasingAnOpenButtonStartsItsLevelAndALockedOneTakesNothing) {
    e.store().setInt(keys::levelComplete(10), 1);  // 1..12 open
    openMenu();
    menu().btnLevelSelect();
    // These pointers stay valid until the release on level 12 loads the match, so they must not be
    // used after that.
    auto all = buttons();
    ASSERT_TRUE(all[12]->unLockDO);
    ASSERT_FALSE(all[13]->unLockDO);

    tapAt(rectOf(all[13]->object()).centre());  // the lock mark keeps the pointer
    // The stored level reads 0 until a button writes it, so 0 means that the tap on the locked
    // cell was ignored.
    EXPECT_EQ(e.store().getInt(keys::level), 0);
    EXPECT_EQ(e.scenes.activeName(), "main");

    h.press(rectOf(all[12]->object()).centre());
    h.step();
    EXPECT_EQ(e.store().getInt(keys::level), 0) << "a press alone does nothing";
    h.release(rectOf(all[12]->object()).centre());
    h.step();
    EXPECT_EQ(e.store().getInt(keys::level), 12);
    EXPECT_EQ(e.scenes.activeName(), "gameMission");
    // The match is loaded by now, but its manager has yet to run. This frame lets it take level 12
    // from the store.
    h.step();
    EXPECT_EQ(gm().level, 12);
}

TEST_F(LevelSelect, TheReleaseShowsTheLoadingPanelBeforeTheMatchLoads) {
    openMenu();
    btncontrol& first = *buttons()[1];
    // Called directly instead of through a tap, since a tap's frames would carry out the load and
    // replace the menu before its loading panel could be checked. The reference outlives the
    // temporary map because it refers to the button itself.
    first.pointerUp();  // the load waits for the end of the frame
    EXPECT_TRUE(menu().loadingUI->activeSelf());
    EXPECT_EQ(e.store().getInt(keys::level), 1);
}

TEST_F(LevelSelect, TheSliderScrollsSeventyUnitsPerRowOfTen) {
    // A part row counts as a whole one: 91 levels make ten rows, 10 * 70 = 700, while 90 make
    // nine, 9 * 70 = 630. No levels give no range.
    const std::pair<int, float> cases[] = {{100, 700}, {95, 700}, {91, 700}, {90, 630}, {0, 0}};
    for (auto [levels, range] : cases) {
        SCOPED_TRACE(levels);
        openMenu([levels](mainManage& m) { m.levelCount = levels; });
        EXPECT_EQ(buttons().size(), size_t(levels));
        EXPECT_FLOAT_EQ(menu().levelHeight, range);
        menu().levelSlider->maxValue = 1;  // the whole range (the layout's slider stops short)
        menu().levelSlider->setValue(1);
        // setValue moves the grid at once, so no frame is needed before reading its position. Half
        // the slider gives half the range, such as 315 of 630.
        EXPECT_FLOAT_EQ(menu().levelObj->localPosition().y, range);
        menu().levelSlider->setValue(0.5f);
        EXPECT_FLOAT_EQ(menu().levelObj->localPosition().y, range * 0.5f);
    }
}

TEST_F(LevelSelect, TheSliderBringsTheLastLineIntoViewAndWithinReach) {
    // Upright the grid holds five levels a line, on a wide screen ten; either way the slider's
    // end shows the last line whole and reachable, and the grid never runs under the slider.
    const struct {
        const char* what;
        vec2 screen;
        // With 100 levels the last line is 96 to 100 at five a line, and 91 to 100 at ten.
        int lastLineStart;  // the first level of the last line
    } cases[] = {{"upright", {1080, 1920}, 96}, {"wide", {1920, 1080}, 91}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e.setScreenSize(c.screen);
        // The last line's first level has to be open in both layouts, because a locked cell's lock
        // mark takes the pointer and the button would not be the target found below.
        e.store().setInt(keys::levelComplete(94), 1);  // 95 and 96 open
        openMenu();
        menu().btnLevelSelect();
        h.step();
        auto all = buttons();
        UISystem& ui = UISystem::of(e);
        const ScreenRect view = rectOf(*e.findByName("viewport"));
        const ScreenRect bar = rectOf(menu().levelSlider->object());
        // Level 5 ends the first line of the upright grid and level 10 that of the wide one, so
        // the rightmost column is checked in either layout.
        for (int level : {1, 5, 10})
            EXPECT_LE(rectOf(all[level]->object()).x + rectOf(all[level]->object()).w, bar.x)
                << "level " << level << " runs under the slider";
        // The button has a rectangle even when scrolled out of view. No pointer target at its
        // centre shows that the viewport cuts it off.
        EXPECT_EQ(ui.pointerTargetAt(rectOf(all[c.lastLineStart]->object()).centre()), nullptr)
            << "the last line starts out of the viewport";
        Slider& slider = *menu().levelSlider;
        // The slider keeps the layout's own maxValue here, so this is the furthest a player can
        // really scroll.
        slider.setValue(slider.maxValue);
        const ScreenRect last = rectOf(all[c.lastLineStart]->object());
        EXPECT_GE(last.y, view.y);
        EXPECT_LE(last.y + last.h, view.y + view.h + 0.5f);
        // The line's lower edge must be less than one line's height above the viewport's, so the
        // scroll does not run on into empty space.
        EXPECT_GT(last.y + last.h, view.y + view.h - last.h) << "the last line at the bottom";
        EXPECT_EQ(ui.pointerTargetAt(last.centre()), &all[c.lastLineStart]->object());
        EXPECT_EQ(ui.pointerTargetAt(rectOf(all[1]->object()).centre()), nullptr)
            << "line one has scrolled out";
    }
}

TEST_F(LevelSelect, ASwipeOnTheGridScrollsItAndStartsNoLevel) {
    openMenu();
    menu().btnLevelSelect();
    h.step();
    Slider& slider = *menu().levelSlider;
    // Both points are taken before any scrolling and used later as plain screen positions. The
    // first swipe starts on an open cell, since that is the kind a release could wrongly start.
    const vec2 from = rectOf(buttons()[12]->object()).centre();  // a locked cell
    const vec2 start = rectOf(buttons()[2]->object()).centre();  // an open one
    // Up by 400 reference pixels, in steps, released: the grid follows the finger.
    h.press(start);
    h.step();
    // Ten moves of 40 add up to the 400 of the release point, with a frame after each so that the
    // grid sees a drag and not one jump.
    for (int i = 1; i <= 10; ++i) {
        h.drag(start - vec2(0, 40.f * float(i)));
        h.step();
    }
    h.release(start - vec2(0, 400));
    // A level load started by the release would show in the active scene's name by now.
    h.step(2);
    EXPECT_EQ(e.scenes.activeName(), "main") << "the swipe started level 2";
    EXPECT_FALSE(menu().loadingUI->activeSelf());
    EXPECT_GT(slider.value(), 0.f);
    // The cell under the finger at the press moved up with it (within the threshold's slack).
    EXPECT_NEAR(rectOf(buttons()[2]->object()).centre().y, start.y - 400, 20);
    // Down again past the top: the grid stops at its start.
    h.press(from);
    h.step();
    // Ten moves of 80 make 800 downwards, twice the swipe up, so the grid must be held at its
    // start for the slider to read exactly 0.
    for (int i = 1; i <= 10; ++i) {
        h.drag(from + vec2(0, 80.f * float(i)));
        h.step();
    }
    h.release(from + vec2(0, 800));
    h.step(2);
    EXPECT_FLOAT_EQ(slider.value(), 0.f);
    // A tap that does not move stays the button's: level 2 starts.
    const vec2 two = rectOf(buttons()[2]->object()).centre();
    tapAt(two);
    h.step();
    EXPECT_EQ(e.store().getInt(keys::level), 2);
}

TEST_F(LevelSelect, FingerGuidesStartEveryFingerCdAndTheToggleStopsNewOnes) {
    // The cooldown is set before the menu's first run. The first guide starts 2 seconds after
    // opening, and the next is due 5 seconds after that start, not after the first guide's end.
    openMenu([](mainManage& m) { m.fingerCD = 5; });
    mainManage& m = menu();
    EXPECT_EQ(m.guideText->text, "Guide\nopen");
    const double opened = now();
    ASSERT_TRUE(runUntil([&] { return m.fingerDO; }, 3));
    EXPECT_NEAR(now() - opened, 2.0, 0.05);
    EXPECT_EQ(count("finger"), 1);
    EXPECT_EQ(count("wind"), 1);

    // The zone stretches from the start point to the finger and faces it.
    h.step(10);
    const vec3 from = m.fingerPointBeginTemp->position(), tip = m.fingerTemp->position();
    EXPECT_NEAR(m.windObj->localScale().z, distance(from, tip), 1e-3f);
    // A dot product above 0.999 means the zone points within about 2.5 degrees of the finger.
    EXPECT_GT(glm::dot(m.windObj->forward(), glm::normalize(tip - from)), 0.999f);

    // The finger arrives, and finger and zone go.
    ASSERT_TRUE(runUntil([&] { return !m.fingerDO; }, 5));
    // The flag has cleared. One more frame lets the removed objects leave the scene before they
    // are counted.
    h.step();
    EXPECT_EQ(count("finger"), 0);
    EXPECT_EQ(count("wind"), 0);
    const double second = opened + 2 + 5;
    ASSERT_TRUE(runUntil([&] { return m.fingerDO; }, 5));
    EXPECT_NEAR(now(), second, 0.05);

    tapButton("btnGuide");
    EXPECT_EQ(m.guideText->text, "Guide\nclose");
    // The player reads the state in plain words, not the menu's "open"/"close".
    const Label& face = *e.findByName("btnGuide")->find("Face")->get<Label>();
    EXPECT_EQ(face.text, "Hints\nOFF");
    // guideText still carries the menu's state but is disabled, so the Face label is the one
    // checked for what the player reads.
    EXPECT_FALSE(m.guideText->enabled);
    EXPECT_TRUE(m.fingerDO) << "switching off leaves the running guide alone";
    // Long enough for the running guide to finish and for two more cooldowns of 5 seconds to pass
    // without a new guide.
    h.runSeconds(12);
    EXPECT_FALSE(m.fingerDO);
    EXPECT_EQ(count("finger"), 0);

    tapButton("btnGuide");
    EXPECT_EQ(m.guideText->text, "Guide\nopen");
    EXPECT_EQ(face.text, "Hints\nON");
    h.step();
    EXPECT_TRUE(m.fingerDO) << "timeTemp is long past: the next frame starts one";
}

TEST_F(LevelSelect, TheDemonstrationArcherShootsAtTheMenuTargets) {
    openMenu();
    ASSERT_TRUE(archer().mainDO);
    int stuck = 0;
    h.afterEachFrame = [&] {
        // An arrow that hits becomes a child of its target, so the targets' children are counted
        // after each frame. The highest count is kept because an arrow need not stay until the
        // end.
        int n = 0;
        for (SceneObject* t : e.findAllWithTag(tags::objMain))
            for (auto& c : t->children())
                if (c->name == "arrow") ++n;
        stuck = std::max(stuck, n);
    };
    h.runSeconds(40);
    EXPECT_GT(stuck, 0) << "no arrow stuck in a menu target";
    EXPECT_EQ(e.scenes.activeName(), "main");
}

TEST_F(LevelSelect, TheDeleteKeyErasesBothGamesProgress) {
    e.store().setInt(keys::levelComplete(3), 1);
    e.store().setInt(keys::coinsAmount, 40);
    openMenu();
    h.key(Key::Delete);
    h.step();
    // hasKey tells an erased entry from one that was merely set to 0.
    EXPECT_FALSE(e.store().hasKey(keys::levelComplete(3)));
    EXPECT_FALSE(e.store().hasKey(keys::coinsAmount));
}

TEST_F(LevelSelect, PlayLoadsTheStoredLevel) {
    // No level is marked completed, so 5 lies beyond the two open ones. Play takes the stored
    // number without looking at the locks.
    e.store().setInt(keys::level, 5);
    openMenu();
    tapButton("btnPlay");
    EXPECT_EQ(e.scenes.activeName(), "gameMission");
    h.step();
    EXPECT_EQ(gm().level, 5);
}

TEST_F(LevelSelect, TheArchersShotsAreHeardInBothScenes) {
    for (const char* scene : {"main", "gameMission"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(e.loadSceneNow(scene));
        SceneObject& manager = *e.findWithTag(tags::gameManage);
        ASSERT_NE(manager.get<soundResources>(), nullptr);
        EXPECT_TRUE(runUntil(
            [&] {
                // Looked up again on each check and tested for null, because the manager has no
                // audio source until the first cue makes one.
                const AudioSource* s = manager.get<AudioSource>();
                return s && s->isPlaying() && s->clip->name == "sounds/bow";
            },
            6));
    }
}

TEST(BetweenTheGames, EachGameHasAButtonToTheOther) {
    ErrorLines errors;
    Harness h({.fps = 50, .seed = 1});
    h.engine.log.setEcho(false);
    errors.watch(h.engine.log);
    allowRunnerServiceLines(errors);
    registerContent(h.engine);
    ASSERT_TRUE(h.engine.loadSceneNow(0));
    h.step();
    auto tap = [&](std::string_view name) {
        const std::optional<vec2> at = UISystem::of(h.engine).locateButton(name);
        ASSERT_TRUE(at.has_value()) << name;
        h.press(*at);
        h.step();
        h.release(*at);
        // The first frame handles the release and loads the other game's scene; the second gives
        // that scene its first run, so its button can be located next.
        h.step(2);
    };
    tap("ArcheryButton");
    EXPECT_EQ(h.engine.scenes.activeName(), "main");
    tap("btnRunner");
    EXPECT_EQ(h.engine.scenes.activeName(), "runner");
    // Number 0 is the scene this test began with, so the round trip ends where it started.
    EXPECT_EQ(h.engine.scenes.activeNumber(), 0);
}

// ---- Sound cues, on a small fixture scene ------------------------------------------------------

class SoundCues : public ::testing::Test {
  protected:
    SoundCues() : h({.fps = 50, .seed = 5}), e(h.engine) {
        e.log.setEcho(false);
        errors.watch(e.log);
        // Each state but "idle" carries one cue, with a clip name and a chance in percent; the
        // clip is looked up under "sounds/". "idle" has none, so the scene is silent until a test
        // plays a state.
        controller = std::make_shared<AnimatorController>();
        controller->state("idle");
        controller->state("a").addBehaviour<sound>("bow", 100);
        controller->state("b").addBehaviour<sound>("jump", 100);
        controller->state("missing").addBehaviour<sound>("no_such_clip", 100);
        controller->state("half").addBehaviour<sound>("heart", 50);
        controller->state("never").addBehaviour<sound>("heart", 0);
        // The builder runs inside loadSceneNow below and fills in player and animator, so the
        // controller has to be complete before the load.
        e.scenes.add(1, "cues", [this](Engine& en) {
            SceneObject& m = en.createObject("manager");
            m.tag = std::string(tags::gameManage);
            player = &m.add<soundResources>();
            animator = &en.createObject("archer").add<Animator>();
            animator->controller = controller;
        });
        e.loadSceneNow("cues");
        h.step();
    }
    // Null until a first cue has created the source. It goes through player, so it cannot be used
    // once the player's object is destroyed.
    AudioSource* source() { return player->object().get<AudioSource>(); }
    // Enters `state` once; true when its cue started a sound.
    bool enter(std::string_view state) {
        // Stops what an earlier entry left playing; otherwise isPlaying would report that sound as
        // this cue's. Playing the state the animator is already in counts as a new entry, which
        // lets a test repeat one state.
        if (AudioSource* s = source()) s->stop();
        animator->play(state);
        h.step();
        return source() && source()->isPlaying();
    }

    ErrorLines errors;  // first: it outlives the engine
    Harness h;
    Engine& e;
    std::shared_ptr<AnimatorController> controller;
    Ref<soundResources> player;
    Ref<Animator> animator;
};

TEST_F(SoundCues, TheChancePlaysNeverAlwaysOrAboutHalfTheTime) {
    // At 50 percent, 200 entries should give about 100 sounds, and 20 either way is nearly three
    // standard deviations. The fixed seed makes the count the same on every run.
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"never", {0, 0}}, {"a", {200, 200}}, {"half", {80, 120}}};
    for (auto [state, bounds] : cases) {
        int plays = 0;
        for (int i = 0; i < 200; ++i) plays += enter(state) ? 1 : 0;
        EXPECT_GE(plays, bounds.first) << state;
        EXPECT_LE(plays, bounds.second) << state;
    }
}

TEST_F(SoundCues, CuesShareOneSourceAndTheLaterClipCutsTheEarlierOff) {
    EXPECT_EQ(source(), nullptr) << "the source comes with the first cue";
    animator->play("a");
    h.step();
    ASSERT_NE(source(), nullptr);
    EXPECT_EQ(source()->clip->name, "sounds/bow");
    animator->play("b");
    h.step();
    // One voice after two cues shows that the second clip replaced the first instead of playing
    // beside it.
    const auto voices = AudioSystem::of(e).voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip->name, "sounds/jump");
    EXPECT_EQ(voices[0].source, source());
}

TEST_F(SoundCues, AMissingClipLogsOneAndTheSourceKeepsItsClip) {
    // Gives the source a clip to keep, so the failed load can be seen to leave it alone.
    enter("a");
    errors.expect("audio: no clip \"sounds/no_such_clip\"");
    // Matched as a whole line, since a bare "1" would also be found inside many other messages.
    errors.expect("1", ErrorLines::Match::Whole);  // the cue's own line
    // Marks where the new log entries begin, so an older line cannot satisfy the search.
    const size_t before = e.log.entries().size();
    animator->play("missing");
    h.step();
    bool logged = false;
    for (size_t i = before; i < e.log.entries().size(); ++i)
        logged |= e.log.entries()[i].level == LogLevel::Error && e.log.entries()[i].text == "1";
    EXPECT_TRUE(logged);
    EXPECT_EQ(player->loadedClip(), nullptr);
    // The failed load leaves the player's loaded clip null but does not pass that null on to the
    // source.
    EXPECT_EQ(source()->clip->name, "sounds/bow");
    EXPECT_TRUE(enter("b")) << "the game goes on";
}

TEST_F(SoundCues, WithoutAClipPlayerInTheSceneACueIsSilent) {
    e.destroy(player->object());
    // The frame lets the removal take effect before the cue is entered.
    h.step();
    animator->play("a");
    h.step();
    // Asks the audio system as a whole, because the source went with the manager.
    EXPECT_EQ(AudioSystem::of(e).playingCount(), 0u);
}

// ---- The round trip
// ------------------------------------------------------------------------------

TEST(LevelSelectRoundTrip, FromTheMenuAWonLevelOneComesBackCompletedWithLevelThreeOpen) {
    ErrorLines errors;
    Harness h({.fps = 60, .seed = 7});
    Engine& e = h.engine;
    e.log.setEcho(false);
    errors.watch(e.log);
    e.app.autoplay = true;
    registerArcheryContent(e);
    ASSERT_TRUE(e.loadSceneNow("main"));
    h.step();
    // Searches again at each call, because each scene load makes new buttons. The pointer is good
    // until the next load and null when no such button is active.
    auto levelButton = [&](int n) -> btncontrol* {
        btncontrol* found = nullptr;
        e.forEachObject([&](SceneObject& o) {
            if (btncontrol* b = o.get<btncontrol>(); b && o.activeSelf() && b->levelNum == n)
                found = b;
        });
        return found;
    };
    auto tapAt = [&](vec2 p) {
        h.press(p);
        h.step();
        h.release(p);
        h.step();
    };
    UISystem::of(e).locateButton("btnLevelSelect");
    tapAt(*UISystem::of(e).locateButton("btnLevelSelect"));
    // With nothing completed, levels 1 and 2 are open and 3 is the first locked one, which the win
    // below must change.
    ASSERT_TRUE(levelButton(3)->lockObj->activeSelf());
    UISystem::of(e).updateLayout();
    tapAt(levelButton(1)->object().get<UIRect>()->screenRect().centre());
    ASSERT_EQ(e.scenes.activeName(), "gameMission");

    auto gm = [&]() -> gameManage& { return *e.findWithTag(tags::gameManage)->get<gameManage>(); };
    // Waits for the result screen, which appears after a win or a loss; gameOverDO then tells them
    // apart. No frame may be added between here and the tap on btnMenu without care, as the
    // autoplay presses Next on the win screen by itself.
    ASSERT_TRUE(h.runUntil([&] { return gm().gameOverUI && gm().gameOverUI->activeSelf(); }, 120));
    ASSERT_TRUE(gm().gameOverDO) << "the match was lost";
    EXPECT_EQ(gm().level, 1);
    // The win screen's own cue plays.
    AudioSource* screen = gm().gameOverUI->get<AudioSource>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isPlaying());
    EXPECT_EQ(screen->clip->name, "sounds/win");

    tapAt(*UISystem::of(e).locateButton("btnMenu"));
    ASSERT_EQ(e.scenes.activeName(), "main");
    h.step();
    // One completed level moves the limit to 1 + 2 = 3, so 4 stays locked, and 2 is open but must
    // not be marked completed.
    EXPECT_TRUE(levelButton(1)->completeUI->activeSelf());
    EXPECT_FALSE(levelButton(3)->lockObj->activeSelf());
    EXPECT_TRUE(levelButton(4)->lockObj->activeSelf());
    EXPECT_FALSE(levelButton(2)->completeUI->activeSelf());
}

}  // namespace
}  // namespace sk::test
