// Scene 0, the runner game: the camera, the light, the runner, the track, the scenery, the
// components that run the game, the sounds and the screens, wired together.

// ---- Includes -------------------------------------------------------------------------------
#include <cmath>

#include "common/vocabulary.h"
#include "content/button_click.h"
#include "content/runner/runner_content.h"
#include "content/runner/runner_feedback.h"
#include "content/runner/runner_screens.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "runner/play/BallBehavior.h"
#include "runner/play/CameraFollow.h"
#include "runner/play/DragMove.h"
#include "runner/play/EffectBurst.h"
#include "runner/play/RunFraming.h"
#include "runner/play/RunGuard.h"
#include "runner/play/RunnerAutoplay.h"
#include "runner/play/RunnerSounds.h"
#include "runner/progress/ChallengePanel.h"
#include "runner/progress/DailyReward.h"
#include "runner/progress/FiveDayChallenge.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/MenuScript.h"
#include "runner/progress/NightLight.h"
#include "runner/progress/SkinDisplay.h"
#include "runner/services/AdManager.h"
#include "runner/services/IntentShareScript.h"
#include "runner/services/Leaderboard.h"

namespace sk::runner_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The camera sits high behind the runner and looks over it, so that the runner stands in the
// lower middle of the screen with the next platforms ahead of it, up to the fog.
constexpr vec3 kCameraOffset{0, 0, -9.f};
constexpr vec3 kStartOffset{0, 0,
                            -12.9f};  // the start screen: the runner a little below the middle
constexpr float kCameraHeight = 7.8f;
constexpr float kCameraPitch = 22.f;

// The camera, its follower, and its animation to the shop view (the runner turned to face it).
SceneObject& buildCamera(Engine& e, SceneObject& runner) {
    SceneObject& cam = e.createObject("Main Camera");
    cam.tag = std::string(tags::mainCamera);
    cam.setPosition(runner.position() +
                    vec3(0, kCameraHeight - runner.position().y, kStartOffset.z));
    cam.setEulerAngles({kCameraPitch, 0, 0});
    auto& camera = cam.add<Camera>();
    camera.fieldOfView = 62;
    // The width a 9:16 screen shows at that height: taller phones see the same five lanes.
    camera.minHorizontalFieldOfView = 37.4f;
    auto& follow = cam.add<CameraFollow>();
    follow.target = &runner;
    follow.offset = kCameraOffset;
    follow.our_y = kCameraHeight;
    // The default rate hardly moves the camera; this one trails the runner closely.
    follow.smoothSpeed = 12.f;
    auto& framing = cam.add<RunFraming>();
    framing.follow = &follow;
    framing.startOffset = kStartOffset;
    framing.playOffset = kCameraOffset;

    // The shop view comes close in front of the runner with the play view's pitch, lower, so
    // that the figure stands in the upper part of the screen above the shop's card (and in the
    // middle of a wide screen, beside it). Only the position changes: when the shop closes, the
    // follower brings the position back and the play view is whole again.
    const float figureMiddle = kGroundY + 0.65f;  // between the feet and the hat
    const float distance = 3.6f;
    const float aboveCentre = 14.f;  // degrees between the view's axis and the figure
    const float shopHeight =
        figureMiddle + distance * std::tan(glm::radians(kCameraPitch - aboveCentre));
    auto shopView = std::make_shared<AnimationClip>("CameraonShopBtn");
    shopView->position("", {{0, cam.position()}, {0.6f, {0, shopHeight, -distance}}},
                       Interpolation::Smooth);
    shopView->rotation("", {{0, {kCameraPitch, 0, 0}}, {0.6f, {kCameraPitch, 0, 0}}},
                       Interpolation::Smooth);
    auto controller = std::make_shared<AnimatorController>();
    controller->state("Idle");
    controller->state("CameraonShopBtn", shopView);
    controller->entry("Idle");
    auto& anim = cam.add<Animator>();
    anim.controller = controller;
    anim.enabled = false;

    // A wide collider just in front of the lens: every drag on the screen lands on it.
    SceneObject& touch = cam.addChild("TouchArea");
    touch.setLocalPosition({0, 0, 1.2f});
    auto& area = touch.add<BoxCollider>();
    area.isTrigger = true;
    area.size = {6, 10, 0.05f};
    return cam;
}

AudioSource& sound(Engine& e, SceneObject& parent, const char* name, const char* clip) {
    SceneObject& o = parent.addChild(name);
    auto& s = o.add<AudioSource>();
    s.clip = loadAudioClip(e, clip);
    return s;
}

void buildScene(Engine& e) {
    // Under --autoplay the runner plays itself: first, so that it sees each frame before the
    // scene's own components, and kept across loads, so that it plays on after each restart.
    if (e.app.autoplay && !e.app.replaying)
        addRunnerAutoplay(e, e.app.autoplayMiss, e.app.autoplaySeed);

    renderSettings(e).fog = true;
    renderSettings(e).fogStart = 25;
    renderSettings(e).fogEnd = 70;

    SceneObject& sun = e.createObject("Sun");
    sun.setEulerAngles({50, -30, 0});
    sun.add<Light>().intensity = 1.0f;
    // By night the sun and the ambient light dim with the sky (the game manager keeps painting
    // the background and the fog).
    auto& nightLight = sun.add<NightLight>();
    nightLight.sun = sun.get<Light>();

    RunnerParts r = buildRunner(e);
    TrackParts t = buildTrackTemplates(e);
    buildStartPad(e);
    SceneObject& environment = e.createObject("Environment");
    buildScenery(e);
    SceneObject& cam = buildCamera(e, *r.root);

    // The bonus streak's glow: a pale cyan ring around the runner's waist (at the feet, in the
    // gold of the landing disc, it read as a shadow) in a faint halo.
    SceneObject& streak = r.root->addChild("BonusEffect");
    meshObject(streak, "Ring", Mesh::cylinder(), glow({0.55f, 0.95f, 1.f, 0.75f}), {0, 0.62f, 0},
               {0.95f, 0.04f, 0.95f});
    // A faint halo: the figure stays readable through it.
    meshObject(streak, "Halo", Mesh::sphere(), glow({1, 0.9f, 0.45f, 0.16f}), {0, 0.6f, 0},
               vec3(1.15f));

    SceneObject& audio = e.createObject("Audio");
    AudioSource& music = sound(e, audio, "Music", "sounds/music");
    music.loop = true;
    music.volume = 0.5f;
    music.playOnFirstRun = true;
    std::vector<Ref<AudioSource>> effects = {
        &sound(e, audio, "Coin", "sounds/coin"), &sound(e, audio, "Land", "sounds/land"),
        &sound(e, audio, "Bonus", "sounds/bonus"), &sound(e, audio, "Death", "sounds/death")};

    // The runner's own component, wired to the track.
    auto& bb = r.root->add<BallBehavior>();
    bb.ball = r.root;
    bb.environment = &environment;
    bb.extraPlatforms = t.platforms;
    bb.platform = t.platforms[0];
    bb.coins = t.coin;
    bb.coineffect = t.coinEffect;
    bb.bonuscollEffect = t.bonusHitEffect;
    // The bursts of a bonus landing and of a coin travel with the runner: left where they were
    // spawned, they would drift down to the screen's bottom edge as the camera follows it on.
    for (SceneObject* fx : {t.coinEffect, t.bonusHitEffect})
        if (auto* burst = fx ? fx->get<EffectBurst>() : nullptr) burst->follow = r.root;
    bb.bonusEffect = &streak;
    bb.Sounds = effects;
    bb.CharAnimator = r.root->get<Animator>();
    bb.charAnims = r.clips;
    bb.minimumValueOfT = 1;
    bb.maximumValueOfT = 2;
    bb.props = r.props;
    bb.stickman = r.body;
    bb.black = r.black;
    bb.red = r.red;

    auto& drag = cam.find("TouchArea")->add<DragMove>();
    drag.player = r.root;

    SceneObject& managers = e.createObject("GameManager");
    auto& gm = managers.add<GameManager>();
    auto& menu = managers.add<MenuScript>();
    gm.ball = r.root;
    gm.ballScript = &bb;
    gm.menu = &menu;
    gm.myMainCamera = cam.get<Camera>();
    gm.bonusEffect = &streak;
    menu.cameraGb = &cam;
    menu.ballScript = &bb;
    menu.player = r.figure;
    menu.BGSound = &music;
    menu.allSounds = effects;
    // The buttons' click is an effect too: the effects mute silences it.
    menu.allSounds.push_back(&useButtonClick(e));
    // The jump, the countdown, a new best, and coins spent or paid out; effects as well. The
    // jump ("sounds/hop": the jump's sweep at the runner's own level in the mix, since it plays
    // at every bounce) stays under the landing it leads to.
    auto& more = managers.add<RunnerSounds>();
    more.jump = &sound(e, audio, "Jump", "sounds/hop");
    more.tick = &sound(e, audio, "Tick", "sounds/tick");
    more.go = &sound(e, audio, "Go", "sounds/go");
    more.best = &sound(e, audio, "Best", "sounds/best");
    more.purchase = &sound(e, audio, "Purchase", "sounds/purchase");
    more.reward = &sound(e, audio, "Reward", "sounds/reward");
    for (AudioSource* extra : {more.jump.get(), more.tick.get(), more.go.get(), more.best.get(),
                               more.purchase.get(), more.reward.get()})
        menu.allSounds.push_back(extra);

    // The two reward timers and the challenges run whether their screens are open or not. The
    // timers come first, so that a challenge they raise shows in the same physics step.
    auto& daily = managers.add<DailyReward>();
    daily.timer.secondsToWait = 24 * 3600;
    auto& fiveDay = managers.add<FiveDayChallenge>();
    fiveDay.timer.secondsToWait = 5 * 24 * 3600;
    auto& challenges = managers.add<ChallengePanel>();

    // The services: ads (one manager kept across loads; its identifiers come from the settings
    // file), the leaderboard, and the share and rate operations of the buttons.
    makeAdManager(e);
    e.createObject("Leaderboard").add<Leaderboard>();
    auto& share = e.createObject("IntentShareScript").add<IntentShareScript>();

    // The chosen skin on the runner's head (the shop adds its marks).
    auto& skins = managers.add<SkinDisplay>();
    skins.head = r.head;
    skins.skins = r.skins;

    const Screens screens =
        buildMenus(e, {&gm, &menu, &bb, &challenges, &daily, &fiveDay, &share, &skins});
    // No run plays under the challenges panel.
    auto& guard = managers.add<RunGuard>();
    guard.runPanels = {screens.gameplay, screens.gameOver};
    guard.overlays = {gm.challengePanel};
    buildPlayFeedback(e, screens, bb);
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

MaterialPtr flat(vec4 colour) {
    return Material::make(colour);
}

MaterialPtr glow(vec4 colour) {
    auto m = Material::make(colour, true);
    return m;
}

SceneObject& meshObject(SceneObject& parent, std::string name, MeshPtr mesh, MaterialPtr m,
                        vec3 position, vec3 scale, vec3 euler) {
    SceneObject& o = parent.addChild(std::move(name));
    o.setLocalPosition(position);
    o.setLocalEulerAngles(euler);
    o.setLocalScale(scale);
    auto& r = o.add<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material = std::move(m);
    return o;
}

}  // namespace sk::runner_content

namespace sk {

void registerRunnerContent(Engine& engine) {
    engine.scenes.add(0, "runner", [](Engine& e) { runner_content::buildScene(e); });
}

AdManager& makeAdManager(Engine& e) {
    AdManager& manager = e.createObject("AdManager").add<AdManager>();
    const AdSettings& ids = adSettings(e);
    manager.appId = ids.appId;
    manager.bannerAdID = ids.bannerAdID;
    manager.instertitialAdID = ids.instertitialAdID;
    manager.rewardVideoAdID = ids.rewardVideoAdID;
    return manager;
}

}  // namespace sk
