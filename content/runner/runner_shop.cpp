// The shop screen: the eight props (buy behind a lock, then wear), the runner skins (unlock for
// 200 coins, then select) and the one-time reward for owning every prop.

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "content/runner/runner_content.h"
#include "content/runner/runner_screens.h"
#include "runner/play/BallBehavior.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/MenuScript.h"

namespace sk::runner_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using ui::anchored;
using ui::centred;

struct PropRow {
    const char* title;
    const char* key;  // object names: <key>_btn, <key>_Lock
    Sprite icon;
    int price;
    const char* buy;   // MenuScript
    const char* wear;  // BallBehavior
};

constexpr PropRow kProps[8] = {
    {"Hat", "hat", Sprite::Hat, 100, "OOOOONClick_UNLOCK_Hat", "ONClick_Hat"},
    {"Glasses", "glasses", Sprite::Glasses, 200, "OOOOONClick_UNLOCK_Glasses", "ONClick_Glasses"},
    {"Moustache", "moustache", Sprite::Moustache, 300, "OOOOONClick_UNLOCK_Moustache", "ONClick_Moustache"},
    {"Gun", "gun", Sprite::Gun, 400, "OOOOONClick_UNLOCK_Gun", "ONClick_Gun"},
    {"Sword", "sword", Sprite::Sword, 500, "OOOOONClick_UNLOCK_Sword", "ONClick_Sword"},
    {"Hammer", "hammer", Sprite::Hammer, 600, "OOOOONClick_UNLOCK_Hammer", "ONClick_Hammer"},
    {"Guitar", "guitar", Sprite::Guitar, 700, "OOOOONClick_UNLOCK_Guitar", "ONClick_Guitar"},
    {"Red body", "redman", Sprite::Person, 800, "OOOOONClick_UNLOCK_Redman", "ONClick_RedStickman"},
};

// Skin colours, by skin index.
constexpr vec4 kSkins[9] = {
    {0.1f, 0.1f, 0.12f, 1}, {0.9f, 0.25f, 0.25f, 1}, {0.25f, 0.55f, 0.95f, 1},
    {0.25f, 0.75f, 0.4f, 1}, {0.98f, 0.75f, 0.15f, 1}, {0.6f, 0.35f, 0.85f, 1},
    {0.95f, 0.5f, 0.15f, 1}, {0.95f, 0.45f, 0.7f, 1},  {0.2f, 0.75f, 0.75f, 1},
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void buildShop(Engine&, SceneObject& canvas, const MenuWiring& w, Screens& s) {
    MenuScript& menu = *w.menu;
    // The upper part stays clear: the runner faces the camera there while the shop is open.
    SceneObject& shop = ui::group(canvas, "ShopPanel");
    s.shop = &shop;
    w.game->ShopCoins = &coinCounter(shop, "Coins");
    SceneObject& card = ui::panel(shop, "Card", ui::rows(0, 0.64f), kCard, Sprite::Rounded);
    ui::label(card, "Title", "SHOP", anchored({0.5f, 1}, {0, -40}, {600, 110}),
              {.fontSize = 90, .color = kInk, .bold = true});

    Ref<SceneObject>* buttons[8] = {&menu.hat_btn,   &menu.glasses_btn, &menu.moustache_btn,
                                    &menu.gun_btn,   &menu.sword_btn,   &menu.hammer_btn,
                                    &menu.guitar_btn, &menu.redman_btn};
    Ref<SceneObject>* locks[8] = {&menu.hat_Lock,   &menu.glasses_Lock, &menu.moustache_Lock,
                                  &menu.gun_Lock,   &menu.sword_Lock,   &menu.hammer_Lock,
                                  &menu.guitar_Lock, &menu.redman_Lock};
    for (int i = 0; i < 8; ++i) {
        const PropRow& p = kProps[i];
        const float x = (i % 2 == 0) ? -250.f : 250.f;
        const float y = -190.f - float(i / 2) * 140.f;
        SceneObject& cell = ui::panel(card, std::string("Prop_") + p.key,
                                      anchored({0.5f, 1}, {x, y}, {480, 125}), {0.92f, 0.9f, 0.88f, 1},
                                      Sprite::Rounded);
        ui::image(cell, "Icon", anchored({0, 0.5f}, {20, 0}, {90, 90}), p.icon,
                  i == 7 ? vec4{0.86f, 0.12f, 0.1f, 1} : kInk).raycastTarget = false;
        ui::label(cell, "Name", p.title, anchored({0, 0.5f}, {120, 0}, {200, 80}),
                  {.fontSize = 42, .color = kInk, .align = HAlign::Left});
        Button& wear = ui::button(cell, std::string(p.key) + "_btn", "WEAR",
                                  Ref<Component>(w.runner), p.wear,
                                  anchored({1, 0.5f}, {-15, 0}, {150, 90}),
                                  {.color = kGreen, .text = {.fontSize = 40, .color = kWhite, .bold = true}});
        *buttons[i] = &wear.object();
        Button& lock = ui::button(cell, std::string(p.key) + "_Lock", std::to_string(p.price),
                                  Ref<Component>(w.menu), p.buy, anchored({1, 0.5f}, {-15, 0}, {150, 90}),
                                  {.color = kGold, .text = {.fontSize = 40, .color = kInk, .bold = true}});
        ui::image(lock.object(), "LockIcon", anchored({0, 0.5f}, {-30, 0}, {50, 50}), Sprite::Lock, kInk)
            .raycastTarget = false;
        *locks[i] = &lock.object();
    }

    // The reward for owning all eight props: hidden behind its lock until then; the button hides
    // itself once pressed, since neither of its operations does.
    const float rewardY = -190.f - 4 * 140.f - 20.f;
    SceneObject& reward = ui::panel(card, "UnlockAllReward", anchored({0.5f, 1}, {0, rewardY}, {980, 125}),
                                    {0.99f, 0.93f, 0.7f, 1}, Sprite::Rounded);
    ui::label(reward, "Text", "Own every prop: +2000", anchored({0, 0.5f}, {30, 0}, {600, 80}),
              {.fontSize = 44, .color = kInk, .align = HAlign::Left, .bold = true});
    Button& claim = ui::button(reward, "ClaimAllProps", "CLAIM", Ref<Component>(w.menu), "OnClickUnlockAll",
                               anchored({1, 0.5f}, {-20, 0}, {220, 95}),
                               {.color = kAccent, .text = {.fontSize = 44, .color = kWhite, .bold = true}});
    claim.onClick.bind(Ref<Component>(w.menu), "OnReceiveUnlockAllReward");
    SceneObject* claimObject = &claim.object();
    claim.onClick.call([claimObject] { claimObject->setActive(false); });
    claim.object().setActive(false);
    menu.scorebtnUnlockAll = &claim.object();
    Image& rewardLock = ui::image(reward, "RewardLock", anchored({1, 0.5f}, {-20, 0}, {220, 95}),
                                  Sprite::Lock, kGrey);
    rewardLock.keepsPointer = true;
    menu.lockImageUnlockAll = &rewardLock.object();

    // Skins: a row of nine; a lock panel over each until it is unlocked for 200 coins.
    const float skinsY = rewardY - 170.f;
    ui::label(card, "SkinsCaption", "SKINS  (200 each)", anchored({0.5f, 1}, {0, skinsY + 30}, {800, 60}),
              {.fontSize = 40, .color = kGrey});
    for (int i = 0; i < 9; ++i) {
        const float x = (float(i) - 4.f) * 108.f;
        Button& skin = ui::iconButton(card, "Skin" + std::to_string(i), Sprite::Person,
                                      Ref<Component>(w.menu), "OnSelectBallTexture" + std::to_string(i),
                                      anchored({0.5f, 1}, {x, skinsY - 40}, {100, 100}),
                                      {.sprite = Sprite::Circle, .color = kSkins[i]});
        Button& lock = ui::iconButton(skin.object(), "LockPanel" + std::to_string(i), Sprite::Lock,
                                      Ref<Component>(w.menu), "OnclickLockTextures" + std::to_string(i),
                                      ui::fill(), {.sprite = Sprite::Circle, .color = {0.2f, 0.2f, 0.25f, 0.85f}});
        menu.lockPanel.emplace_back(&lock.object());
    }

    ui::button(card, "ShopBack", "BACK", Ref<Component>(w.menu), "OnclickShopBackButton",
               anchored({0.5f, 0}, {0, 50}, {420, 130}),
               {.color = kAccent, .text = {.fontSize = 64, .color = kWhite, .bold = true}});
}

}  // namespace sk::runner_content
