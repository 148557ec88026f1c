// MenuScript: panels, shop view, sound switches, restart, prop shop, skin unlocks.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/MenuScript.h"

#include <string>

#include "common/counters.h"
#include "common/keys.h"
#include "runner/play/BallBehavior.h"
#include "runner/play/CameraFollow.h"
#include "runner/progress/GameManager.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Prop prices in the shop's order: hat, glasses, moustache, gun, sword, hammer, guitar, red.
constexpr int kPrices[8] = {100, 200, 300, 400, 500, 600, 700, 800};

// An unset reference is skipped, so callers can switch any panel, lock or button without testing
// it first.
void setActive(Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// ---- Panels ---------------------------------------------------------------------------------

void MenuScript::showPanels(Panel on) {
    // Every panel is written on each call, so no caller needs to know which one was showing
    // before.
    setActive(startPanel, on == Panel::Start);
    setActive(gameplayPanel, on == Panel::Gameplay);
    setActive(gameoverPanel, on == Panel::GameOver);
    setActive(settingsPanel, on == Panel::Settings);
    setActive(shopPanel, on == Panel::Shop);
}

void MenuScript::declareOperations() {
    addOperation("onClickBGSound", [this] { onClickBGSound(); });
    addOperation("onClickAllSound", [this] { onClickAllSound(); });
    addOperation("OnclickSettingsButton", [this] { OnclickSettingsButton(); });
    addOperation("OnclickSettingsBackButton", [this] { OnclickSettingsBackButton(); });
    addOperation("OnClickShopButton", [this] { OnClickShopButton(); });
    addOperation("OnclickShopBackButton", [this] { OnclickShopBackButton(); });
    addOperation("OnClickRestartButton", [this] { OnClickRestartButton(); });
    addOperation("OOOOONClick_UNLOCK_Hat", [this] { OOOOONClick_UNLOCK_Hat(); });
    addOperation("OOOOONClick_UNLOCK_Glasses", [this] { OOOOONClick_UNLOCK_Glasses(); });
    addOperation("OOOOONClick_UNLOCK_Moustache", [this] { OOOOONClick_UNLOCK_Moustache(); });
    addOperation("OOOOONClick_UNLOCK_Gun", [this] { OOOOONClick_UNLOCK_Gun(); });
    addOperation("OOOOONClick_UNLOCK_Sword", [this] { OOOOONClick_UNLOCK_Sword(); });
    addOperation("OOOOONClick_UNLOCK_Hammer", [this] { OOOOONClick_UNLOCK_Hammer(); });
    addOperation("OOOOONClick_UNLOCK_Guitar", [this] { OOOOONClick_UNLOCK_Guitar(); });
    addOperation("OOOOONClick_UNLOCK_Redman", [this] { OOOOONClick_UNLOCK_Redman(); });
    addOperation("OnClickUnlockAll", [this] { OnClickUnlockAll(); });
    addOperation("OnReceiveUnlockAllReward", [this] { OnReceiveUnlockAllReward(); });
    addOperation("OnClick_100Coins", [this] { OnClick_100Coins(); });
    // The index becomes part of the name, giving "OnclickLockTextures0", "OnclickLockTextures1"
    // and so on. It is captured by value because the loop variable is gone by the time an
    // operation runs.
    for (int i = 0; i < keys::skinCount; ++i) {
        addOperation("OnclickLockTextures" + std::to_string(i),
                     [this, i] { OnclickLockTextures(i); });
        addOperation("OnSelectBallTexture" + std::to_string(i),
                     [this, i] { OnSelectBallTexture(i); });
    }
}

void MenuScript::firstRun() {
    SetShopOnStart();
    if (BallBehavior::BB) BallBehavior::BB->SetPropsOnStart();
    showPanels(Panel::Start);
    SaveStore& store = engine().store();
    // A stored 1 means the skin is unlocked. Panels are only ever hidden here, so a locked skin
    // relies on its panel being on in the scene; skins beyond the end of lockPanel are skipped.
    for (int i = 0; i < keys::skinCount; ++i)
        if (store.getInt(keys::lockPanel(i), 0) == 1 && size_t(i) < lockPanel.size())
            setActive(lockPanel[size_t(i)], false);
    // Neither sound switch is kept in the store, so both flags start as on after every scene load.
    shopOpen = false;
    bgAudio = true;
    bgEffects = true;
}

void MenuScript::frame() {
    // Polled each frame, so a panel opened after the death gives way to the game-over panel at the
    // next frame.
    if (ballScript && ballScript->isDead) showPanels(Panel::GameOver);
}

void MenuScript::physicsStep() {
    // The rotation is absolute, not added to the current one, so any other local turn given to the
    // figure is lost at the next step.
    if (player) player->setLocalRotation(shopOpen ? eulerToQuat({0, 180, 0}) : quat(1, 0, 0, 0));
}

void MenuScript::OnclickSettingsButton() {
    showPanels(Panel::Settings);
}
void MenuScript::OnclickSettingsBackButton() {
    showPanels(Panel::Start);
}

void MenuScript::OnClickShopButton() {
    // The follower is switched off before the animator is switched on, so that the two do not both
    // move the camera. OnclickShopBackButton hands it back in the same order, the follower first.
    if (cameraGb)
        if (auto* follow = cameraGb->get<CameraFollow>()) follow->enabled = false;
    showPanels(Panel::Shop);
    if (cameraGb)
        if (auto* anim = cameraGb->get<Animator>()) {
            anim->enabled = true;
            anim->play("CameraonShopBtn");
        }
    // Only the flag changes here; the figure itself turns at the next physics step.
    shopOpen = true;
}

void MenuScript::OnclickShopBackButton() {
    if (cameraGb)
        if (auto* follow = cameraGb->get<CameraFollow>()) follow->enabled = true;
    showPanels(Panel::Start);
    if (cameraGb)
        if (auto* anim = cameraGb->get<Animator>()) anim->enabled = false;
    shopOpen = false;
}

void MenuScript::OnClickRestartButton() {
    // Reloading scene 0 is the whole reset: components start again from their defaults, while the
    // store and GameManager's statics carry over.
    engine().scenes.load(0);
}

// ---- Sound switches -------------------------------------------------------------------------

void MenuScript::onClickBGSound() {
    // The music is silenced through its volume and not stopped. Switching it on again sets a fixed
    // 0.5, not the volume it had before. The flag flips even when the source or the button is
    // unset.
    if (bgAudio) {
        if (BGSound) BGSound->volume = 0;
        bgAudio = false;
        if (bgButton && bgImages.size() > 1) bgButton->sprite = bgImages[1];
    } else {
        if (BGSound) BGSound->volume = 0.5f;
        bgAudio = true;
        if (bgButton && !bgImages.empty()) bgButton->sprite = bgImages[0];
    }
}

void MenuScript::onClickAllSound() {
    // The volume is chosen from the flag before it flips, the icon from the flag after. With
    // effects on, the volume becomes 0, the flag turns false and icon 1 (off) is shown. Switching
    // on gives every source full volume, whatever it had before.
    const float volume = bgEffects ? 0.f : 1.f;
    for (auto& s : allSounds)
        if (s) s->volume = volume;
    bgEffects = !bgEffects;
    const size_t icon = bgEffects ? 0 : 1;
    if (effectsButton && icon < effectsImages.size()) effectsButton->sprite = effectsImages[icon];
}

// ---- Prop shop ------------------------------------------------------------------------------

void MenuScript::buy(size_t prop, int price) {
    // A balance equal to the price is enough: 100 coins buy the hat and leave 0. The balance and
    // the status are stored before SetShopOnStart runs, because that rebuilds the shop from the
    // store. `prop` indexes keys::propStatus unchecked and must be 0 to 7.
    SaveStore& store = engine().store();
    if (store.getInt(keys::coinsAmount, 0) < price) return;
    store.setInt(keys::coinsAmount, store.getInt(keys::coinsAmount, 0) - price);
    store.setInt(keys::propStatus[prop], 1);
    SetShopOnStart();
}

// In these eight operations one number picks both the price and the stored status, so kPrices,
// keys::propStatus and the two arrays in SetShopOnStart must keep the same order. The guitar, for
// instance, is 6 and costs 700.
void MenuScript::OOOOONClick_UNLOCK_Hat() {
    buy(0, kPrices[0]);
}
void MenuScript::OOOOONClick_UNLOCK_Glasses() {
    buy(1, kPrices[1]);
}
void MenuScript::OOOOONClick_UNLOCK_Moustache() {
    buy(2, kPrices[2]);
}
void MenuScript::OOOOONClick_UNLOCK_Gun() {
    buy(3, kPrices[3]);
}
void MenuScript::OOOOONClick_UNLOCK_Sword() {
    buy(4, kPrices[4]);
}
void MenuScript::OOOOONClick_UNLOCK_Hammer() {
    buy(5, kPrices[5]);
}
void MenuScript::OOOOONClick_UNLOCK_Guitar() {
    buy(6, kPrices[6]);
}
void MenuScript::OOOOONClick_UNLOCK_Redman() {
    buy(7, kPrices[7]);
}

// Rebuilds the shop's view from the store alone, at the first run and after each purchase, so it
// can be called again at any time.
void MenuScript::SetShopOnStart() {
    Engine& e = engine();
    SaveStore& store = e.store();
    bool all = true;
    // One prop still at 0 settles the answer, so the search stops there.
    for (std::string_view key : keys::propStatus)
        if (store.getInt(key, 0) == 0) {
            all = false;
            break;
        }
    const std::string pad(48, ' ');
    if (all) {
        // Must be stored before the call below, since UnlockAllStatus reads the value back from
        // the store.
        store.setInt(keys::unlockAllStatus, 1);
        e.log.info(pad + "ZODEROD G2");
        UnlockAllStatus();
    } else {
        store.setInt(keys::unlockAllStatus, 0);
        e.log.info(pad + "ZODEROD G");
    }
    // Has to come after UnlockAllStatus, which switches this button on whenever all props are
    // owned; a reward already taken hides it again.
    if (store.getInt(keys::UnlockAllRewardTaken, 0) == 1) setActive(scorebtnUnlockAll, false);
    // Pointers to the members let one loop serve all eight props; position i here belongs to
    // keys::propStatus[i].
    Ref<SceneObject>* buttons[8] = {&hat_btn,   &glasses_btn, &moustache_btn, &gun_btn,
                                    &sword_btn, &hammer_btn,  &guitar_btn,    &redman_btn};
    Ref<SceneObject>* locks[8] = {&hat_Lock,   &glasses_Lock, &moustache_Lock, &gun_Lock,
                                  &sword_Lock, &hammer_Lock,  &guitar_Lock,    &redman_Lock};
    for (size_t i = 0; i < 8; ++i) {
        // Any non-zero status counts as bought. The button and the lock get opposite states, so
        // exactly one of each pair shows.
        const bool bought = store.getInt(keys::propStatus[i], 0) != 0;
        setActive(*buttons[i], bought);
        setActive(*locks[i], !bought);
    }
}

void MenuScript::UnlockAllStatus() {
    // With any other status nothing is switched, so the lock image and the button stay as they
    // were.
    if (engine().store().getInt(keys::unlockAllStatus, 0) == 1) {
        setActive(lockImageUnlockAll, false);
        setActive(scorebtnUnlockAll, true);
    }
}

void MenuScript::OnClickUnlockAll() {
    SaveStore& store = engine().store();
    store.setInt(keys::coinsAmount, saturatingAdd(store.getInt(keys::coinsAmount, 0), 2000));
}

void MenuScript::OnReceiveUnlockAllReward() {
    // Only the mark is stored here; the button goes when SetShopOnStart next runs, after a
    // purchase or at the next first run.
    engine().store().setInt(keys::UnlockAllRewardTaken, 1);
}

void MenuScript::OnClick_100Coins() {
    SaveStore& store = engine().store();
    store.setInt(keys::coinsAmount, saturatingAdd(store.getInt(keys::coinsAmount, 0), 100));
}

// ---- Skins ----------------------------------------------------------------------------------

void MenuScript::OnclickLockTextures(int i) {
    SaveStore& store = engine().store();
    // Every skin costs the same 200 coins, and exactly 200 is enough. Nothing has been changed yet
    // when this returns.
    if (store.getInt(keys::coinsAmount, 0) < 200) return;
    int balance = store.getInt(keys::coinsAmount, 0);
    if (i >= 0 && size_t(i) < lockPanel.size()) setActive(lockPanel[size_t(i)], false);
    balance -= 200;
    store.setInt(keys::coinsAmount, balance);
    // The static mirror is set along with the store so that the two agree at once.
    GameManager::Coins = balance;
    store.setInt(keys::lockPanel(i), 1);
    // Goes from 0 to 1 once, so only the first unlock raises UnlockNewBall.
    if (store.getInt(keys::ballunlockFirsttime, 0) == 0) {
        store.setInt(keys::ballunlockFirsttime, 1);
        store.setInt(keys::UnlockNewBall, 1);
    }
    // The test for 1 must stay ahead of the test for 0 below. The first unlock then moves 0 to 1
    // and the second moves 1 to 2 and raises UnlockTwoBalls; in the other order a single unlock
    // would do both. At 2 neither test matches again.
    if (store.getInt(keys::ballunlockSecondtime, 0) == 1) {
        store.setInt(keys::ballunlockSecondtime, 2);
        store.setInt(keys::UnlockTwoBalls, 1);
    }
    if (store.getInt(keys::ballunlockSecondtime, 0) == 0)
        store.setInt(keys::ballunlockSecondtime, 1);
    // Tested downwards, each test reading afresh, so one unlock counts exactly one.
    for (int n = 6; n >= 0; --n) {
        // With 3 stored, n = 3 writes 4 and the later 2, 1 and 0 do not match; counting upwards,
        // the same call would run on to 7. The seventh unlock moves 6 to 7 and raises
        // UnlockAllBalls, and from 7 the count no longer moves.
        if (store.getInt(keys::Allballunlock, 0) == n) {
            store.setInt(keys::Allballunlock, n + 1);
            if (n == 6) store.setInt(keys::UnlockAllBalls, 1);
        }
    }
}

void MenuScript::OnSelectBallTexture(int i) {
    // The choice goes through the current manager; without one the tap has no effect.
    if (GameManager::_instance) GameManager::_instance->showNewProp(i);
}

}  // namespace sk
