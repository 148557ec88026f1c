// MenuScript: the runner game's menu — the five full-screen panels, the shop's camera view,
// the music and effects switches, the restart; the prop shop and the skin unlocks.
//
// Each panel operation sets all five panels at once, so exactly one is on. While the runner is
// dead every rendered frame shows the game-over panel. While the shop is open the runner figure
// faces the other way (set in every physics step).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class BallBehavior;

class MenuScript : public ComponentOf<MenuScript> {
  public:
    SK_COMPONENT(MenuScript)

    // ---- Fields, in declaration order ----
    Ref<SceneObject> startPanel, gameplayPanel, gameoverPanel, settingsPanel, shopPanel;
    Ref<SceneObject> cameraGb;     // the camera: its follower and shop-view animator (scene)
    Ref<BallBehavior> ballScript;  // the runner (scene)
    std::vector<Ref<SceneObject>> lockPanel;  // skin lock panels by skin index (scene)
    Ref<SceneObject> player;  // the runner figure turned while the shop is open (scene)
    bool shopOpen = false;
    std::vector<Ref<AudioSource>> allSounds;  // every sound-effect source (scene)
    Ref<AudioSource> BGSound;                 // the background music (scene)
    std::vector<Sprite> bgImages{Sprite::Music, Sprite::MusicOff};           // on, off
    std::vector<Sprite> effectsImages{Sprite::Speaker, Sprite::SpeakerOff};  // on, off
    Ref<Image> bgButton, effectsButton;  // the icons of the two sound buttons (scene)
    bool bgAudio = true;
    bool bgEffects = true;
    // The shop (scene): prop buttons and locks, in the order hat, glasses, moustache, gun,
    // sword, hammer, guitar, red body; and the all-props reward's lock image and button.
    Ref<SceneObject> hat_btn, glasses_btn, moustache_btn, gun_btn, sword_btn, hammer_btn,
        guitar_btn, redman_btn;
    Ref<SceneObject> hat_Lock, glasses_Lock, moustache_Lock, gun_Lock, sword_Lock, hammer_Lock,
        guitar_Lock, redman_Lock;
    Ref<SceneObject> lockImageUnlockAll, scorebtnUnlockAll;

    enum class Panel { Start, Gameplay, GameOver, Settings, Shop };
    // Switches the five panels so that only `on` is active (in the order start, gameplay,
    // game over, settings, shop).
    void showPanels(Panel on);

    // ---- Hooks ----
    void firstRun() override;
    void frame() override;
    void physicsStep() override;
    void declareOperations() override;

    // ---- Operations (buttons) ----
    void onClickBGSound();
    void onClickAllSound();
    void OnclickSettingsButton();
    void OnclickSettingsBackButton();
    void OnClickShopButton();
    void OnclickShopBackButton();
    void OnClickRestartButton();
    // Prop shop.
    void OOOOONClick_UNLOCK_Hat();
    void OOOOONClick_UNLOCK_Glasses();
    void OOOOONClick_UNLOCK_Moustache();
    void OOOOONClick_UNLOCK_Gun();
    void OOOOONClick_UNLOCK_Sword();
    void OOOOONClick_UNLOCK_Hammer();
    void OOOOONClick_UNLOCK_Guitar();
    void OOOOONClick_UNLOCK_Redman();
    void OnClickUnlockAll();
    void OnReceiveUnlockAllReward();
    void OnClick_100Coins();
    // Skins.
    void OnclickLockTextures(int i);
    void OnSelectBallTexture(int i);

  private:
    void SetShopOnStart();
    void UnlockAllStatus();
    void buy(size_t prop, int price);
};

}  // namespace sk
