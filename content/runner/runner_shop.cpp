// The shop screen: the eight props (buy behind a lock, then wear), the runner skins (unlock for
// 200 coins, then select) and the one-time reward for owning every prop.

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "common/keys.h"
#include "content/card_style.h"
#include "content/runner/runner_content.h"
#include "content/runner/runner_screens.h"
#include "runner/play/BallBehavior.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/MenuScript.h"
#include "runner/progress/ScreenShape.h"
#include "runner/progress/ShopMarks.h"
#include "runner/progress/SkinDisplay.h"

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
    {"Moustache", "moustache", Sprite::Moustache, 300, "OOOOONClick_UNLOCK_Moustache",
     "ONClick_Moustache"},
    {"Gun", "gun", Sprite::Gun, 400, "OOOOONClick_UNLOCK_Gun", "ONClick_Gun"},
    {"Sword", "sword", Sprite::Sword, 500, "OOOOONClick_UNLOCK_Sword", "ONClick_Sword"},
    {"Hammer", "hammer", Sprite::Hammer, 600, "OOOOONClick_UNLOCK_Hammer", "ONClick_Hammer"},
    {"Guitar", "guitar", Sprite::Guitar, 700, "OOOOONClick_UNLOCK_Guitar", "ONClick_Guitar"},
    {"Red body", "redman", Sprite::Person, 800, "OOOOONClick_UNLOCK_Redman", "ONClick_RedStickman"},
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void buildShop(Engine&, SceneObject& canvas, const MenuWiring& w, Screens& s) {
    MenuScript& menu = *w.menu;
    // The card keeps the upper part of an upright screen clear, and the middle of a wide one:
    // the runner faces the camera there, wearing what is bought.
    SceneObject& shop = ui::group(canvas, "ShopPanel");
    s.shop = &shop;
    w.game->ShopCoins = &coinCounter(shop, "Coins");
    auto& shape = shop.add<ScreenShape>();
    auto& marks = shop.add<ShopMarks>();
    SceneObject& card = ui::panel(shop, "Card", {}, kCard, Sprite::Rounded);
    card.get<Image>()->cornerRadius = kCardCorner;
    shape.add(*card.get<UIRect>(), anchored({0.5f, 0}, {0, kSafeBottom}, {1040, 850}),
              anchored({1, 0.5f}, {-80, 0}, {1040, 850}));

    ui::button(card, "ShopBack", "BACK", Ref<Component>(w.menu), "OnclickShopBackButton",
               anchored({0, 1}, {24, -24}, {230, 90}),
               {.color = kAccent, .text = {.fontSize = 50, .color = kWhite, .bold = true}});
    ui::label(card, "Title", "SHOP", anchored({0.5f, 1}, {0, -24}, {400, 90}),
              {.fontSize = 76, .color = kInk, .bold = true});

    Ref<SceneObject>* buttons[8] = {&menu.hat_btn,    &menu.glasses_btn, &menu.moustache_btn,
                                    &menu.gun_btn,    &menu.sword_btn,   &menu.hammer_btn,
                                    &menu.guitar_btn, &menu.redman_btn};
    Ref<SceneObject>* locks[8] = {&menu.hat_Lock,    &menu.glasses_Lock, &menu.moustache_Lock,
                                  &menu.gun_Lock,    &menu.sword_Lock,   &menu.hammer_Lock,
                                  &menu.guitar_Lock, &menu.redman_Lock};
    // Four props a row: the icon, the name, and under them the price (bought: WEAR).
    for (int i = 0; i < 8; ++i) {
        const PropRow& p = kProps[i];
        const float x = 20.f + float(i % 4) * 252.f;
        const float y = -130.f - float(i / 4) * 212.f;
        SceneObject& cell =
            ui::panel(card, std::string("Prop_") + p.key, anchored({0, 1}, {x, y}, {244, 204}),
                      {0.92f, 0.9f, 0.88f, 1}, Sprite::Rounded);
        Image& icon = ui::image(cell, "Icon", anchored({0.5f, 1}, {0, -12}, {76, 76}), p.icon,
                                i == 7 ? vec4{0.86f, 0.12f, 0.1f, 1} : kInk);
        icon.raycastTarget = false;
        icon.preserveAspect = true;
        ui::label(cell, "Name", p.title, anchored({0.5f, 1}, {0, -90}, {236, 44}),
                  {.fontSize = 34, .color = kInk});
        Button& wear =
            ui::button(cell, std::string(p.key) + "_btn", "WEAR", Ref<Component>(w.runner), p.wear,
                       anchored({0.5f, 0}, {0, 10}, {220, 66}),
                       {.color = kGreen, .text = {.fontSize = 36, .color = kWhite, .bold = true}});
        *buttons[i] = &wear.object();
        marks.wear.push_back({keys::propWorn[size_t(i)], wear.object().get<Image>(),
                              wear.object().find("Text")->get<Label>(), cell.get<Image>()});
        Button& lock =
            ui::button(cell, std::string(p.key) + "_Lock", std::to_string(p.price),
                       Ref<Component>(w.menu), p.buy, anchored({0.5f, 0}, {0, 10}, {220, 66}),
                       {.color = kGold, .text = {.fontSize = 36, .color = kInk, .bold = true}});
        Label* priceText = lock.object().find("Text")->get<Label>();
        ui::rect(priceText->object(), anchored({1, 0.5f}, {-12, 0}, {140, 56}));
        Image& padlock = ui::image(lock.object(), "LockIcon",
                                   anchored({0, 0.5f}, {18, 0}, {44, 44}), Sprite::Lock, kInk);
        padlock.raycastTarget = false;
        padlock.preserveAspect = true;
        marks.prices.push_back({p.price, lock.object().get<Image>(), priceText});
        *locks[i] = &lock.object();
    }

    // The reward for owning all eight props: hidden behind its lock until then; the button hides
    // itself once pressed, since neither of its operations does.
    const float rewardY = -130.f - 2 * 212.f - 10.f;
    SceneObject& reward =
        ui::panel(card, "UnlockAllReward", anchored({0.5f, 1}, {0, rewardY}, {1000, 96}),
                  {0.99f, 0.93f, 0.7f, 1}, Sprite::Rounded);
    ui::label(reward, "Text", "Own every prop: +2000", anchored({0, 0.5f}, {30, 0}, {640, 80}),
              {.fontSize = 44, .color = kInk, .align = HAlign::Left, .bold = true});
    Button& claim =
        ui::button(reward, "ClaimAllProps", "CLAIM", Ref<Component>(w.menu), "OnClickUnlockAll",
                   anchored({1, 0.5f}, {-16, 0}, {220, 76}),
                   {.color = kAccent, .text = {.fontSize = 44, .color = kWhite, .bold = true}});
    claim.onClick.bind(Ref<Component>(w.menu), "OnReceiveUnlockAllReward");
    SceneObject* claimObject = &claim.object();
    claim.onClick.call([claimObject] { claimObject->setActive(false); });
    claim.object().setActive(false);
    menu.scorebtnUnlockAll = &claim.object();
    Image& rewardLock = ui::image(reward, "RewardLock", anchored({1, 0.5f}, {-16, 0}, {220, 76}),
                                  Sprite::Lock, kGrey);
    rewardLock.keepsPointer = true;
    rewardLock.preserveAspect = true;
    menu.lockImageUnlockAll = &rewardLock.object();

    // Skins: a row of nine; a lock panel over each until it is unlocked for 200 coins; a gold
    // ring marks the one the runner wears.
    const float skinsY = rewardY - 110.f;
    ui::label(card, "SkinsCaption", "SKINS  -  200 coins each",
              anchored({0.5f, 1}, {0, skinsY}, {800, 44}), {.fontSize = 36, .color = kGrey});
    auto& skinDisplay = *w.skins;
    for (int i = 0; i < 9; ++i) {
        const float x = (float(i) - 4.f) * 110.f;
        Button& skin = ui::iconButton(
            card, "Skin" + std::to_string(i), Sprite::Person, Ref<Component>(w.menu),
            "OnSelectBallTexture" + std::to_string(i),
            anchored({0.5f, 1}, {x, skinsY - 56}, {100, 100}),
            {.sprite = Sprite::Circle, .color = kSkinColours[i], .text = {.color = kWhite}});
        Image& ring =
            ui::image(skin.object(), "Selected", centred({0, 0}, {124, 124}), Sprite::Ring, kGold);
        ring.raycastTarget = false;
        ring.object().setActive(false);
        skinDisplay.marks.emplace_back(&ring.object());
        Button& lock = ui::iconButton(
            skin.object(), "LockPanel" + std::to_string(i), Sprite::Lock, Ref<Component>(w.menu),
            "OnclickLockTextures" + std::to_string(i), ui::fill(),
            {.sprite = Sprite::Circle, .color = {0.2f, 0.2f, 0.25f, 0.85f}});
        if (SceneObject* li = lock.object().find("Icon")) ui::rect(*li, ui::fill(26));
        marks.prices.push_back({200, lock.object().get<Image>(), nullptr});
        menu.lockPanel.emplace_back(&lock.object());
        // Skin 0 is the runner's own look: never locked, so the player can always go back to it.
        if (i == 0) lock.object().setActive(false);
    }
}

}  // namespace sk::runner_content
