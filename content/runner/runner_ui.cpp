// The runner game's screens: start, countdown, gameplay, game over, settings and shop, on one
// canvas, each button bound to the operation of the component it drives.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <string>

#include "common/ScreenShape.h"
#include "common/keys.h"
#include "content/card_style.h"
#include "content/runner/runner_content.h"
#include "content/runner/runner_screens.h"
#include "content/scene_link.h"
#include "platform/ui.h"
#include "runner/play/BallBehavior.h"
#include "runner/play/RunGuard.h"
#include "runner/progress/CoinCounterFx.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/MenuScript.h"
#include "runner/progress/RunWatch.h"
#include "runner/services/AdManager.h"
#include "runner/services/Leaderboard.h"

namespace sk::runner_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using ui::anchored;
using ui::centred;

// White text with a dark outline reads over the pale sky and the sea alike.
constexpr vec4 kOutline{0.04f, 0.05f, 0.12f, 0.92f};
ui::TextStyle onScene(float size, bool bold = true, vec4 colour = kWhite) {
    return {.fontSize = size,
            .color = colour,
            .bold = bold,
            .outlineColor = kOutline,
            .outlineWidth = std::max(3.f, size / 14.f)};
}

// The day/night button's caption: the look a press gives, for GameManager::isDayTime's value.
const char* dayNightCaption(int isDayTime) {
    return isDayTime == 0 ? "Day" : "Night";
}

// A round button: a white rim (so the disc stands out from the sea), the coloured disc, its
// icon and a short caption under it (a child, so it hides with the button).
Button& roundButton(SceneObject& parent, const char* name, Sprite icon, Component* target,
                    const char* op, const char* caption, vec2 at, vec4 disc, vec4 iconColour) {
    SceneObject& obj = ui::group(parent, name, anchored({0.5f, 0}, at, {150, 150}));
    Image& rim = obj.add<Image>();
    rim.sprite = Sprite::Circle;
    rim.color = kWhite;
    Button& b = obj.add<Button>();
    if (target && op[0]) b.onClick.bind(Ref<Component>(target), op);
    ui::image(obj, "Disc", ui::fill(7), Sprite::Circle, disc).raycastTarget = false;
    Image& ic = ui::image(obj, "Icon", ui::fill(34), icon, iconColour);
    ic.preserveAspect = true;
    ic.raycastTarget = false;
    ui::label(obj, "Caption", caption, anchored({0.5f, 0}, {0, -54}, {260, 50}), onScene(38));
    return b;
}

void startPanel(SceneObject& canvas, const MenuWiring& w, Screens& s) {
    GameManager& gm = *w.game;
    SceneObject& start = ui::group(canvas, "StartPanel");
    s.start = &start;
    // Top: title, tagline, best score; PLAY under them, above the runner, so the figure stands
    // free between PLAY and the buttons at the bottom.
    ui::label(start, "Title", "SKARVEL", anchored({0.5f, 1}, {0, -280}, {1000, 170}), onScene(140));
    ui::label(start, "Tagline", "bounce. steer. don't fall.",
              anchored({0.5f, 1}, {0, -450}, {1000, 64}), onScene(48, false));
    gm.bestTilesCount = &ui::label(start, "Best", "Best = 0",
                                   anchored({0.5f, 1}, {0, -516}, {800, 76}), onScene(58));
    gm.HomeScreenCoins = &coinCounter(start, "Coins");

    Button& play =
        ui::button(start, kStartButton, "PLAY", Ref<Component>(w.game), "OnClickStartButton",
                   anchored({0.5f, 1}, {0, -612}, {560, 160}),
                   {.color = kAccent, .text = {.fontSize = 90, .color = kWhite, .bold = true}});
    gm.startButton = &play.object();
    SceneObject& drag = ui::group(start, "DragHint", anchored({0.5f, 1}, {0, -790}, {800, 76}));
    Image& finger = ui::image(drag, "Finger", centred({-300, 0}, {80, 80}), Sprite::Finger, kWhite);
    finger.raycastTarget = false;
    ui::label(drag, "Text", "drag sideways to steer", centred({50, 0}, {640, 80}),
              onScene(44, false));
    gm.startButton2 = &drag;

    // The buttons in two columns of four, left and right of the track, each with its own icon
    // and caption: the middle stays free for the runner wherever the camera puts it, and the
    // lowest pair clears the banner's band.
    Component* board = nullptr;
    if (Engine* e = canvas.engine())
        if (SceneObject* o = e->findByName("Leaderboard")) board = o->get<Leaderboard>();
    auto& toArchery = start.add<SceneLink>();
    toArchery.sceneName = "main";
    SceneObject& rows = ui::group(start, "Buttons");
    const float left = -400, right = 400;  // the captions keep clear of the edges
    // On a wide screen (a 1920×1080 area) the columns become two blocks of two by two over the
    // banks, low on the screen, clear of the bonus button and the counter at the top.
    auto& shape = start.add<ScreenShape>();
    int placed = 0;
    auto spread = [&shape, &placed](Button& b) -> Button& {
        UIRect& r = *b.object().get<UIRect>();
        const vec2 at = r.position;
        const int i = placed++;  // left column top to bottom, then the right one
        const float side = i < 4 ? -1.f : 1.f;
        const int k = i % 4;
        const vec2 wideAt{side * (k % 2 == 0 ? 840.f : 620.f), k < 2 ? 450.f : 190.f};
        shape.add(r, anchored({0.5f, 0}, at, r.size), anchored({0.5f, 0}, wideAt, r.size));
        return b;
    };
    // The title, PLAY and the hints: upright, a column above the runner; wide, the title stack
    // at the top and PLAY under the runner, which stands in the middle of the screen.
    auto both = [&shape](SceneObject& o, const ui::RectDef& wide) {
        UIRect& r = *o.get<UIRect>();
        shape.add(r,
                  {.anchorMin = r.anchorMin,
                   .anchorMax = r.anchorMax,
                   .pivot = r.pivot,
                   .position = r.position,
                   .size = r.size},
                  wide);
    };
    both(*start.find("Title"), anchored({0.5f, 1}, {0, -100}, {1000, 170}));
    both(*start.find("Tagline"), anchored({0.5f, 1}, {0, -270}, {1000, 64}));
    both(*start.find("Best"), anchored({0.5f, 1}, {0, -336}, {800, 76}));
    both(play.object(), anchored({0.5f, 0}, {0, 170}, {560, 160}));
    both(drag, anchored({0.5f, 1}, {0, -420}, {800, 76}));
    const float ys[4] = {880, 650, 420, 190};  // bottoms of the discs, top to bottom
    Button& settings =
        spread(roundButton(rows, "SettingsButton", Sprite::Gear, w.menu, "OnclickSettingsButton",
                           "Settings", {left, ys[0]}, kBlue, kWhite));
    Button& shop = spread(roundButton(rows, "ShopButton", Sprite::Cart, w.menu, "OnClickShopButton",
                                      "Shop", {left, ys[1]}, kPink, kWhite));
    spread(roundButton(rows, "ChallengesButton", Sprite::Trophy, w.game, "challengeToggleButton",
                       "Challenges", {left, ys[2]}, kGold, kInk));
    // The game manager reads the look from the store at its first run, after this is built:
    // the caption starts from the store too.
    Engine* engine = canvas.engine();
    const int isDayTime = engine ? engine->store().getInt(keys::dayNight, keys::dayNightDefault)
                                 : GameManager::isDayTime;
    Button& dayNight =
        spread(roundButton(rows, "DayNightButton", Sprite::Moon, w.game, "DayNightToggleButton",
                           dayNightCaption(isDayTime), {left, ys[3]}, kNavy, kGold));
    Label* caption = dayNight.object().find("Caption")->get<Label>();
    dayNight.onClick.call([caption] { caption->text = dayNightCaption(GameManager::isDayTime); });
    gm.settingButton = &settings.object();
    gm.shopButton = &shop.object();
    spread(roundButton(rows, "LeaderboardButton", Sprite::Podium, board, "ShowLeaderboardUI",
                       "Ranking", {right, ys[0]}, kAccent, kWhite));
    // The share sheet, through the ad manager kept across loads (found when pressed).
    Button& shareButton = spread(roundButton(rows, "ShareButton", Sprite::Share, nullptr, "",
                                             "Share", {right, ys[1]}, kBlue, kWhite));
    shareButton.onClick.call([] {
        if (AdManager::_instance) AdManager::_instance->ShareMy();
    });
    spread(roundButton(rows, "RateButton", Sprite::Star, w.extras, "rateUs", "Rate us",
                       {right, ys[2]}, kPink, kGold));
    spread(roundButton(rows, "ArcheryButton", Sprite::Target, &toArchery, "Open", "Archery",
                       {right, ys[3]}, kGreen, kWhite));
    s.bottomRow = &rows;

    // Countdown and hints: the digit takes PLAY's place (PLAY and the buttons go at the press),
    // the hint sits in the band just above the banner's, under the runner, so neither meets a
    // label or the figure.
    Label& timer =
        ui::label(start, "Timer", "", anchored({0.5f, 1}, {0, -600}, {400, 280}), onScene(240));
    timer.enabled = false;
    gm.Timer = &timer;
    both(timer.object(), anchored({0.5f, 0}, {0, 130}, {400, 240}));
    SceneObject& hints =
        ui::panel(start, "Hints", anchored({0.5f, 0}, {0, kSafeBottom}, {900, 160}),
                  {0.04f, 0.05f, 0.12f, 0.72f}, Sprite::Rounded);
    hints.get<Image>()->raycastTarget = false;
    ui::label(hints, "Text", "Keep the runner over the\nnext platform!", ui::fill(10),
              {.fontSize = 50, .color = kWhite});
    hints.setActive(false);
    gm.hints = &hints;
    both(hints, anchored({0.5f, 1}, {0, -410}, {900, 160}));
    SceneObject* playObject = &play.object();
    SceneObject* rowsObject = &rows;
    play.onClick.call([playObject, rowsObject] {
        playObject->setActive(false);
        rowsObject->setActive(false);
    });
}

void gameplayPanel(SceneObject& canvas, const MenuWiring& w, Screens& s) {
    // No background: the whole screen stays free for dragging.
    SceneObject& play = ui::group(canvas, "GameplayPanel");
    s.gameplay = &play;
    // The score stands under the coin counter's row, so neither meets the other at any length
    // (99,999 tiles popping at a landing, a balance of ten digits); on a wide screen it moves
    // up beside it, the counter being far to the right.
    Label& score =
        ui::label(play, "Score", "0", anchored({0.5f, 1}, {0, -240}, {1000, 200}), onScene(170));
    w.runner->tiles = &score;
    auto& shape = play.add<ScreenShape>();
    shape.add(*score.object().get<UIRect>(), anchored({0.5f, 1}, {0, -240}, {1000, 200}),
              anchored({0.5f, 1}, {0, -90}, {1000, 200}));
    w.game->GameplayCoins = &coinCounter(play, "Coins");
}

void gameOverPanel(SceneObject& canvas, const MenuWiring& w, Screens& s) {
    SceneObject& over =
        ui::panel(canvas, "GameOverPanel", ui::fill(), {0.05f, 0.05f, 0.12f, 0.55f});
    s.gameOver = &over;
    SceneObject& card =
        ui::panel(over, "Card", centred({0, 60}, {860, 1040}), kCard, Sprite::Rounded);
    card.get<Image>()->cornerRadius = kCardCorner;
    // A wide screen's area is 1080 high: the card keeps its contents, shrunk a little to keep
    // a margin.
    over.add<ScreenShape>().add(*card.get<UIRect>(), centred({0, 60}, {860, 1040}),
                                centred({0, 24}, {860, 1040}), 1.f, 0.92f);
    ui::label(card, "Title", "GAME OVER", anchored({0.5f, 1}, {0, -70}, {800, 140}),
              {.fontSize = 110, .color = kInk, .bold = true});
    ui::label(card, "ScoreCaption", "SCORE", anchored({0.5f, 1}, {0, -230}, {600, 70}),
              {.fontSize = 50, .color = kGrey});
    w.runner->lastTilesCount =
        &ui::label(card, "Score", "0", anchored({0.5f, 1}, {0, -340}, {700, 170}),
                   {.fontSize = 160, .color = kAccent, .bold = true});
    w.game->bestLastTilesCount =
        &ui::label(card, "Best", "Best = 0", anchored({0.5f, 1}, {0, -500}, {700, 90}),
                   {.fontSize = 64, .color = kInk});
    w.game->GameOverCoins = &coinCounter(over, "Coins");
    ui::button(card, kRestartButton, "RESTART", Ref<Component>(w.menu), "OnClickRestartButton",
               anchored({0.5f, 0}, {0, 110}, {560, 170}),
               {.color = kAccent, .text = {.fontSize = 80, .color = kWhite, .bold = true}});
    // Watching the kept last and best runs: they take taps while the app keeps them.
    RunWatch& watch = card.add<RunWatch>();
    watch.color = kBlue;
    watch.dimmed = vec4(0.62f, 0.66f, 0.74f, 1.f);
    const ui::ButtonStyle watchStyle{.color = watch.dimmed,
                                     .text = {.fontSize = 44, .color = kWhite, .bold = true}};
    watch.watchLast =
        &ui::button(card, "WatchLast", "WATCH LAST", Ref<Component>(&watch), "WatchLastRun",
                    anchored({0.5f, 0}, {-195, 325}, {360, 110}), watchStyle);
    watch.watchBest =
        &ui::button(card, "WatchBest", "WATCH BEST", Ref<Component>(&watch), "WatchBestRun",
                    anchored({0.5f, 0}, {195, 325}, {360, 110}), watchStyle);
    watch.watchLast->interactable = false;
    watch.watchBest->interactable = false;
}

void settingsPanel(SceneObject& canvas, const MenuWiring& w, Screens& s) {
    MenuScript& menu = *w.menu;
    SceneObject& set = ui::panel(canvas, "SettingsPanel", ui::fill(), {0.05f, 0.05f, 0.12f, 0.6f});
    s.settings = &set;
    SceneObject& card = ui::panel(set, "Card", centred({0, 0}, {860, 900}), kCard, Sprite::Rounded);
    card.get<Image>()->cornerRadius = kCardCorner;
    set.add<ScreenShape>().add(*card.get<UIRect>(), centred({0, 0}, {860, 900}),
                               centred({0, 20}, {860, 820}));
    ui::label(card, "Title", "SETTINGS", anchored({0.5f, 1}, {0, -80}, {800, 130}),
              {.fontSize = 100, .color = kInk, .bold = true});
    Button& music =
        ui::iconButton(card, "MusicButton", menu.bgImages[0], Ref<Component>(w.menu),
                       "onClickBGSound", centred({-180, 60}, {240, 240}),
                       {.sprite = Sprite::Circle, .color = kBlue, .text = {.color = kWhite}});
    menu.bgButton = music.object().find("Icon")->get<Image>();
    ui::label(card, "MusicCaption", "Music", centred({-180, -120}, {300, 70}),
              {.fontSize = 52, .color = kInk});
    Button& effects =
        ui::iconButton(card, "EffectsButton", menu.effectsImages[0], Ref<Component>(w.menu),
                       "onClickAllSound", centred({180, 60}, {240, 240}),
                       {.sprite = Sprite::Circle, .color = kPink, .text = {.color = kWhite}});
    menu.effectsButton = effects.object().find("Icon")->get<Image>();
    ui::label(card, "EffectsCaption", "Effects", centred({180, -120}, {300, 70}),
              {.fontSize = 52, .color = kInk});
    ui::button(card, "SettingsBack", "BACK", Ref<Component>(w.menu), "OnclickSettingsBackButton",
               anchored({0.5f, 0}, {0, 100}, {460, 150}),
               {.color = kAccent, .text = {.fontSize = 70, .color = kWhite, .bold = true}});
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

Label& coinCounter(SceneObject& parent, const std::string& name) {
    SceneObject& pill = ui::panel(parent, name, anchored({1, 1}, {-40, -110}, {400, 110}),
                                  {0.04f, 0.05f, 0.12f, 0.6f}, Sprite::Rounded);
    pill.get<Image>()->raycastTarget = false;
    Image& icon =
        ui::image(pill, "Icon", anchored({0, 0.5f}, {20, 0}, {80, 80}), Sprite::Coin, kGold);
    icon.raycastTarget = false;
    // The game manager writes the balance into "Amount" (not drawn); the effect shows it on
    // "Shown", counting up as paid-out coins fly in.
    // Both start empty: the counter shows the first balance the game manager writes at once,
    // rather than counting up to it from 0 as if it were paid out.
    Label& amount =
        ui::label(pill, "Amount", "", anchored({1, 0.5f}, {-25, 0}, {280, 90}),
                  {.fontSize = 60, .color = kWhite, .align = HAlign::Right, .bold = true});
    amount.enabled = false;
    Label& shown = ui::label(pill, "Shown", "", anchored({1, 0.5f}, {-25, 0}, {280, 90}),
                             {.fontSize = 60,
                              .color = kWhite,
                              .align = HAlign::Right,
                              .bold = true,
                              .outlineColor = kOutline,
                              .outlineWidth = 3});
    auto& fx = pill.add<CoinCounterFx>();
    fx.amount = &amount;
    fx.shown = &shown;
    fx.icon = icon.object().get<UIRect>();
    for (int i = 0; i < 6; ++i) {
        Image& coin = ui::image(icon.object(), "Flyer" + std::to_string(i),
                                centred({0, 0}, {80, 80}), Sprite::Coin, kGold);
        coin.raycastTarget = false;
        coin.object().setActive(false);
        fx.flyers.emplace_back(coin.object().get<UIRect>());
    }
    return amount;
}

Screens buildMenus(Engine& e, const MenuWiring& w) {
    // Scaled by the short side: a landscape window gets a 1920×1080 area at 720/1080 of the
    // reference size, not a third of an upright one.
    Canvas& canvas = ui::canvas(e, "MenuCanvas", ScaleMode::ShortSide);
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
