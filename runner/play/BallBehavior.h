// BallBehavior: the runner of the runner game — its bounce cycle, its contacts and scoring, the
// platform chain ahead of it, and the wardrobe of props it wears.
//
// The runner bounces by itself: a physics step that finds it at ground level (with the latch
// clear) marks a landing; the next one starts a bounce towards the landing point 6 units
// further along z, and the `Jump` routine moves it once per rendered frame, after the frame:
// rising exponentially towards the peak and the landing z, then falling straight down. Trigger
// contacts decide what a landing met: a platform marker scores a tile, a fall marker ends the
// run. The game manager switches this component off at the scene's start and on when the
// countdown ends; while off, neither its physics step nor its routine runs.
//
// `BB` is the runner of the current scene (set when created). Fields marked (scene) are set by
// the scene and never assigned by code.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "common/vocabulary.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sk {

class BallBehavior : public ComponentOf<BallBehavior> {
  public:
    SK_COMPONENT(BallBehavior)

    // ---- Fields, in declaration order ----
    Ref<SceneObject> ball;          // whose collider goes off when the run ends (scene)
    bool isGrounded = false;        // the last step detected a landing
    Ref<SceneObject> platform;      // the platform template GeneratePlatforms copies
    Ref<SceneObject> environment;   // parent of every platform copy (scene)
    float maxJumpHeight = 2;        // bounce height; from the first run on the absolute peak y
    float groundHeight = 0;         // ground level: the runner's y at its first run
    vec3 groundPos{0.f};            // landing point of the current bounce
    float jumpSpeed = 7;            // rise factor per second; 7.25 from the first live step
    float fallSpeed = 12;           // fall speed; 12.25 from the first live step
    bool inputJump = false;         // the current bounce is still rising
    int32_t PosZ = 6;               // z of the next platform copy
    int32_t ballPosZ = 0;           // z of the current bounce's landing point
    bool isGroundCollider = false;  // a landing contact came and no fall contact since
    bool isDead = false;            // the run is over
    int32_t tilesCount = 0;         // tiles landed on in this run: the score
    Ref<Label> tiles;               // the score during the run (scene)
    Ref<Label> lastTilesCount;      // the score on the game-over panel (scene)
    float elapsedTime = 0;          // game time since the platform template last changed
    std::vector<Ref<SceneObject>> extraPlatforms;  // platform templates, entry 0 first (scene)
    std::vector<Ref<AudioSource>> Sounds;          // 0 coin, 1 landing, 2 bonus, 3 death (scene)
    Ref<SceneObject> coins;                        // the coin template (scene)
    int32_t coinCount = 0;             // the stored coin total as this runner last wrote it
    int32_t tilesCounts = 0;           // the best score the game manager loaded
    Ref<SceneObject> coineffect;       // spawned where a coin is picked up (scene)
    int32_t bonusCounter = 0;          // bonus markers hit since the last non-bonus marker
    Ref<SceneObject> bonusEffect;      // on while bonusCounter is 3 or more (scene)
    Ref<SceneObject> bonuscollEffect;  // spawned where a bonus marker is hit (scene)
    bool hasJumped = false;            // latch: landed and not yet risen to 1 below the peak
    Ref<Animator> CharAnimator;        // the runner's animator (scene)
    std::vector<ClipRef> charAnims;    // bounce clips; the animator has a state of each name
    float minimumValueOfT = 1;         // time scale at the start of a run (scene)
    float maximumValueOfT = 2;         // ceiling of the speed-up (scene)
    ballState currentstate = ballState::none;
    int32_t gameCoinsCollected = 0;  // coins picked up in this run
    // Wardrobe (scene): prop models by their entry, the body and its two materials.
    std::vector<Ref<SceneObject>> props;
    Ref<SceneObject> stickman;
    MaterialPtr black;
    MaterialPtr red;

    // The runner of the current scene.
    static BallBehavior* BB;

    // ---- Hooks ----
    void created() override { BB = this; }
    void firstRun() override;
    void physicsStep() override;
    void triggerEnter(Collider& other) override;
    void destroyed() override {
        if (BB == this) BB = nullptr;
    }
    void declareOperations() override;

    // ---- Operations ----
    // Appends one platform 6 units beyond the last, in a random lane, dropping into place.
    void GeneratePlatforms();
    // Dresses the runner from the stored worn flags (shows only; never hides).
    void SetPropsOnStart();
    // Wear toggles of the eight props.
    void ONClick_Hat();
    void ONClick_Glasses();
    void ONClick_Moustache();
    void ONClick_Gun();
    void ONClick_Sword();
    void ONClick_Hammer();
    void ONClick_Guitar();
    void ONClick_RedStickman();

  private:
    Routine Jump();
    void colorChanger();
    void playSound(size_t index);
    void onFall();
    void onLanding(SceneObject& marker);
    void onCoin(SceneObject& coin);
    void onBonus(SceneObject& marker);
    void onNonBonus(SceneObject& marker);
    void toggleSimpleProp(std::string_view key, size_t entry);
    void toggleExclusiveProp(std::string_view key, size_t entry);
    void showProp(size_t entry, bool on);
    void setBodyMaterial(const MaterialPtr& m);
};

}  // namespace sk
