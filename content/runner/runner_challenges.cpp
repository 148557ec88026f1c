// The challenges screen and the bonus button: sixteen rows, each with its text, its reward, a
// lock marker and a claim button; the daily bonus with its countdown on the start screen.
//
// Rewards: a claim button pays 100 coins besides its claim, once per challenge ever (the panel's
// "Pay_" operations, through GameManager.GIVE100COINS), except "Watch a video" (the video's
// reward pays 50) and "Play 5 days" (the five-day reward pays 50).
// "Rate us" also opens the store page and "Share" the share sheet, when the app offers them. A
// claim button hides itself when pressed, so that a second press cannot pay twice before the
// panel's next refresh.

// ---- Includes -------------------------------------------------------------------------------
#include <string>
#include <utility>

#include "common/ScreenShape.h"
#include "common/keys.h"
#include "content/card_style.h"
#include "content/runner/runner_content.h"
#include "content/runner/runner_screens.h"
#include "runner/progress/ChallengePanel.h"
#include "runner/progress/ClaimedMarks.h"
#include "runner/progress/CoinCounterFx.h"
#include "runner/progress/DailyReward.h"
#include "runner/progress/FiveDayChallenge.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/RowStack.h"
#include "runner/progress/UnlockAllBallsRow.h"

namespace sk {

namespace runner_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using ui::anchored;

struct Row {
    const char* text;
    const char* op;
    int reward;
};
// In the order of the claim buttons.
constexpr Row kRows[16] = {
    {"Watch a video", "WatchVideo", 50},
    {"Play your first game", "PlayFirstgame", 100},
    {"Rate us", "RateUs", 100},
    {"Share with friends", "ShareFriends", 100},
    {"Unlock a new skin", "UnlockNewBall", 100},
    {"Score 200", "ScoreTwoHundred", 100},
    {"Unlock two skins", "UnlockTwoBalls", 100},
    {"Score 500", "ScoreFiveHundred", 100},
    {"Play 25 games", "Play25Games", 100},
    {"Score 750", "ScoreSevenFifty", 100},
    {"50 coins in one run", "Collect50Coins", 100},
    {"Play 50 games", "Play50Games", 100},
    {"Score 1000", "ScoreThousand", 100},
    {"200 coins in one run", "Collect200Coins", 100},
    {"Unlock seven skins", "UnlockAllBalls", 100},
    {"Play 5 days", "PlayGameFor5Days", 50},
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

SceneObject& buildChallenges(Engine& e, SceneObject& canvas, GameManager& gm, ChallengePanel& panel,
                             FiveDayChallenge& fiveDay, Component* extras) {
    SceneObject& screen =
        ui::panel(canvas, "ChallengesPanel", ui::fill(), {0.05f, 0.05f, 0.12f, 0.6f});
    // Sixteen rows: one column on an upright screen, two side by side on a wide one (read down
    // the left, then the right). The card takes the whole height above the banner's band, and
    // its rows as much of it as they can (RowStack): every claim button stays at least 44 px
    // high on a 412 px wide phone and on a 9:16 one. The card carries its own coin counter, so
    // that the coins a claim pays are seen arriving above the panel's dark overlay.
    auto& stack = screen.add<RowStack>();
    stack.cardTop = 100;  // under the band where the system's notices come down
    stack.cardBottom = kSafeBottom;
    stack.header = 136;
    stack.footer = 14;
    stack.gap = 3;
    stack.inset = 4;
    stack.rowWidth = 900;
    stack.side = 50;
    stack.columnGap = 20;
    SceneObject& card = ui::panel(screen, "Card", {}, kCard, Sprite::Rounded);
    card.get<Image>()->cornerRadius = kCardCorner;
    stack.card = card.get<UIRect>();
    coinCounter(card, "Coins");
    // It shows the balance the game manager writes for the start screen's counter.
    if (auto* fx = card.find("Coins")->get<CoinCounterFx>()) fx->amount = gm.HomeScreenCoins;
    ui::rect(*card.find("Coins"), anchored({0, 1}, {20, -14}, {380, 110}));
    ui::label(card, "Title", "CHALLENGES", anchored({0, 1}, {414, -14}, {440, 110}),
              {.fontSize = 54, .color = kInk, .align = HAlign::Left, .bold = true});
    ui::iconButton(card, "ChallengesClose", Sprite::Cross, Ref<Component>(&gm),
                   "challengeToggleButton", anchored({1, 1}, {-20, -10}, {120, 120}),
                   {.sprite = Sprite::Circle, .color = kAccent, .text = {.color = kWhite}});
    SceneObject& list = ui::group(card, "List");
    constexpr vec2 kRow{900, 96};
    auto rowAt = [&](int) { return anchored({0, 1}, {0, 0}, kRow); };

    panel.challengeButtonLock.resize(12);
    panel.challengeButtonCoins.resize(16);
    auto& allBallsRow = screen.add<UnlockAllBallsRow>();
    auto& claimed = panel.object().add<ClaimedMarks>();
    size_t lockIndex = 0;
    for (int i = 0; i < 16; ++i) {
        const Row& r = kRows[i];
        SceneObject& row = ui::panel(list, std::string("Challenge_") + r.op, {},
                                     {0.92f, 0.9f, 0.88f, 1}, Sprite::Rounded);
        ui::rect(row, rowAt(i));
        stack.rows.emplace_back(row.get<UIRect>());
        ui::label(row, "Text", r.text, anchored({0, 0.5f}, {24, 0}, {520, 76}),
                  {.fontSize = 38, .color = kInk, .align = HAlign::Left});
        Image& coin = ui::image(row, "CoinIcon", anchored({1, 0.5f}, {-372, 0}, {52, 52}),
                                Sprite::Coin, kGold);
        coin.raycastTarget = false;
        // The reward stands clear of the claim button and of the claimed mark's tick.
        ui::label(row, "Reward", "+" + std::to_string(r.reward),
                  anchored({1, 0.5f}, {-272, 0}, {96, 66}),
                  {.fontSize = 38, .color = kInk, .align = HAlign::Left, .bold = true});
        Button& claim =
            ui::button(row, std::string("Claim_") + r.op, "CLAIM", Ref<Component>(&panel), r.op,
                       anchored({1, 0.5f}, {-8, 0}, {220, 92}),
                       {.color = kGreen, .text = {.fontSize = 40, .color = kWhite, .bold = true}});
        stack.tall.emplace_back(claim.object().get<UIRect>());
        const std::string op = r.op;
        // The rows paid through their claim button, once ever (a record in the store).
        const bool paysHere = op != "WatchVideo" && op != "PlayGameFor5Days";
        if (op == "PlayGameFor5Days") claim.onClick.bind(Ref<Component>(&fiveDay), "GetReward");
        if (paysHere) claim.onClick.bind(Ref<Component>(&panel), "Pay_" + op);
        if (extras && op == "RateUs") claim.onClick.bind(Ref<Component>(extras), "rateUs");
        if (extras && op == "ShareFriends") claim.onClick.bind(Ref<Component>(extras), "Share");
        SceneObject* claimObject = &claim.object();
        if (op != "WatchVideo")
            claim.onClick.call([claimObject] { claimObject->setActive(false); });
        panel.challengeButtonCoins[size_t(i)] = claimObject;
        // A paid row reads as claimed, even when the first run has made it claimable again.
        ClaimedMarks::Row marks{
            {}, claimObject, {}, paysHere ? keys::challengePaid(op) : std::string()};
        if (i >= 4) {
            Image& lock = ui::image(row, "Lock", anchored({1, 0.5f}, {-8, 0}, {220, 64}),
                                    Sprite::Lock, kGrey);
            lock.keepsPointer = true;
            lock.preserveAspect = true;
            panel.challengeButtonLock[lockIndex++] = &lock.object();
            lock.object().setActive(false);
            marks.lock = &lock.object();
        }
        // Claimed: a tick and the word, where the claim button was.
        SceneObject& done = ui::group(row, "Claimed", anchored({1, 0.5f}, {-8, 0}, {220, 64}));
        ui::image(done, "Tick", anchored({0, 0.5f}, {6, 0}, {40, 40}), Sprite::Check, kGreen)
            .raycastTarget = false;
        ui::label(done, "Text", "CLAIMED", anchored({1, 0.5f}, {0, 0}, {172, 60}),
                  {.fontSize = 38, .color = kGreen, .bold = true});
        done.setActive(false);
        marks.mark = &done;
        claimed.addRow(std::move(marks));
        claim.object().setActive(false);
    }
    allBallsRow.lock = panel.challengeButtonLock[10];
    allBallsRow.claim = panel.challengeButtonCoins[14];
    screen.setActive(false);
    gm.challengePanel = &screen;
    (void)e;
    return screen;
}

SceneObject& buildBonusButton(SceneObject& start, GameManager& gm, DailyReward& daily) {
    Button& b =
        ui::iconButton(start, "BonusButton", Sprite::Gift, Ref<Component>(&daily), "GetReward",
                       anchored({0, 1}, {40, -110}, {150, 150}),
                       {.sprite = Sprite::Circle, .color = kGreen, .text = {.color = kWhite}});
    if (SceneObject* icon = b.object().find("Icon")) ui::rect(*icon, ui::fill(28));
    Label& text = ui::label(b.object(), "Countdown", "Bonus Available!",
                            {.anchorMin = {1, 0.5f},
                             .anchorMax = {1, 0.5f},
                             .pivot = {0, 0.5f},
                             .position = {14, 0},
                             .size = {440, 56}},
                            {.fontSize = 38,
                             .color = kWhite,
                             .align = HAlign::Left,
                             .bold = true,
                             .outlineColor = {0.04f, 0.05f, 0.12f, 0.92f},
                             .outlineWidth = 3});
    daily.rewardButton = &b;
    daily.displayText = &text;
    gm.bonusButton = &b.object();
    return b.object();
}

}  // namespace runner_content
}  // namespace sk
