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

#include "common/keys.h"
#include "content/card_style.h"
#include "content/runner/runner_content.h"
#include "content/runner/runner_screens.h"
#include "runner/progress/ChallengePanel.h"
#include "runner/progress/ClaimedMarks.h"
#include "runner/progress/DailyReward.h"
#include "runner/progress/FiveDayChallenge.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/ScreenShape.h"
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
    {"Collect 50 coins in a run", "Collect50Coins", 100},
    {"Play 50 games", "Play50Games", 100},
    {"Score 1000", "ScoreThousand", 100},
    {"Collect 200 coins in a run", "Collect200Coins", 100},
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
    // the left, then the right); the card fits its rows and stays clear of the banner's band
    // at the bottom. Upright, it hangs just under the coin counter and the bonus button and
    // covers the title and the best score whole; wide, it stands under them: its edge cuts
    // through none of the start screen's texts.
    constexpr vec2 kRow{940, 76};
    constexpr float kGap = 6, kTop = 140, kSide = 30;
    constexpr float kUnderCounter = 276;  // the bonus button's bottom is 260 below the top
    auto cardSize = [&](int columns) {
        const int perColumn = (16 + columns - 1) / columns;
        return vec2{2 * kSide + float(columns) * kRow.x + float(columns - 1) * 40.f,
                    kTop + float(perColumn) * (kRow.y + kGap) + 22.f};
    };
    auto& shape = screen.add<ScreenShape>();
    SceneObject& card = ui::panel(screen, "Card", {}, kCard, Sprite::Rounded);
    card.get<Image>()->cornerRadius = kCardCorner;
    shape.add(*card.get<UIRect>(), anchored({0.5f, 1}, {0, -kUnderCounter}, cardSize(1)),
              ui::centred({0, -50}, cardSize(2)));
    ui::label(card, "Title", "CHALLENGES", anchored({0.5f, 1}, {0, -26}, {900, 100}),
              {.fontSize = 80, .color = kInk, .bold = true});
    ui::iconButton(card, "ChallengesClose", Sprite::Cross, Ref<Component>(&gm),
                   "challengeToggleButton", anchored({1, 1}, {-24, -26}, {104, 104}),
                   {.sprite = Sprite::Circle, .color = kAccent, .text = {.color = kWhite}});
    SceneObject& list = ui::group(card, "List");
    // Row i's place: down one column, or down the left column and then the right one.
    auto rowAt = [&](int i, int columns) {
        const int perColumn = (16 + columns - 1) / columns;
        const int column = i / perColumn, line = i % perColumn;
        return anchored(
            {0, 1},
            {kSide + float(column) * (kRow.x + 40.f), -kTop - float(line) * (kRow.y + kGap)}, kRow);
    };

    panel.challengeButtonLock.resize(12);
    panel.challengeButtonCoins.resize(16);
    auto& allBallsRow = screen.add<UnlockAllBallsRow>();
    auto& claimed = panel.object().add<ClaimedMarks>();
    size_t lockIndex = 0;
    for (int i = 0; i < 16; ++i) {
        const Row& r = kRows[i];
        SceneObject& row = ui::panel(list, std::string("Challenge_") + r.op, {},
                                     {0.92f, 0.9f, 0.88f, 1}, Sprite::Rounded);
        shape.add(*row.get<UIRect>(), rowAt(i, 1), rowAt(i, 2));
        ui::label(row, "Text", r.text, anchored({0, 0.5f}, {28, 0}, {560, 76}),
                  {.fontSize = 38, .color = kInk, .align = HAlign::Left});
        Image& coin = ui::image(row, "CoinIcon", anchored({1, 0.5f}, {-350, 0}, {52, 52}),
                                Sprite::Coin, kGold);
        coin.raycastTarget = false;
        // The reward stands clear of the claim button and of the claimed mark's tick.
        ui::label(row, "Reward", "+" + std::to_string(r.reward),
                  anchored({1, 0.5f}, {-252, 0}, {96, 66}),
                  {.fontSize = 38, .color = kInk, .align = HAlign::Left, .bold = true});
        Button& claim =
            ui::button(row, std::string("Claim_") + r.op, "CLAIM", Ref<Component>(&panel), r.op,
                       anchored({1, 0.5f}, {-14, 0}, {200, 64}),
                       {.color = kGreen, .text = {.fontSize = 36, .color = kWhite, .bold = true}});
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
            Image& lock = ui::image(row, "Lock", anchored({1, 0.5f}, {-14, 0}, {200, 64}),
                                    Sprite::Lock, kGrey);
            lock.keepsPointer = true;
            lock.preserveAspect = true;
            panel.challengeButtonLock[lockIndex++] = &lock.object();
            lock.object().setActive(false);
            marks.lock = &lock.object();
        }
        // Claimed: a tick and the word, where the claim button was.
        SceneObject& done = ui::group(row, "Claimed", anchored({1, 0.5f}, {-14, 0}, {200, 64}));
        ui::image(done, "Tick", anchored({0, 0.5f}, {4, 0}, {52, 52}), Sprite::Check, kGreen)
            .raycastTarget = false;
        ui::label(done, "Text", "CLAIMED", anchored({1, 0.5f}, {0, 0}, {140, 60}),
                  {.fontSize = 30, .color = kGreen, .bold = true});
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
