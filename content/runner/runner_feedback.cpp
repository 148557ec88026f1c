// The run's feedback: the landing shadow, the score pop, the streak display, the new-best ribbon.

// ---- Includes -------------------------------------------------------------------------------
#include "content/runner/runner_feedback.h"

#include "common/ScreenShape.h"
#include "common/existTime.h"
#include "content/runner/runner_content.h"
#include "platform/audio.h"
#include "runner/play/BallBehavior.h"
#include "runner/play/DragCoach.h"
#include "runner/play/EffectBurst.h"
#include "runner/play/LandingShadow.h"
#include "runner/play/NewBestBadge.h"
#include "runner/play/StreakDisplay.h"
#include "runner/play/TextPop.h"
#include "runner/progress/MenuScript.h"

namespace sk::runner_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The dark of the streak's pip rims and the outline of its count.
constexpr vec4 kStreakRim{0.06f, 0.07f, 0.2f, 0.92f};

using ui::anchored;

// An image that lets the pointer through.
Image& picture(SceneObject& parent, std::string name, const ui::RectDef& def, Sprite sprite,
               vec4 colour) {
    Image& i = ui::image(parent, std::move(name), def, sprite, colour);
    i.raycastTarget = false;
    return i;
}

void landingShadow(Engine& e) {
    SceneObject& o = e.createObject("LandingShadow");
    auto& disc = o.add<MeshRenderer>();
    disc.mesh = Mesh::cylinder();
    auto& shadow = o.add<LandingShadow>();
    shadow.disc = &disc;
    shadow.ground = kGroundY;
    shadow.onPlatform = Material::make({0.02f, 0.05f, 0.12f, 0.45f}, true);
    shadow.onZone = Material::make({1.f, 0.82f, 0.2f, 0.85f}, true);
    shadow.overWater = Material::make({0.95f, 0.18f, 0.15f, 0.7f}, true);
    disc.material = shadow.onPlatform;
}

void streak(SceneObject& gameplay) {
    // Under the score (or beside the counter's row on a wide screen), the call-out under it:
    // each in its own band, so that no two meet at any score or streak.
    SceneObject& group = ui::group(gameplay, "Streak", anchored({0.5f, 1}, {0, -470}, {560, 60}));
    auto& display = group.add<StreakDisplay>();
    // Each pip sits in a dark rim, and the count is white on a dark outline: both read on the
    // pale day sky as on the night's (3:1 and more).
    display.pipOff = {1, 1, 1, 0.3f};
    for (int i = 0; i < 3; ++i) {
        const vec2 at{float(i - 1) * 70.f, 0};
        picture(group, "PipRim" + std::to_string(i), ui::centred(at, {58, 58}), Sprite::Circle,
                kStreakRim);
        display.pips.emplace_back(&picture(group, "Pip" + std::to_string(i),
                                           ui::centred(at, {42, 42}), Sprite::Circle,
                                           display.pipOff));
    }
    display.streakText = &ui::label(group, "Count", "", anchored({0.5f, 0.5f}, {260, 0}, {250, 60}),
                                    {.fontSize = 46,
                                     .color = kWhite,
                                     .align = HAlign::Left,
                                     .bold = true,
                                     .outlineColor = kStreakRim,
                                     .outlineWidth = 4});
    // The call-out sits on a dark pill, readable over the pale sky as over the sea, wide enough
    // for a two-digit streak ("PERFECT x25") with room at its rounded ends.
    SceneObject& pill =
        ui::group(gameplay, "PerfectCallout", anchored({0.5f, 1}, {0, -550}, {760, 110}));
    if (auto* shape = gameplay.get<ScreenShape>()) {
        shape->add(*group.get<UIRect>(), anchored({0.5f, 1}, {0, -470}, {560, 60}),
                   anchored({0.5f, 1}, {0, -340}, {560, 60}));
        shape->add(*pill.get<UIRect>(), anchored({0.5f, 1}, {0, -550}, {760, 110}),
                   anchored({0.5f, 1}, {0, -420}, {760, 110}));
    }
    picture(pill, "Back", ui::fill(), Sprite::Rounded, {0.05f, 0.05f, 0.15f, 0.6f});
    display.calloutText = &ui::label(pill, "Text", "PERFECT", ui::fill(8),
                                     {.fontSize = 64, .color = kGold, .bold = true});
    display.callout = &pill;
    pill.setActive(false);
    // A broken streak says so, in the call-out's place.
    SceneObject& lost =
        ui::group(gameplay, "StreakLost", anchored({0.5f, 1}, {0, -550}, {760, 110}));
    if (auto* shape = gameplay.get<ScreenShape>())
        shape->add(*lost.get<UIRect>(), anchored({0.5f, 1}, {0, -550}, {760, 110}),
                   anchored({0.5f, 1}, {0, -420}, {760, 110}));
    picture(lost, "Back", ui::fill(), Sprite::Rounded, {0.45f, 0.06f, 0.06f, 0.8f});
    ui::label(lost, "Text", "STREAK LOST", ui::fill(8),
              {.fontSize = 60, .color = kWhite, .bold = true});
    display.lostCallout = &lost;
    lost.setActive(false);
}

// The burst that starts a streak: a ring of gold and white rays around the runner.
SceneObject* streakBurst(Engine& e) {
    auto burst = std::make_unique<SceneObject>("StreakBurst");
    for (int i = 0; i < 10; ++i)
        meshObject(*burst, "Ray", Mesh::cone(),
                   glow(i % 2 ? vec4{1, 1, 0.85f, 1} : vec4{1, 0.8f, 0.2f, 1}), {0, 0.6f, 0},
                   {0.1f, 0.7f, 0.1f}, {0, float(i) * 36.f, 75});
    auto& fx = burst->add<EffectBurst>();
    fx.lifetime = 0.6f;
    fx.growth = 3.f;
    fx.riseSpeed = 0.3f;
    fx.spinSpeed = 180.f;
    burst->add<existTime>().eTime = fx.lifetime;
    SceneObject* templ = burst.get();
    e.resources.addTemplate("FX/streak", std::move(burst));
    return templ;
}

// The chimes that climb with the streak, on two sources taking turns as the runner's bonus
// source (both muted with the other effects).
void streakChimes(Engine& e, BallBehavior& runner, StreakDisplay& display) {
    if (runner.Sounds.size() < 3 || !runner.Sounds[2]) return;
    AudioSource& first = *runner.Sounds[2];
    SceneObject* parent = first.object().parent();
    AudioSource& second =
        (parent ? parent->addChild("Bonus2") : e.createObject("Bonus2")).add<AudioSource>();
    second.clip = first.clip;
    display.chimeSources = {&first, &second};
    display.chimes.push_back(first.clip);
    for (int i = 1; i <= 5; ++i)
        display.chimes.push_back(loadAudioClip(e, "sounds/bonus" + std::to_string(i)));
    if (SceneObject* managers = e.findByName("GameManager"))
        if (auto* menu = managers->get<MenuScript>()) menu->allSounds.push_back(&second);
}

void newBest(SceneObject& gameOver) {
    SceneObject* card = gameOver.find("Card");
    if (!card) {
        if (Engine* e = gameOver.engine())
            e->log.error(
                "runner feedback: the game-over panel has no \"Card\"; the new-best ribbon is left "
                "out");
        return;
    }
    // In the score caption's row, which it covers: the score below it is the new best.
    SceneObject& badge = ui::group(*card, "NewBest", anchored({0.5f, 1}, {0, -218}, {560, 100}));
    picture(badge, "Ribbon", ui::fill(), Sprite::Rounded, kGold);
    // The stars stand clear of the words, at the ribbon's ends.
    picture(badge, "StarLeft", ui::centred({-232, 0}, {60, 60}), Sprite::Star, kWhite);
    picture(badge, "StarRight", ui::centred({232, 0}, {60, 60}), Sprite::Star, kWhite);
    ui::label(badge, "Text", "NEW BEST!", ui::fill(6),
              {.fontSize = 54, .color = kInk, .bold = true});
    badge.setActive(false);
    card->add<NewBestBadge>().badge = &badge;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

namespace {

// The hand that shows how to steer, under the runner, until the first drag of the session.
void dragCoach(SceneObject& gameplay) {
    SceneObject& hint = ui::group(gameplay, "DragCoach", anchored({0.5f, 0}, {0, 250}, {900, 200}));
    Image& hand =
        picture(hint, "Hand", anchored({0.5f, 1}, {0, 0}, {110, 110}), Sprite::Finger, kWhite);
    ui::label(hint, "Text", "drag sideways to steer", anchored({0.5f, 0}, {0, 0}, {900, 70}),
              {.fontSize = 48,
               .color = kWhite,
               .bold = true,
               .outlineColor = {0.04f, 0.05f, 0.12f, 0.92f},
               .outlineWidth = 4});
    auto& coach = gameplay.add<DragCoach>();
    coach.hint = &hint;
    coach.hand = hand.object().get<UIRect>();
    hint.setActive(false);
}

}  // namespace

void buildPlayFeedback(Engine& e, const Screens& screens, BallBehavior& runner) {
    landingShadow(e);
    if (screens.gameplay) dragCoach(*screens.gameplay);
    if (runner.tiles) runner.tiles->object().add<TextPop>().label = runner.tiles;
    if (screens.gameplay) {
        streak(*screens.gameplay);
        if (auto* display = screens.gameplay->find("Streak")->get<StreakDisplay>()) {
            display->startBurst = streakBurst(e);
            streakChimes(e, runner, *display);
        }
    }
    if (screens.gameOver) newBest(*screens.gameOver);
}

}  // namespace sk::runner_content
