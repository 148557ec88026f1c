// The runner game's screens: the palette, the panels the menu switches, and the builders of
// each screen (one file each: runner_ui.cpp, runner_shop.cpp, runner_challenges.cpp).
//
// Every screen is laid out for the 1080×1920 reference and checked at an upright phone, a tall
// one and a landscape window: nothing that takes a tap lies in the banner's band at the bottom
// (kSafeBottom), cards switch to a wide layout on a wide screen (ScreenShape), and text over the
// 3D scene carries an outline. Small components show what the store holds: the skin worn
// (SkinDisplay), worn props and prices out of reach (ShopMarks), claimed challenges
// (ClaimedMarks), coins reaching the counters (CoinCounterFx); RunGuard keeps the challenges
// panel closed over a run.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "platform/ui.h"

namespace sk {

class BallBehavior;
class ChallengePanel;
class DailyReward;
class FiveDayChallenge;
class GameManager;
class MenuScript;
class SkinDisplay;

namespace runner_content {

inline constexpr vec4 kWhite{1, 1, 1, 1};
inline constexpr vec4 kWhiteSoft{1, 1, 1, 0.85f};
inline constexpr vec4 kInk{0.12f, 0.12f, 0.18f, 1};
inline constexpr vec4 kGrey{0.45f, 0.45f, 0.5f, 1};
inline constexpr vec4 kCard{0.98f, 0.97f, 0.95f, 1};
// Buttons carry white text or icons at 4.5:1 or more (gold carries ink).
inline constexpr vec4 kAccent{0.8f, 0.22f, 0.17f, 1};
inline constexpr vec4 kBlue{0.13f, 0.4f, 0.85f, 1};
inline constexpr vec4 kPink{0.75f, 0.2f, 0.45f, 1};
inline constexpr vec4 kGold{0.98f, 0.75f, 0.15f, 1};
inline constexpr vec4 kGreen{0.1f, 0.5f, 0.25f, 1};
inline constexpr vec4 kNavy{0.1f, 0.12f, 0.32f, 1};

// What the screens are wired to.
struct MenuWiring {
    GameManager* game;
    MenuScript* menu;
    BallBehavior* runner;
    ChallengePanel* challenges;
    DailyReward* daily;
    FiveDayChallenge* fiveDay;
    Component* extras;   // the share and store-page operations ("rateUs", "Share"), if any
    SkinDisplay* skins;  // shows the chosen skin; the shop adds its marks
};

// Nothing that takes a tap sits lower than this (reference pixels from the bottom): the ad
// banner's band.
inline constexpr float kSafeBottom = 130.f;

// The panels and groups the menu and the other screens use.
struct Screens {
    SceneObject* canvas = nullptr;
    SceneObject* start = nullptr;
    SceneObject* gameplay = nullptr;
    SceneObject* gameOver = nullptr;
    SceneObject* settings = nullptr;
    SceneObject* shop = nullptr;
    SceneObject* bottomRow = nullptr;
};

// The menu canvas with every screen, wired to the components.
Screens buildMenus(Engine& e, const MenuWiring& w);
// The shop screen (props, skins, the all-props reward).
void buildShop(Engine& e, SceneObject& canvas, const MenuWiring& w, Screens& s);
// The challenges screen (hidden until its button opens it), wired to the panel component.
SceneObject& buildChallenges(Engine& e, SceneObject& canvas, GameManager& gm, ChallengePanel& panel,
                             FiveDayChallenge& fiveDay, Component* extras);
// The daily bonus button with its countdown label, on the start screen.
SceneObject& buildBonusButton(SceneObject& start, GameManager& gm, DailyReward& daily);
// A coin counter (icon and amount) in the parent's top-right corner; returns its amount label.
Label& coinCounter(SceneObject& parent, const std::string& name);

}  // namespace runner_content
}  // namespace sk
