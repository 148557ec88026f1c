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

#include "common/keys.h"
#include "content/runner/runner_content.h"
#include "content/runner/runner_screens.h"
#include "runner/progress/ChallengePanel.h"
#include "runner/progress/DailyReward.h"
#include "runner/progress/FiveDayChallenge.h"
#include "runner/progress/GameManager.h"

namespace sk {

// Drives the row of the all-skins challenge, which the panel leaves alone: the claim button
// while its flag is 1; the lock marker until seven skins are unlocked (its flag is never given
// a first value, so 0 means "not yet" before the seventh unlock and "claimed" after it).
class UnlockAllBallsRow : public ComponentOf<UnlockAllBallsRow> {
public:
    SK_COMPONENT(UnlockAllBallsRow)
    Ref<SceneObject> lock, claim;
    void physicsStep() override {
        SaveStore& store = engine().store();
        const int flag = store.getInt(keys::UnlockAllBalls, 0);
        if (claim) claim->setActive(flag == 1);
        if (lock) lock->setActive(flag != 1 && store.getInt(keys::Allballunlock, 0) < 7);
    }
};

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
    {"Watch a video", "WatchVideo", 50},        {"Play your first game", "PlayFirstgame", 100},
    {"Rate us", "RateUs", 100},                 {"Share with friends", "ShareFriends", 100},
    {"Unlock a new skin", "UnlockNewBall", 100}, {"Score 200", "ScoreTwoHundred", 100},
    {"Unlock two skins", "UnlockTwoBalls", 100}, {"Score 500", "ScoreFiveHundred", 100},
    {"Play 25 games", "Play25Games", 100},      {"Score 750", "ScoreSevenFifty", 100},
    {"Collect 50 coins in a run", "Collect50Coins", 100}, {"Play 50 games", "Play50Games", 100},
    {"Score 1000", "ScoreThousand", 100},       {"Collect 200 coins in a run", "Collect200Coins", 100},
    {"Unlock seven skins", "UnlockAllBalls", 100}, {"Play 5 days", "PlayGameFor5Days", 50},
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

SceneObject& buildChallenges(Engine& e, SceneObject& canvas, GameManager& gm, ChallengePanel& panel,
                             FiveDayChallenge& fiveDay, Component* extras) {
    SceneObject& screen = ui::panel(canvas, "ChallengesPanel", ui::fill(), {0.05f, 0.05f, 0.12f, 0.6f});
    SceneObject& card = ui::panel(screen, "Card", ui::fill(40), kCard, Sprite::Rounded);
    ui::label(card, "Title", "CHALLENGES", anchored({0.5f, 1}, {0, -40}, {900, 120}),
              {.fontSize = 90, .color = kInk, .bold = true});
    ui::iconButton(card, "ChallengesClose", Sprite::Cross, Ref<Component>(&gm), "challengeToggleButton",
                   anchored({1, 1}, {-30, -40}, {110, 110}), {.sprite = Sprite::Circle, .color = kAccent});

    panel.challengeButtonLock.resize(12);
    panel.challengeButtonCoins.resize(16);
    auto& allBallsRow = screen.add<UnlockAllBallsRow>();
    size_t lockIndex = 0;
    for (int i = 0; i < 16; ++i) {
        const Row& r = kRows[i];
        const float y = -180.f - float(i) * 104.f;
        SceneObject& row = ui::panel(card, std::string("Challenge_") + r.op,
                                     anchored({0.5f, 1}, {0, y}, {940, 94}), {0.92f, 0.9f, 0.88f, 1},
                                     Sprite::Rounded);
        ui::label(row, "Text", r.text, anchored({0, 0.5f}, {30, 0}, {560, 80}),
                  {.fontSize = 40, .color = kInk, .align = HAlign::Left});
        ui::image(row, "CoinIcon", anchored({1, 0.5f}, {-330, 0}, {56, 56}), Sprite::Coin, kGold)
            .raycastTarget = false;
        ui::label(row, "Reward", "+" + std::to_string(r.reward), anchored({1, 0.5f}, {-235, 0}, {100, 70}),
                  {.fontSize = 40, .color = kInk, .align = HAlign::Left, .bold = true});
        Button& claim = ui::button(row, std::string("Claim_") + r.op, "CLAIM", Ref<Component>(&panel), r.op,
                                   anchored({1, 0.5f}, {-15, 0}, {200, 78}),
                                   {.color = kGreen, .text = {.fontSize = 38, .color = kWhite, .bold = true}});
        const std::string op = r.op;
        if (op == "PlayGameFor5Days") {
            claim.onClick.bind(Ref<Component>(&fiveDay), "GetReward");
        } else if (op != "WatchVideo") {
            claim.onClick.bind(Ref<Component>(&panel), "Pay_" + op);
        }
        if (extras && op == "RateUs") claim.onClick.bind(Ref<Component>(extras), "rateUs");
        if (extras && op == "ShareFriends") claim.onClick.bind(Ref<Component>(extras), "Share");
        SceneObject* claimObject = &claim.object();
        if (op != "WatchVideo") claim.onClick.call([claimObject] { claimObject->setActive(false); });
        panel.challengeButtonCoins[size_t(i)] = claimObject;
        if (i >= 4) {
            Image& lock = ui::image(row, "Lock", anchored({1, 0.5f}, {-15, 0}, {200, 78}), Sprite::Lock, kGrey);
            lock.keepsPointer = true;
            panel.challengeButtonLock[lockIndex++] = &lock.object();
            lock.object().setActive(false);
        }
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
    Button& b = ui::iconButton(start, "BonusButton", Sprite::Gift, Ref<Component>(&daily), "GetReward",
                               anchored({0, 1}, {50, -60}, {170, 170}), {.sprite = Sprite::Circle, .color = kGreen});
    Label& text = ui::label(b.object(), "Countdown", "Bonus Available!", anchored({0, 0}, {-20, -75}, {420, 70}),
                            {.fontSize = 40, .color = kWhite, .align = HAlign::Left, .bold = true});
    daily.rewardButton = &b;
    daily.displayText = &text;
    gm.bonusButton = &b.object();
    return b.object();
}

}  // namespace runner_content
}  // namespace sk
