// BallBehavior: the bounce cycle, the platform chain, contacts and scoring, the wardrobe.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/BallBehavior.h"

#include <string>

#include "common/counters.h"
#include "common/keys.h"
#include "runner/progress/GameManager.h"
#include "runner/services/AdManager.h"
#include "runner/services/Leaderboard.h"
#include "runner/services/Vibration.h"

namespace sk {

// Set in firstRun, so it is null until a ball has run for the first time and then points to the
// latest one that did.
BallBehavior* BallBehavior::BB = nullptr;

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Prop entries of `props`, by prop.
constexpr size_t kHammer = 0, kGuitar = 1, kGlasses = 2, kMoustache = 3, kSword = 4, kGun = 5,
                 kHat = 6;

// A missing holder or child is passed over, so callers may name indices that a given platform does
// not have.
void switchOffChildren(SceneObject* holder, std::initializer_list<size_t> indices) {
    if (!holder) return;
    for (size_t i : indices)
        if (SceneObject* c = holder->child(i)) c->setActive(false);
}

}  // namespace

// ---- Lifecycle ------------------------------------------------------------------------------

void BallBehavior::declareOperations() {
    // Binds each name to the method it runs. The lambdas hold `this`, so the operations are valid
    // only as long as the component lives.
    addOperation("GeneratePlatforms", [this] { GeneratePlatforms(); });
    addOperation("SetPropsOnStart", [this] { SetPropsOnStart(); });
    addOperation("ONClick_Hat", [this] { ONClick_Hat(); });
    addOperation("ONClick_Glasses", [this] { ONClick_Glasses(); });
    addOperation("ONClick_Moustache", [this] { ONClick_Moustache(); });
    addOperation("ONClick_Gun", [this] { ONClick_Gun(); });
    addOperation("ONClick_Sword", [this] { ONClick_Sword(); });
    addOperation("ONClick_Hammer", [this] { ONClick_Hammer(); });
    addOperation("ONClick_Guitar", [this] { ONClick_Guitar(); });
    addOperation("ONClick_RedStickman", [this] { ONClick_RedStickman(); });
}

void BallBehavior::firstRun() {
    Engine& e = engine();
    BB = this;
    // Every run begins at the lowest time scale; onLanding raises it with the tiles.
    e.time.setTimeScale(minimumValueOfT);
    if (!extraPlatforms.empty()) platform = extraPlatforms[0];
    coinCount = e.store().getInt(keys::coinsAmount, 0);
    tilesCounts = GameManager::tilesCount;
    groundPos = object().position();
    groundHeight = groundPos.y;
    // Turns the height above the start into an absolute y: a ball starting at 0.5 with a jump
    // height of 3 peaks at 3.5. Running this twice on one ball would add the start height again.
    maxJumpHeight = object().position().y + maxJumpHeight;
    e.store().setInt(keys::totalTiles, tilesCounts);
    currentstate = ballState::none;
    SetPropsOnStart();
}

void BallBehavior::physicsStep() {
    Engine& e = engine();
    const float dt = e.time.deltaTime();
    SceneObject& self = object();

    // Needs three bonuses with no non-bonus between them, since onNonBonus sets the counter back
    // to 0.
    if (bonusCounter > 2 && bonusEffect) bonusEffect->setActive(true);

    // A dead ball leaves the bounce cycle here and only sinks, at three times fallSpeed: with the
    // 12.25 set below, 36.75 units per second of game time.
    if (isDead) {
        Leaderboard::AddScoreToLeaderboard(e.store().getInt(keys::totalTiles, tilesCounts));
        if (!extraPlatforms.empty()) platform = extraPlatforms[0];
        self.translate({0, -3 * fallSpeed * dt, 0}, Space::Self);
        return;
    }

    // True for a single step: the landing test below sets it in one step, this block uses it in
    // the next, and the test then clears it because hasJumped is set. That is why each landing
    // starts one jump.
    if (isGrounded) {
        // The landing point moves one bounce length ahead, and Jump steers the ball's z towards
        // it.
        ballPosZ += kBounceLength;
        groundPos = {self.position().x, groundHeight, float(ballPosZ)};
        inputJump = true;
        if (!charAnims.empty() && CharAnimator) {
            // The draw comes from the engine's generator, which the state digest covers. A
            // different number of clips, or none, would change the random numbers that follow and
            // so the platforms.
            const ClipRef& clip = charAnims[size_t(e.random.range(0, int(charAnims.size())))];
            if (clip) CharAnimator->play(clip->name);
        }
        startRoutine("Jump", Jump());
        currentstate = ballState::up;
    }

    // hasJumped stays set from the landing until the ball comes within 1 of its peak. Without it
    // the first low steps of a rise would count as another landing.
    if (self.position().y <= groundPos.y && !hasJumped) {
        isGrounded = true;
        hasJumped = true;
    } else {
        isGrounded = false;
    }
    if (self.position().y >= maxJumpHeight - 1) hasJumped = false;

    elapsedTime += dt;
    // The timer restarts from 0 and does not carry the excess over: after 5.02 seconds the next
    // five are counted in full.
    if (elapsedTime >= 5) {
        colorChanger();
        elapsedTime = 0;
    }
    // Written in every live step, so a value given to either speed elsewhere does not outlast the
    // next step.
    jumpSpeed = 7.25f;
    fallSpeed = 12.25f;
}

// One pass per rendered frame, after the frame: rise towards the peak and the landing z, then
// fall straight down until ground level, where the routine ends.
Routine BallBehavior::Jump() {
    for (;;) {
        SceneObject& self = object();
        const float smoothDt = engine().time.smoothDeltaTime();
        bool falling = false;
        // The margin of 0.1 is what ends the rise. Each pass covers only a share of the remaining
        // distance (7.25 * 0.016 is about 12% of it), so the ball nears the peak without reaching
        // it.
        if (self.position().y + 0.1f >= maxJumpHeight) {
            // Latches the fall: once below the margin again, the ball would otherwise start to
            // rise. The next landing sets it back to true.
            inputJump = false;
            falling = true;
        } else if (inputJump) {
            const vec3 p = self.position();
            // The target keeps the ball's own x, so movement between the lanes is left to whatever
            // steers it.
            self.setPosition(lerp(p, vec3(p.x, maxJumpHeight, groundPos.z), jumpSpeed * smoothDt));
        } else {
            falling = true;
        }
        if (falling) {
            self.translate({0, -fallSpeed * smoothDt, 0}, Space::Self);
            currentstate = ballState::down;
            // Stops every routine of this component, not just this one. The next physics step sees
            // the ball at ground level and begins the next bounce.
            if (self.position().y <= groundPos.y) stopAllRoutines();
        }
        co_await endOfFrame();
    }
}

void BallBehavior::colorChanger() {
    // With fewer than two distinct templates there is nothing to change to.
    bool anyOther = false;
    for (auto& t : extraPlatforms)
        if (t && t.get() != platform.get()) anyOther = true;
    if (!anyOther) return;
    Random& random = engine().random;
    // Draws until another template comes up, which the check above guarantees can happen. The
    // number of draws varies: with template 1 in use, the draws 1, 1, 2 take three random numbers.
    for (;;) {
        const Ref<SceneObject>& pick =
            extraPlatforms[size_t(random.range(0, int(extraPlatforms.size())))];
        if (pick && pick.get() != platform.get()) {
            platform = pick;
            return;
        }
    }
}

// ---- Platform chain -------------------------------------------------------------------------

void BallBehavior::GeneratePlatforms() {
    Engine& e = engine();
    const float x = kLanes[size_t(e.random.range(0, 5))];
    const vec3 spawnPoint{x, 5.f, float(PosZ)};
    // Advanced before the check for a template, so the row's lane draw and its z are used up even
    // when nothing is spawned.
    PosZ += kBounceLength;
    if (!platform) return;
    SceneObject& copy = e.spawn(*platform, spawnPoint, platform->rotation());
    // The larger bound is tested first, as 300 also passes the test for 200. Only x and z are set;
    // the height stays the template's.
    if (tilesCount >= 300) {
        copy.setLocalScale({1.5f, copy.localScale().y, 1.5f});
    } else if (tilesCount >= 200) {
        copy.setLocalScale({2.f, copy.localScale().y, 2.f});
    }
    // The platform is spawned at y = 5 and drops to its resting height of 0.6.
    e.tweens.moveY(copy, 0.6f, 0.1f, Ease::OutBounce);
    if (environment) copy.setParent(environment.get(), true);

    // One chance in five. The draw stands before the test for a coin template, so the random
    // sequence is the same with or without one.
    if (e.random.range(0, 5) == 2 && coins) {
        SceneObject& coin = e.spawn(*coins, spawnPoint + vec3(0, 1, 0), coins->rotation());
        e.tweens.rotateAround(coin, Axis::Y, 10000.f, 1000.f);
        // As a child of the platform, the coin moves along with it.
        coin.setParent(&copy, true);
    }
}

// ---- Contacts -------------------------------------------------------------------------------

void BallBehavior::triggerEnter(Collider& other) {
    // The tests are independent, not alternatives: an object with the fall collider's name and one
    // of the tags gets both handlers, the fall first.
    SceneObject& o = other.object();
    if (o.name == kFallColliderName) onFall();
    if (o.tag == tags::ground) onLanding(o);
    if (o.tag == tags::coin) onCoin(o);
    if (o.tag == tags::bonus) onBonus(o);
    if (o.tag == tags::nonBonus) onNonBonus(o);
}

// An index out of range or an empty entry plays nothing.
void BallBehavior::playSound(size_t index) {
    if (index < Sounds.size() && Sounds[index]) Sounds[index]->play();
}

void BallBehavior::onFall() {
    Engine& e = engine();
    auto switchOffBall = [&] {
        if (ball)
            if (Collider* c = ball->get<Collider>()) c->enabled = false;
    };
    // isGroundCollider is set by each landing. The first fall contact after one only clears it and
    // marks the ball dead; a contact with the flag already clear also resets the time scale, shows
    // the ad and plays the sound.
    if (isGroundCollider) {
        isGroundCollider = false;
        switchOffBall();
        isDead = true;
        return;
    }
    e.time.setTimeScale(minimumValueOfT);
    switchOffBall();
    isDead = true;
    if (AdManager::_instance) AdManager::_instance->showInstertitial();
    playSound(3);
    currentstate = ballState::none;
}

void BallBehavior::onLanding(SceneObject& marker) {
    Engine& e = engine();
    SaveStore& store = e.store();
    Vibration::Vibrate(35);
    playSound(1);
    isGroundCollider = true;
    // Runs before the count goes up, so the new platform is sized by the tiles before this
    // landing: the first one of scale 2 comes with landing 201.
    GeneratePlatforms();

    // The marker sits two levels below the object that is squashed, sunk and destroyed. If either
    // level is missing, the landing still scores.
    SceneObject* holder = marker.parent();
    SceneObject* root = holder ? holder->parent() : nullptr;
    if (root) {
        e.tweens.scale(*root, {1.25f, 0.1f, 1.25f}, 0.25f);
        e.tweens.moveY(*root, -5.f, 0.75f, Ease::InOutSine);
    }

    tilesCount += 1;
    const std::string shown = std::to_string(tilesCount);
    if (tiles) tiles->text = shown;
    if (lastTilesCount) lastTilesCount->text = shown;

    // The best is stored the moment it is passed, not when the ball dies, so it holds even if the
    // run is cut short.
    if (tilesCount > store.getInt(keys::totalTiles, 0)) {
        store.setInt(keys::totalTiles, tilesCount);
        Leaderboard::AddScoreToLeaderboard(tilesCount);
    }

    // 50 tiles add 50 / 250 = 0.2 to the minimum. The test looks at the scale before the change,
    // so the last raise may end just above the maximum; after that it stays put.
    if (e.time.timeScale() <= maximumValueOfT)
        e.time.setTimeScale(minimumValueOfT + float(tilesCount) / 250.f);

    // The guard remembers that a score was reached, and the flag announces it. With the two apart,
    // clearing the flag does not make the milestone fire again.
    struct Milestone {
        int score;
        std::string_view guard, flag;
    };
    static constexpr Milestone milestones[] = {
        {200, keys::score200, keys::ScoreTwoHundred},
        {500, keys::score500, keys::ScoreFiveHundred},
        {750, keys::score750, keys::ScoreSevenFifty},
        {1000, keys::score1000, keys::ScoreThousand},
    };
    for (const Milestone& m : milestones) {
        if (tilesCount < m.score) break;  // each test runs only once the one before passed
        if (store.getInt(m.guard, 0) == 0) {
            store.setInt(m.guard, 1);
            store.setInt(m.flag, 1);
        }
    }

    // Switched off so that this marker cannot score a second time.
    marker.setActive(false);
    switchOffChildren(holder, {0, 4, 5});
    // The delay leaves time for the sinking above, which takes 0.75 seconds.
    if (root) e.destroy(*root, 2.f);
}

void BallBehavior::onCoin(SceneObject& coin) {
    Engine& e = engine();
    SaveStore& store = e.store();
    playSound(0);
    // Read before the coin is given to destroy, because the effect is spawned at this place
    // afterwards.
    const vec3 where = coin.position();
    e.destroy(coin);
    // The runner's copy of the balance is brought up to date first: the shop, the skins and the
    // bonuses change the stored balance after the copy was taken at the first run, and writing
    // the stale copy back would undo those changes.
    coinCount = saturatingAdd(store.getInt(keys::coinsAmount, 0), 1);
    store.setInt(keys::coinsAmount, coinCount);
    if (coineffect) e.spawn(*coineffect, where, coineffect->rotation());
    // Counts the coins picked up by this ball, not the balance, so spending in the shop does not
    // move the two goals.
    gameCoinsCollected += 1;
    if (gameCoinsCollected >= 50) {
        if (store.getInt(keys::coins50Unlock, 0) == 0) {
            store.setInt(keys::coins50Unlock, 1);
            store.setInt(keys::Collect50Coins, 1);
        }
        // Nested in the test for 50, yet independent of its guard: at 200 coins this is reached
        // whether or not the first goal was met long ago.
        if (gameCoinsCollected >= 200 && store.getInt(keys::coins200Unlock, 0) == 0) {
            store.setInt(keys::coins200Unlock, 1);
            store.setInt(keys::Collect200Coins, 1);
        }
    }
}

void BallBehavior::onBonus(SceneObject& marker) {
    Engine& e = engine();
    bonusCounter += 1;
    // Switched off so that one marker counts once towards the three that physicsStep waits for.
    marker.setActive(false);
    switchOffChildren(marker.parent(), {1, 2, 3});
    if (bonuscollEffect) e.spawn(*bonuscollEffect, marker.position(), bonuscollEffect->rotation());
    playSound(2);
}

void BallBehavior::onNonBonus(SceneObject& marker) {
    // Ends the streak: after two bonuses and one of these, three new bonuses are needed for the
    // effect.
    bonusCounter = 0;
    if (bonusEffect) bonusEffect->setActive(false);
    switchOffChildren(marker.parent(), {1, 2, 3});
}

// ---- Wardrobe -------------------------------------------------------------------------------

void BallBehavior::showProp(size_t entry, bool on) {
    // A prop that is not there is skipped silently; the toggles below store their key all the
    // same.
    if (entry < props.size() && props[entry]) props[entry]->setActive(on);
}

void BallBehavior::setBodyMaterial(const MaterialPtr& m) {
    if (!stickman) return;
    if (auto* r = stickman->get<MeshRenderer>()) r->material = m;
}

void BallBehavior::SetPropsOnStart() {
    SaveStore& store = engine().store();
    const std::pair<std::string_view, size_t> order[] = {
        {keys::hat, kHat},         {keys::gun, kGun},       {keys::moustache, kMoustache},
        {keys::glasses, kGlasses}, {keys::hammer, kHammer}, {keys::sword, kSword},
        {keys::guitar, kGuitar}};
    // Only switches props on, and only for a stored 1. It relies on the props starting switched
    // off.
    for (auto& [key, entry] : order)
        if (store.getInt(key, 0) == 1) showProp(entry, true);
    if (store.getInt(keys::redStickman, 0) == 1) setBodyMaterial(red);
}

// Writes the key and shows the prop together, so what is stored and what is seen stay in step. A
// key not stored yet counts as not worn.
void BallBehavior::toggleSimpleProp(std::string_view key, size_t entry) {
    SaveStore& store = engine().store();
    const bool worn = store.getInt(key, 0) != 0;
    store.setInt(key, worn ? 0 : 1);
    showProp(entry, !worn);
}

void BallBehavior::toggleExclusiveProp(std::string_view key, size_t entry) {
    SaveStore& store = engine().store();
    // Taking off the worn prop touches only its own key, as the other two are off already when
    // changes go through here.
    if (store.getInt(key, 0) != 0) {
        store.setInt(key, 0);
        showProp(entry, false);
        return;
    }
    // The group's keys are written in the order guitar, sword, hammer.
    for (auto [k, e] : {std::pair<std::string_view, size_t>{keys::guitar, kGuitar},
                        {keys::sword, kSword},
                        {keys::hammer, kHammer}}) {
        // One pass puts the chosen prop on and the others off: with the sword worn, a click on the
        // hammer writes guitar 0, sword 0, hammer 1. The key must be one of the three, or the
        // whole group would come off.
        store.setInt(k, k == key ? 1 : 0);
        showProp(e, k == key);
    }
}

void BallBehavior::ONClick_Hat() {
    toggleSimpleProp(keys::hat, kHat);
}
void BallBehavior::ONClick_Glasses() {
    toggleSimpleProp(keys::glasses, kGlasses);
}
void BallBehavior::ONClick_Moustache() {
    toggleSimpleProp(keys::moustache, kMoustache);
}
void BallBehavior::ONClick_Gun() {
    toggleSimpleProp(keys::gun, kGun);
}
void BallBehavior::ONClick_Sword() {
    toggleExclusiveProp(keys::sword, kSword);
}
void BallBehavior::ONClick_Hammer() {
    toggleExclusiveProp(keys::hammer, kHammer);
}
void BallBehavior::ONClick_Guitar() {
    toggleExclusiveProp(keys::guitar, kGuitar);
}

// Black is applied only here, when red is taken off. At the start SetPropsOnStart sets red or
// leaves the model's own material.
void BallBehavior::ONClick_RedStickman() {
    SaveStore& store = engine().store();
    if (store.getInt(keys::redStickman, 0) != 0) {
        store.setInt(keys::redStickman, 0);
        setBodyMaterial(black);
    } else {
        store.setInt(keys::redStickman, 1);
        setBodyMaterial(red);
    }
}

}  // namespace sk
