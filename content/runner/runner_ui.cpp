// The runner game's screens: start, countdown, gameplay, game over, settings and shop, on one
// canvas, each button bound to the operation of the component it drives.

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "common/keys.h"
#include "content/runner/runner_content.h"
#include "content/runner/runner_screens.h"
#include "content/scene_link.h"
#include "platform/ui.h"
#include "runner/play/BallBehavior.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/MenuScript.h"
#include "runner/services/AdManager.h"
#include "runner/services/Leaderboard.h"

namespace sk::runner_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using ui::anchored;
using ui::centred;

void startPanel(SceneObject& canvas, const MenuWiring& w, Screens& s) {
    GameManager& gm = *w.game;
    SceneObject& start = ui::group(canvas, "StartPanel");
    s.start = &start;
    ui::label(start, "Title", "SKARVEL", anchored({0.5f, 1}, {0, -250}, {1000, 220}),
              {.fontSize = 170, .color = kWhite, .bold = true});
    ui::label(start, "Tagline", "bounce. steer. don't fall.", anchored({0.5f, 1}, {0, -430}, {1000, 80}),
              {.fontSize = 52, .color = kWhiteSoft});
    gm.bestTilesCount = &ui::label(start, "Best", "Best = 0", anchored({0.5f, 1}, {0, -540}, {800, 90}),
                                   {.fontSize = 64, .color = kWhite, .bold = true});
    gm.HomeScreenCoins = &coinCounter(start, "Coins");

    Button& play = ui::button(start, kStartButton, "PLAY", Ref<Component>(w.game), "OnClickStartButton",
                              centred({0, -260}, {600, 190}),
                              {.color = kAccent, .text = {.fontSize = 90, .color = kWhite, .bold = true}});
    gm.startButton = &play.object();
    SceneObject& drag = ui::group(start, "DragHint", centred({0, 80}, {800, 120}));
    ui::image(drag, "Finger", centred({-300, 0}, {100, 100}), Sprite::Finger, kWhite).raycastTarget = false;
    ui::label(drag, "Text", "drag sideways to steer", centred({60, 0}, {640, 100}),
              {.fontSize = 50, .color = kWhite});
    gm.startButton2 = &drag;

    // The row of round buttons at the bottom of the start screen.
    struct Round {
        const char* name;
        Sprite icon;
        Component* target;
        const char* op;
        vec4 colour;
    };
    const Round row1[] = {
        {"SettingsButton", Sprite::Gear, w.menu, "OnclickSettingsButton", kBlue},
        {"ShopButton", Sprite::Cart, w.menu, "OnClickShopButton", kPink},
        {"ChallengesButton", Sprite::Trophy, w.game, "challengeToggleButton", kGold},
        {"DayNightButton", Sprite::Star, w.game, "DayNightToggleButton", kInk},
    };
    for (int i = 0; i < 4; ++i) {
        Button& b = ui::iconButton(start, row1[i].name, row1[i].icon, Ref<Component>(row1[i].target),
                                   row1[i].op, anchored({0.5f, 0}, {float(i - 1.5f) * 220.f, 420}, {180, 180}),
                                   {.sprite = Sprite::Circle, .color = row1[i].colour});
        if (i == 0) gm.settingButton = &b.object();
        if (i == 1) gm.shopButton = &b.object();
    }
    s.bottomRow = &start;

    // The second row: the leaderboard screen, the share sheet (through the ad manager kept across
    // loads, found when pressed) and the store page (the extras' "rateUs").
    Component* board = nullptr;
    if (Engine* e = canvas.engine())
        if (SceneObject* o = e->findByName("Leaderboard")) board = o->get<Leaderboard>();
    ui::iconButton(start, "LeaderboardButton", Sprite::Trophy, Ref<Component>(board),
                   "ShowLeaderboardUI", anchored({0.5f, 0}, {-330, 200}, {180, 180}),
                   {.sprite = Sprite::Circle, .color = kAccent});
    Button& shareButton = ui::iconButton(start, "ShareButton", Sprite::Share, Ref<Component>(), "",
                                         anchored({0.5f, 0}, {-110, 200}, {180, 180}),
                                         {.sprite = Sprite::Circle, .color = kBlue});
    shareButton.onClick.call([] {
        if (AdManager::_instance) AdManager::_instance->ShareMy();
    });
    ui::iconButton(start, "RateButton", Sprite::Star, Ref<Component>(w.extras), "rateUs",
                   anchored({0.5f, 0}, {110, 200}, {180, 180}),
                   {.sprite = Sprite::Circle, .color = kPink});

    // The way to the archery duel.
    auto& toArchery = start.add<SceneLink>();
    toArchery.sceneName = "main";
    ui::iconButton(start, "ArcheryButton", Sprite::Target, Ref<Component>(&toArchery), "Open",
                   anchored({0.5f, 0}, {330, 200}, {180, 180}), {.sprite = Sprite::Circle, .color = kGreen});

    // Countdown and hints.
    Label& timer = ui::label(start, "Timer", "", centred({0, 330}, {400, 300}),
                             {.fontSize = 260, .color = kWhite, .bold = true});
    timer.enabled = false;
    gm.Timer = &timer;
    SceneObject& hints = ui::panel(start, "Hints", centred({0, 120}, {900, 220}), {0, 0, 0, 0.35f},
                                   Sprite::Rounded);
    ui::label(hints, "Text", "Keep the runner over the\nnext platform!", ui::fill(10),
              {.fontSize = 56, .color = kWhite});
    hints.setActive(false);
    gm.hints = &hints;
}

void gameplayPanel(SceneObject& canvas, const MenuWiring& w, Screens& s) {
    // No background: the whole screen stays free for dragging.
    SceneObject& play = ui::group(canvas, "GameplayPanel");
    s.gameplay = &play;
    w.runner->tiles = &ui::label(play, "Score", "0", anchored({0.5f, 1}, {0, -160}, {700, 220}),
                                 {.fontSize = 180, .color = kWhite, .bold = true});
    w.game->GameplayCoins = &coinCounter(play, "Coins");
}

void gameOverPanel(SceneObject& canvas, const MenuWiring& w, Screens& s) {
    SceneObject& over = ui::panel(canvas, "GameOverPanel", ui::fill(), {0.05f, 0.05f, 0.12f, 0.55f});
    s.gameOver = &over;
    SceneObject& card = ui::panel(over, "Card", centred({0, 120}, {860, 900}), kCard, Sprite::Rounded);
    ui::label(card, "Title", "GAME OVER", anchored({0.5f, 1}, {0, -70}, {800, 140}),
              {.fontSize = 110, .color = kInk, .bold = true});
    ui::label(card, "ScoreCaption", "SCORE", anchored({0.5f, 1}, {0, -230}, {600, 70}),
              {.fontSize = 50, .color = kGrey});
    w.runner->lastTilesCount = &ui::label(card, "Score", "0", anchored({0.5f, 1}, {0, -340}, {700, 170}),
                                          {.fontSize = 160, .color = kAccent, .bold = true});
    w.game->bestLastTilesCount = &ui::label(card, "Best", "Best = 0", anchored({0.5f, 1}, {0, -500}, {700, 90}),
                                            {.fontSize = 64, .color = kInk});
    w.game->GameOverCoins = &coinCounter(over, "Coins");
    ui::button(card, kRestartButton, "RESTART", Ref<Component>(w.menu), "OnClickRestartButton",
               anchored({0.5f, 0}, {0, 110}, {560, 170}),
               {.color = kAccent, .text = {.fontSize = 80, .color = kWhite, .bold = true}});
}

void settingsPanel(SceneObject& canvas, const MenuWiring& w, Screens& s) {
    MenuScript& menu = *w.menu;
    SceneObject& set = ui::panel(canvas, "SettingsPanel", ui::fill(), {0.05f, 0.05f, 0.12f, 0.6f});
    s.settings = &set;
    SceneObject& card = ui::panel(set, "Card", centred({0, 0}, {860, 900}), kCard, Sprite::Rounded);
    ui::label(card, "Title", "SETTINGS", anchored({0.5f, 1}, {0, -80}, {800, 130}),
              {.fontSize = 100, .color = kInk, .bold = true});
    Button& music = ui::iconButton(card, "MusicButton", menu.bgImages[0], Ref<Component>(w.menu),
                                   "onClickBGSound", centred({-180, 60}, {240, 240}),
                                   {.sprite = Sprite::Circle, .color = kBlue});
    menu.bgButton = music.object().find("Icon")->get<Image>();
    ui::label(card, "MusicCaption", "Music", centred({-180, -120}, {300, 70}), {.fontSize = 52, .color = kInk});
    Button& effects = ui::iconButton(card, "EffectsButton", menu.effectsImages[0], Ref<Component>(w.menu),
                                     "onClickAllSound", centred({180, 60}, {240, 240}),
                                     {.sprite = Sprite::Circle, .color = kPink});
    menu.effectsButton = effects.object().find("Icon")->get<Image>();
    ui::label(card, "EffectsCaption", "Effects", centred({180, -120}, {300, 70}), {.fontSize = 52, .color = kInk});
    ui::button(card, "SettingsBack", "BACK", Ref<Component>(w.menu), "OnclickSettingsBackButton",
               anchored({0.5f, 0}, {0, 100}, {460, 150}),
               {.color = kAccent, .text = {.fontSize = 70, .color = kWhite, .bold = true}});
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

Label& coinCounter(SceneObject& parent, const std::string& name) {
    SceneObject& pill = ui::panel(parent, name, anchored({1, 1}, {-40, -60}, {330, 110}),
                                  {0, 0, 0, 0.3f}, Sprite::Rounded);
    pill.get<Image>()->raycastTarget = false;
    ui::image(pill, "Icon", anchored({0, 0.5f}, {20, 0}, {80, 80}), Sprite::Coin, kGold).raycastTarget = false;
    return ui::label(pill, "Amount", "0", anchored({1, 0.5f}, {-25, 0}, {210, 90}),
                     {.fontSize = 60, .color = kWhite, .align = HAlign::Right, .bold = true});
}

Screens buildMenus(Engine& e, const MenuWiring& w) {
    Canvas& canvas = ui::canvas(e, "MenuCanvas");
    Screens s;
    s.canvas = &canvas.object();
    startPanel(canvas.object(), w, s);
    gameplayPanel(canvas.object(), w, s);
    gameOverPanel(canvas.object(), w, s);
    settingsPanel(canvas.object(), w, s);
    buildShop(e, canvas.object(), w, s);
    buildBonusButton(*s.start, *w.game, *w.daily);
    buildChallenges(e, canvas.object(), *w.game, *w.challenges, *w.fiveDay, w.extras);
    MenuScript& menu = *w.menu;
    menu.startPanel = s.start;
    menu.gameplayPanel = s.gameplay;
    menu.gameoverPanel = s.gameOver;
    menu.settingsPanel = s.settings;
    menu.shopPanel = s.shop;
    // The first frame already shows the start screen alone (the menu sets the panels again).
    for (SceneObject* p : {s.gameplay, s.gameOver, s.settings, s.shop}) p->setActive(false);
    return s;
}

}  // namespace sk::runner_content
