// The shop screen: the eight props (buy behind a lock, then wear), the runner skins (unlock for
// 200 coins, then select) and the one-time reward for owning every prop.

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "common/ScreenShape.h"
#include "common/keys.h"
#include "content/card_style.h"
#include "content/runner/runner_content.h"
#include "content/runner/runner_screens.h"
#include "runner/play/BallBehavior.h"
#include "runner/progress/CardFit.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/MenuScript.h"
#include "runner/progress/ShopMarks.h"
#include "runner/progress/SkinDisplay.h"

namespace sk::runner_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using ui::anchored;
using ui::centred;

// One shop cell. The last two fields are method names that the buttons bind as text, each on a
// different component: buy runs on the menu, wear on the runner. The compiler doesn't check either
// name, so renaming a method means changing its row too.
struct PropRow {
    const char* title;
    // Also names the cell itself, Prop_<key>, so it has to be unique among the rows.
    const char* key;  // object names: <key>_btn, <key>_Lock
    Sprite icon;
    // Shown on the lock button and given to ShopMarks. The buy method is bound by name alone and
    // isn't passed this number, so a new price has to be matched there.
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
    // Every control a finger uses is at least 120 reference pixels on its short side (44 px on
    // a 412 px wide phone). On a wide screen the card stands to the right of the runner, shrunk
    // to the 1080-high area (its controls stay above 44 px there), and the counter moves to the
    // top-left corner out of its way.
    SceneObject& card = ui::panel(shop, "Card", {}, kCard, Sprite::Rounded);
    card.get<Image>()->cornerRadius = kCardCorner;
    constexpr vec2 kCardSize{1040, 1260};
    shape.add(*card.get<UIRect>(), anchored({0.5f, 0}, {0, kSafeBottom}, kCardSize),
              anchored({1, 0}, {-40, 140}, kCardSize));
    // Upright, the card stays under the figure's feet (the lower 53 % of the screen).
    auto& fit = shop.add<CardFit>();
    fit.card = card.get<UIRect>();
    fit.freeAbove = 0.54f;
    fit.bottom = kSafeBottom + 10.f;
    fit.wideScale = 0.66f;  // its top under the band where the notices come down
    if (UIRect* counter = shop.find("Coins")->get<UIRect>())
        shape.add(*counter, anchored({1, 1}, {-40, -110}, counter->size),
                  anchored({0, 1}, {40, -40}, counter->size));

    ui::button(card, "ShopBack", "BACK", Ref<Component>(w.menu), "OnclickShopBackButton",
               anchored({0, 1}, {24, -20}, {240, 130}),
               {.color = kAccent, .text = {.fontSize = 54, .color = kWhite, .bold = true}});
    ui::label(card, "Title", "SHOP", anchored({0.5f, 1}, {0, -20}, {400, 130}),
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
        const float y = -165.f - float(i / 4) * 304.f;
        SceneObject& cell =
            ui::panel(card, std::string("Prop_") + p.key, anchored({0, 1}, {x, y}, {244, 298}),
                      {0.92f, 0.9f, 0.88f, 1}, Sprite::Rounded);
        Image& icon = ui::image(cell, "Icon", anchored({0.5f, 1}, {0, -12}, {76, 76}), p.icon,
                                i == 7 ? vec4{0.86f, 0.12f, 0.1f, 1} : kInk);
        icon.raycastTarget = false;
        icon.preserveAspect = true;
        ui::label(cell, "Name", p.title, anchored({0.5f, 1}, {0, -92}, {240, 50}),
                  {.fontSize = 41, .color = kInk});
        Button& wear =
            ui::button(cell, std::string(p.key) + "_btn", "WEAR", Ref<Component>(w.runner), p.wear,
                       anchored({0.5f, 0}, {0, 10}, {224, 130}),
                       {.color = kGreen, .text = {.fontSize = 44, .color = kWhite, .bold = true}});
        *buttons[i] = &wear.object();
        marks.wear.push_back({keys::propWorn[size_t(i)], wear.object().get<Image>(),
                              wear.object().find("Text")->get<Label>(), cell.get<Image>()});
        Button& lock =
            ui::button(cell, std::string(p.key) + "_Lock", std::to_string(p.price),
                       Ref<Component>(w.menu), p.buy, anchored({0.5f, 0}, {0, 10}, {224, 130}),
                       {.color = kGold, .text = {.fontSize = 44, .color = kInk, .bold = true}});
        Label* priceText = lock.object().find("Text")->get<Label>();
        ui::rect(priceText->object(), anchored({1, 0.5f}, {-12, 0}, {140, 60}));
        Image& padlock = ui::image(lock.object(), "LockIcon",
                                   anchored({0, 0.5f}, {18, 0}, {44, 44}), Sprite::Lock, kInk);
        padlock.raycastTarget = false;
        padlock.preserveAspect = true;
        marks.prices.push_back({p.price, lock.object().get<Image>(), priceText});
        *locks[i] = &lock.object();
    }

    // The reward for owning all eight props: hidden behind its lock until then; the button hides
    // itself once pressed, since neither of its operations does.
    const float rewardY = -165.f - 2 * 304.f;
    SceneObject& reward =
        ui::panel(card, "UnlockAllReward", anchored({0.5f, 1}, {0, rewardY}, {1000, 140}),
                  {0.99f, 0.93f, 0.7f, 1}, Sprite::Rounded);
    ui::label(reward, "Text", "Own every prop: +2000", anchored({0, 0.5f}, {30, 0}, {640, 80}),
              {.fontSize = 44, .color = kInk, .align = HAlign::Left, .bold = true});
    Button& claim =
        ui::button(reward, "ClaimAllProps", "CLAIM", Ref<Component>(w.menu), "OnClickUnlockAll",
                   anchored({1, 0.5f}, {-5, 0}, {220, 130}),
                   {.color = kAccent, .text = {.fontSize = 44, .color = kWhite, .bold = true}});
    claim.onClick.bind(Ref<Component>(w.menu), "OnReceiveUnlockAllReward");
    SceneObject* claimObject = &claim.object();
    claim.onClick.call([claimObject] { claimObject->setActive(false); });
    claim.object().setActive(false);
    menu.scorebtnUnlockAll = &claim.object();
    Image& rewardLock = ui::image(reward, "RewardLock", anchored({1, 0.5f}, {-5, 0}, {220, 130}),
                                  Sprite::Lock, kGrey);
    rewardLock.keepsPointer = true;
    rewardLock.preserveAspect = true;
    menu.lockImageUnlockAll = &rewardLock.object();

    // Skins: a row of nine; a lock panel over each until it is unlocked for 200 coins; a gold
    // ring marks the one the runner wears.
    const float skinsY = rewardY - 148.f;
    ui::label(card, "SkinsCaption", "SKINS  -  200 coins each",
              anchored({0.5f, 1}, {0, skinsY}, {800, 50}), {.fontSize = 41, .color = kGrey});
    auto& skinDisplay = *w.skins;
    for (int i = 0; i < 9; ++i) {
        // Two rows, five and four, each skin 130 across.
        const int row = i < 5 ? 0 : 1;
        const float x = row == 0 ? (float(i) - 2.f) * 170.f : (float(i - 5) - 1.5f) * 170.f;
        Button& skin = ui::iconButton(
            card, "Skin" + std::to_string(i), Sprite::Person, Ref<Component>(w.menu),
            "OnSelectBallTexture" + std::to_string(i),
            anchored({0.5f, 1}, {x, skinsY - 56 - float(row) * 140.f}, {130, 130}),
            {.sprite = Sprite::Circle, .color = kSkinColours[i], .text = {.color = kWhite}});
        Image& ring =
            ui::image(skin.object(), "Selected", centred({0, 0}, {150, 150}), Sprite::Ring, kGold);
        ring.raycastTarget = false;
        ring.object().setActive(false);
        skinDisplay.marks.emplace_back(&ring.object());
        Button& lock = ui::iconButton(
            skin.object(), "LockPanel" + std::to_string(i), Sprite::Lock, Ref<Component>(w.menu),
            "OnclickLockTextures" + std::to_string(i), ui::fill(),
            {.sprite = Sprite::Circle, .color = {0.2f, 0.2f, 0.25f, 0.85f}});
        if (SceneObject* li = lock.object().find("Icon")) ui::rect(*li, ui::fill(32));
        marks.prices.push_back({200, lock.object().get<Image>(), nullptr});
        menu.lockPanel.emplace_back(&lock.object());
        // Skin 0 is the runner's own look: never locked, so the player can always go back to it.
        if (i == 0) lock.object().setActive(false);
    }
}

}  // namespace sk::runner_content
