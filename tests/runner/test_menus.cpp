// The runner game's menus and progression in the real scene 0: panels, sound switches, the
// prop shop and wardrobe, skins, challenges, the daily bonus and the five-day challenge.

#include <cmath>
#include <cstdio>
#include <map>

#include "common/keys.h"
#include "platform/audio.h"
#include "runner/progress/ChallengePanel.h"
#include "runner/progress/DailyReward.h"
#include "runner/progress/FiveDayChallenge.h"
#include "runner/progress/RewardTimer.h"
#include "tests/runner/runner_fixture.h"

namespace sk {
namespace {

using Panel = MenuScript::Panel;

struct MenuScene : test::RunnerScene {
    MenuScene() { h.step(2); }
    MenuScript& menu() { return *game().menu; }
    // Which of the five panels are on, in the order start, gameplay, game over, settings, shop.
    std::vector<bool> panels() {
        MenuScript& m = menu();
        return {m.startPanel->activeSelf(), m.gameplayPanel->activeSelf(),
                m.gameoverPanel->activeSelf(), m.settingsPanel->activeSelf(),
                m.shopPanel->activeSelf()};
    }
    void reload() {
        engine().scenes.load(0);
        h.step(3);
    }
    bool shown(const char* name) {
        SceneObject* o = engine().findByName(name);
        return o && o->activeInHierarchy();
    }
};

TEST(MenuPanels, EachOperationLeavesExactlyOnePanelOn) {
    MenuScene s;
    using V = std::vector<bool>;
    EXPECT_EQ(s.panels(), (V{true, false, false, false, false}));
    s.tap("SettingsButton");
    EXPECT_EQ(s.panels(), (V{false, false, false, true, false}));
    s.tap("SettingsBack");
    EXPECT_EQ(s.panels(), (V{true, false, false, false, false}));
    s.tap("ShopButton");
    EXPECT_EQ(s.panels(), (V{false, false, false, false, true}));
    EXPECT_TRUE(s.menu().shopOpen);
    s.h.step(2);
    // The figure faces the camera while the shop is open, and the follower is off.
    EXPECT_NEAR(s.menu().player->localEulerAngles().y, 180.f, 1e-3);
    EXPECT_FALSE(s.menu().cameraGb->get<CameraFollow>()->enabled);
    s.tap("ShopBack");
    s.h.step(2);
    EXPECT_EQ(s.panels(), (V{true, false, false, false, false}));
    EXPECT_NEAR(glm::dot(s.menu().player->localRotation(), quat(1, 0, 0, 0)), 1.f, 1e-5);
    EXPECT_TRUE(s.menu().cameraGb->get<CameraFollow>()->enabled);
    s.start();
    EXPECT_EQ(s.panels(), (V{false, true, false, false, false}));
    // Once dead, the game-over panel comes back every frame whatever is opened.
    s.runner().isDead = true;
    s.h.step();
    EXPECT_EQ(s.panels(), (V{false, false, true, false, false}));
    s.menu().OnclickSettingsButton();
    s.h.step();
    EXPECT_EQ(s.panels(), (V{false, false, true, false, false}));
}

TEST(MenuSound, MusicAndEffectsSwitchIndependently) {
    MenuScene s;
    MenuScript& m = s.menu();
    m.BGSound->volume = 0.8f;
    s.tap("SettingsButton");
    s.tap("MusicButton");
    EXPECT_FLOAT_EQ(m.BGSound->volume, 0.f);
    EXPECT_EQ(m.bgButton->sprite, m.bgImages[1]);
    for (auto& fx : m.allSounds) EXPECT_FLOAT_EQ(fx->volume, 1.f);
    s.tap("MusicButton");
    EXPECT_FLOAT_EQ(m.BGSound->volume, 0.5f);  // whatever it was before
    EXPECT_EQ(m.bgButton->sprite, m.bgImages[0]);
    s.tap("EffectsButton");
    for (auto& fx : m.allSounds) EXPECT_FLOAT_EQ(fx->volume, 0.f);
    EXPECT_FLOAT_EQ(m.BGSound->volume, 0.5f);
    s.tap("EffectsButton");
    for (auto& fx : m.allSounds) EXPECT_FLOAT_EQ(fx->volume, 1.f);
    s.tap("EffectsButton");
    s.reload();
    EXPECT_TRUE(s.menu().bgEffects);  // flags back on; the sources have the scene's volumes
    EXPECT_TRUE(s.menu().bgAudio);
}

TEST(MenuSound, EveryButtonClicksAndTheEffectsMuteSilencesTheClick) {
    MenuScene s;
    // The volume the mixer plays the click at, or -1 when no click sounds.
    auto click = [&] {
        for (const VoiceInfo& v : AudioSystem::of(s.engine()).voices())
            if (v.clip && v.clip->name == "sounds/click") return v.mixerVolume;
        return -1.f;
    };
    s.tap("SettingsButton");
    EXPECT_GT(click(), 0.f) << "a button press makes no click";
    s.tap("EffectsButton");  // off: its own click is already silent
    EXPECT_FLOAT_EQ(click(), 0.f);
    s.reload();  // the flags are on again, and so is the click, though its source is kept
    s.h.step();
    s.tap("SettingsButton");
    EXPECT_GT(click(), 0.f);
}

// Each action a player expects to hear has its sound: the countdown's three beats and its
// last, a hop at every bounce, a fanfare once when the run passes the best, a register at a
// purchase and coins at a payout.
TEST(MenuSound, EachActionHasItsSound) {
    MenuScene s;
    s.store().setInt(keys::totalTiles, 3);
    s.store().setInt(keys::coinsAmount, 1000);
    s.reload();
    std::map<std::string, int> starts;
    std::map<const AudioSource*, double> last;
    s.h.afterEachFrame = [&] {
        std::map<const AudioSource*, double> now;
        for (const VoiceInfo& v : AudioSystem::of(s.engine()).voices()) {
            if (!v.clip || v.mixerVolume <= 0) continue;
            now[v.source] = v.position;
            const auto was = last.find(v.source);
            if (was == last.end() || v.position < was->second) ++starts[v.clip->name];
        }
        last = std::move(now);
    };
    s.h.step(2);
    EXPECT_EQ(starts["sounds/reward"], 0) << "the stored balance is no payout";
    s.tap("ShopButton");
    s.tap("hat_Lock");
    s.h.step(2);
    EXPECT_EQ(starts["sounds/purchase"], 1);
    s.tap("ShopBack");
    s.tap("BonusButton");
    s.h.step(2);
    EXPECT_EQ(starts["sounds/reward"], 1);
    s.tap("StartButton");
    s.h.runSeconds(3.5);
    EXPECT_EQ(starts["sounds/tick"], 3);
    EXPECT_EQ(starts["sounds/go"], 1);
    BallBehavior& bb = *BallBehavior::BB;
    s.h.runSeconds(1.5);
    EXPECT_GE(starts["sounds/hop"], 1) << "the first bounce";
    EXPECT_LE(starts["sounds/hop"], 3);
    // The score passes the best of 3.
    bb.tilesCount = 3;
    s.h.step(2);
    EXPECT_EQ(starts["sounds/best"], 0) << "equal is no new best";
    bb.tilesCount = 4;
    s.h.step(2);
    bb.tilesCount = 5;
    s.h.step(2);
    EXPECT_EQ(starts["sounds/best"], 1) << "once, when the run first passes the best";
    s.h.afterEachFrame = nullptr;
}

TEST(Shop, BuyingAtThePriceAndOneShort) {
    MenuScene s;
    struct Case {
        int coins;
        bool bought;
        int left;
    };
    for (const Case& c : {Case{99, false, 99}, Case{100, true, 0}, Case{150, true, 50}}) {
        s.store().setInt("hat_status", 0);
        s.store().setInt(keys::coinsAmount, c.coins);
        s.menu().OOOOONClick_UNLOCK_Hat();
        EXPECT_EQ(s.store().getInt("hat_status"), c.bought ? 1 : 0) << c.coins;
        EXPECT_EQ(s.store().getInt(keys::coinsAmount), c.left) << c.coins;
        EXPECT_EQ(s.menu().hat_btn->activeSelf(), c.bought);
        EXPECT_EQ(s.menu().hat_Lock->activeSelf(), !c.bought);
    }
    s.h.step(3);
    EXPECT_EQ(s.game().ShopCoins->text, "50");  // the labels follow the store
}

TEST(Wardrobe, ExclusiveGroupAndFreeProps) {
    MenuScene s;
    BallBehavior& bb = s.runner();
    bb.ONClick_Hat();
    bb.ONClick_Guitar();
    bb.ONClick_Hammer();  // takes the guitar off
    EXPECT_EQ(s.store().getInt("hammer"), 1);
    EXPECT_EQ(s.store().getInt("guitar"), 0);
    EXPECT_EQ(s.store().getInt("sword"), 0);
    EXPECT_TRUE(bb.props[0]->activeSelf());
    EXPECT_FALSE(bb.props[1]->activeSelf());
    EXPECT_TRUE(bb.props[6]->activeSelf());  // the hat is unaffected
    EXPECT_EQ(s.store().getInt("hat"), 1);
    bb.ONClick_Hammer();  // off again: nothing of the group worn
    EXPECT_EQ(s.store().getInt("hammer"), 0);
    EXPECT_FALSE(bb.props[0]->activeSelf());
    bb.ONClick_RedStickman();
    EXPECT_EQ(bb.stickman->get<MeshRenderer>()->material, bb.red);
    bb.ONClick_RedStickman();
    EXPECT_EQ(bb.stickman->get<MeshRenderer>()->material, bb.black);
}

TEST(Wardrobe, WornFlagTwoShowsNothingButCountsAsWorn) {
    MenuScene s;
    s.store().setInt("glasses", 2);
    s.reload();
    EXPECT_FALSE(s.runner().props[2]->activeSelf());
    s.runner().ONClick_Glasses();
    EXPECT_EQ(s.store().getInt("glasses"), 0);
}

TEST(Shop, TheEighthPurchaseShowsTheRewardWhichPaysOnce) {
    MenuScene s;
    s.store().setInt(keys::coinsAmount, 100000);
    MenuScript& m = s.menu();
    void (MenuScript::*buys[8])() = {
        &MenuScript::OOOOONClick_UNLOCK_Hat,       &MenuScript::OOOOONClick_UNLOCK_Glasses,
        &MenuScript::OOOOONClick_UNLOCK_Moustache, &MenuScript::OOOOONClick_UNLOCK_Gun,
        &MenuScript::OOOOONClick_UNLOCK_Sword,     &MenuScript::OOOOONClick_UNLOCK_Hammer,
        &MenuScript::OOOOONClick_UNLOCK_Guitar,    &MenuScript::OOOOONClick_UNLOCK_Redman};
    for (int i = 0; i < 7; ++i) (m.*buys[i])();
    EXPECT_EQ(s.store().getInt(keys::unlockAllStatus), 0);
    EXPECT_FALSE(m.scorebtnUnlockAll->activeSelf());
    (m.*buys[7])();
    EXPECT_EQ(s.store().getInt(keys::unlockAllStatus), 1);
    EXPECT_FALSE(m.lockImageUnlockAll->activeSelf());
    EXPECT_TRUE(m.scorebtnUnlockAll->activeSelf());
    EXPECT_TRUE(s.engine().log.contains(std::string(48, ' ') + "ZODEROD G2"));
    const int before = s.store().getInt(keys::coinsAmount);
    s.tap("ShopButton");
    s.tap("ClaimAllProps");
    s.errors.expect("no visible, interactable button \"ClaimAllProps\"");
    s.tap("ClaimAllProps");  // the button hid itself: the second tap finds nothing
    EXPECT_EQ(s.store().getInt(keys::coinsAmount), before + 2000);
    EXPECT_EQ(s.store().getInt(keys::UnlockAllRewardTaken), 1);
    s.reload();
    EXPECT_FALSE(s.menu().scorebtnUnlockAll->activeSelf());
}

TEST(Skins, UnlockCountersAndTheSeventhUnlock) {
    MenuScene s;
    SaveStore& st = s.store();
    st.setInt(keys::coinsAmount, 199);
    s.menu().OnclickLockTextures(3);
    EXPECT_EQ(st.getInt(keys::lockPanel(3)), 0);
    EXPECT_EQ(st.getInt(keys::coinsAmount), 199);
    st.setInt(keys::coinsAmount, 200 * 9);
    s.menu().OnclickLockTextures(0);
    EXPECT_EQ(st.getInt(keys::coinsAmount), 200 * 8);
    EXPECT_EQ(GameManager::Coins, 200 * 8);
    EXPECT_FALSE(s.menu().lockPanel[0]->activeSelf());
    EXPECT_EQ(st.getInt(keys::UnlockNewBall), 1);
    EXPECT_EQ(st.getInt(keys::UnlockTwoBalls), 2);  // first-run value: not raised yet
    s.menu().OnclickLockTextures(1);
    EXPECT_EQ(st.getInt(keys::UnlockTwoBalls), 1);
    for (int i = 2; i < 7; ++i) s.menu().OnclickLockTextures(i);
    EXPECT_EQ(st.getInt(keys::Allballunlock), 7);
    EXPECT_EQ(st.getInt(keys::UnlockAllBalls), 1);
    st.setInt(keys::UnlockAllBalls, 0);
    s.menu().OnclickLockTextures(7);
    s.menu().OnclickLockTextures(8);
    EXPECT_EQ(st.getInt(keys::Allballunlock), 7);
    EXPECT_EQ(st.getInt(keys::UnlockAllBalls), 0);
    EXPECT_EQ(st.getInt(keys::coinsAmount), 0);
    s.reload();  // the unlocked skins' locks stay hidden
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(s.menu().lockPanel[size_t(i)]->activeSelf()) << i;
}

TEST(Challenges, RowsFollowTheirFlags) {
    MenuScene s;
    ChallengePanel& p = *ChallengePanel::_instance;
    // Fresh store: starters claimable, lockable rows locked, the five-day row claimable.
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(p.challengeButtonCoins[i]->activeSelf()) << i;
    for (size_t b = 4; b <= 13; ++b) EXPECT_FALSE(p.challengeButtonCoins[b]->activeSelf()) << b;
    for (size_t l = 0; l <= 9; ++l) EXPECT_TRUE(p.challengeButtonLock[l]->activeSelf()) << l;
    EXPECT_TRUE(p.challengeButtonCoins[15]->activeSelf());
    EXPECT_FALSE(p.challengeButtonLock[11]->activeSelf());
    struct Case {
        int flag;
        bool lock, button;
    };
    for (const Case& c : {Case{1, false, true}, Case{0, false, false}, Case{2, true, false},
                          Case{7, true, false}}) {
        s.store().setInt(keys::ScoreSevenFifty, c.flag);
        s.h.step(2);
        EXPECT_EQ(p.challengeButtonLock[5]->activeSelf(), c.lock) << c.flag;
        EXPECT_EQ(p.challengeButtonCoins[9]->activeSelf(), c.button) << c.flag;
        EXPECT_FALSE(p.challengeButtonCoins[10]->activeSelf());  // Collect50Coins is still locked
    }
}

// Writes a flag when its object is first switched on, as a hook run by the panel's switch may.
struct WritesFlagWhenSwitchedOn : ComponentOf<WritesFlagWhenSwitchedOn> {
    SK_COMPONENT(WritesFlagWhenSwitchedOn)
    std::string_view flag;
    int value = 0;
    void created() override { engine().store().setInt(flag, value); }
};

// The panel keeps the flags it read while the store does not change; its switching must still
// run every step, and a flag written by a hook that a switch ran must be read again at once.
TEST(Challenges, RowsAreSwitchedEveryStepAndFlagsWrittenByHooksAreReadAgain) {
    MenuScene s;
    ChallengePanel& p = *ChallengePanel::_instance;
    s.store().setInt(keys::totalTiles, 5);  // no first-run rewrite from here on
    s.tap("ChallengesButton");              // the rows in view, so that their hooks run
    // Switched by someone else while the store stays: switched back at the next step.
    p.challengeButtonLock[5]->setActive(false);
    p.challengeButtonCoins[9]->setActive(true);
    s.h.step(2);
    EXPECT_TRUE(p.challengeButtonLock[5]->activeSelf());
    EXPECT_FALSE(p.challengeButtonCoins[9]->activeSelf());

    // Claimable: switching the claim button on runs a hook that claims it; the same step must
    // see the claim and switch the button off again.
    auto& hook = p.challengeButtonCoins[9]->add<WritesFlagWhenSwitchedOn>();
    hook.flag = keys::ScoreSevenFifty;
    s.store().setInt(keys::ScoreSevenFifty, 1);
    s.h.step(2);
    EXPECT_EQ(s.store().getInt(keys::ScoreSevenFifty), 0);
    EXPECT_FALSE(p.challengeButtonLock[5]->activeSelf());
    EXPECT_FALSE(p.challengeButtonCoins[9]->activeSelf());
}

TEST(Challenges, ClaimPaysOnceAndTheFirstRunRewritesWhileTheBestIsZero) {
    MenuScene s;
    s.tap("ChallengesButton");
    const int coins = s.store().getInt(keys::coinsAmount);
    s.tap("Claim_PlayFirstgame");
    s.errors.expect("no visible, interactable button \"Claim_PlayFirstgame\"");
    s.tap("Claim_PlayFirstgame");  // claimed: the button is gone
    EXPECT_EQ(s.store().getInt(keys::PlayFirstgame), 0);
    EXPECT_EQ(s.store().getInt(keys::coinsAmount), coins + 100);
    s.reload();  // best score still 0: the starter comes back
    EXPECT_EQ(s.store().getInt(keys::PlayFirstgame), 1);
    s.store().setInt(keys::totalTiles, 3);
    s.store().setInt(keys::PlayFirstgame, 0);
    s.reload();
    EXPECT_EQ(s.store().getInt(keys::PlayFirstgame), 0);
}

// Claims the three starters that pay through their claim buttons, on the challenges screen.
void claimStarters(MenuScene& s) {
    s.tap("ChallengesButton");
    for (const char* claim : {"Claim_PlayFirstgame", "Claim_RateUs", "Claim_ShareFriends"})
        s.tap(claim);
    s.tap("ChallengesClose");
}

// Starts a run and steers the runner away from the first platform, so that it falls there.
void dieOnTheFirstPlatform(MenuScene& s) {
    s.start();
    float firstX = 0;
    SceneObject& track = *s.runner().environment;
    for (size_t i = 0; i < track.childCount(); ++i)
        if (std::fabs(track.child(i)->position().z - 6) < 0.5f)
            firstX = track.child(i)->position().x;
    s.h.press({540, 1300});
    s.h.drag({firstX > 0 ? 0.f : 1080.f, 1300});
    ASSERT_TRUE(s.h.runUntil([&] { return s.runner().isDead; }, 5));
    EXPECT_EQ(s.runner().tilesCount, 0);
    s.h.release({540, 1300});
    s.h.runSeconds(1.5);
}

// While the best score stays 0 the starters become claimable again at every start, but each
// pays its 100 coins once: three rounds of claiming them, falling and restarting pay 300.
TEST(Challenges, StartersPayOnceOverClaimFallRestartCycles) {
    MenuScene s;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(s.store().getInt(keys::PlayFirstgame), 1);
        claimStarters(s);
        EXPECT_EQ(s.store().getInt(keys::PlayFirstgame), 0);
        EXPECT_EQ(s.store().getInt(keys::coinsAmount), 300);
        dieOnTheFirstPlatform(s);
        s.tap("RestartButton");
        s.h.step(3);
    }
    EXPECT_EQ(s.store().getInt(keys::totalTiles), 0);
    for (auto flag : {keys::PlayFirstgame, keys::RateUs, keys::ShareFriends})
        EXPECT_EQ(s.store().getInt(keys::challengePaid(flag)), 1) << flag;
    EXPECT_FALSE(s.store().hasKey(keys::challengePaid(keys::WatchVideo)));
}

// Every challenge that pays through its claim button pays once, whatever its flag says later;
// the ones paid elsewhere (the video, the five-day reward) are not touched by the record.
TEST(Challenges, EveryClaimPaysOnceWhateverTheFlagSays) {
    MenuScene s;
    s.store().setInt(keys::totalTiles, 5);  // no first-run rewrite from here on
    ChallengePanel& panel = *ChallengePanel::_instance;
    const char* claims[] = {"PlayFirstgame",    "RateUs",          "ShareFriends",
                            "UnlockNewBall",    "ScoreTwoHundred", "UnlockTwoBalls",
                            "ScoreFiveHundred", "Play25Games",     "ScoreSevenFifty",
                            "Collect50Coins",   "Play50Games",     "ScoreThousand",
                            "Collect200Coins",  "UnlockAllBalls"};
    s.tap("ChallengesButton");
    for (const char* c : claims) {
        SCOPED_TRACE(c);
        for (int time = 0; time < 2; ++time) {
            s.store().setInt(c, 1);  // claimable again, as a rewrite or a stale save would make it
            s.h.step(2);
            const int coins = s.store().getInt(keys::coinsAmount);
            s.tap(std::string("Claim_") + c);
            EXPECT_EQ(s.store().getInt(c), 0);
            EXPECT_EQ(s.store().getInt(keys::coinsAmount), coins + (time == 0 ? 100 : 0));
        }
    }
    EXPECT_FALSE(panel.PayOnce(keys::PlayFirstgame));
}

TEST(RewardTimers, CountdownLabelText) {
    struct Case {
        float secondsLeft;
        const char* text;
    };
    const Case cases[] = {
        {86399.7f, "24h 00m 00s"}, {86399.4f, "24h 00m 00s"}, {86399.f, "23h 59m 59s"},
        {86400.f, "24h 00m 00s"},  {3725.4f, "01h 02m 06s"},  {360000.f, "100h 00m 00s"},
        {59.5f, "00h 01m 00s"},    {59.f, "00h 00m 59s"},     {0.2f, "00h 00m 01s"},
        {0.f, "00h 00m 00s"},      {-3.f, "00h 00m 00s"}};
    for (const Case& c : cases) EXPECT_EQ(countdownText(c.secondsLeft), c.text) << c.secondsLeft;
    EXPECT_EQ(parseTicks("630822816000000000"), 630822816000000000ull);
    for (const char* bad : {"", "abc", "12a", "-5", "+5", "99999999999999999999999"})
        EXPECT_EQ(parseTicks(bad), 0u) << bad;
}

// A day's wait, sampled every quarter second from a claim made at a fraction of a second: the
// label counts every whole second from 24h 00m 00s down to 00h 00m 00s once, never shows a 60,
// and reads 0 only at the moment the bonus becomes due.
TEST(RewardTimers, CountdownOverADayReachesZeroWhenDue) {
    RewardTimerState t;
    t.secondsToWait = 86400;
    t.lastRewarded = 630822816000000000ull + kTicksPerSecond * 37 / 100;
    int previous = 86401, seen = 0;
    bool dueSeen = false;
    for (uint64_t q = 0; q <= 86401 * 4; ++q) {
        const uint64_t now = t.lastRewarded + q * kTicksPerSecond / 4;
        if (t.CanGetReward(now)) {
            dueSeen = true;
            EXPECT_EQ(previous, 0) << "due while the label still read " << previous << " s";
            break;
        }
        const std::string text = countdownText(t.secondsLeft);
        int h = -1, m = -1, sec = -1;
        ASSERT_EQ(std::sscanf(text.c_str(), "%dh %dm %ds", &h, &m, &sec), 3) << text;
        ASSERT_LT(m, 60) << text;
        ASSERT_LT(sec, 60) << text;
        const int total = h * 3600 + m * 60 + sec;
        ASSERT_LE(total, previous) << text;
        ASSERT_GE(total, previous - 1) << text << " skipped a second";
        if (total == 0) {
            EXPECT_LE(t.secondsLeft, 0.f) << "0 shown before the wait ended";
        }
        if (total != previous) ++seen;
        previous = total;
    }
    EXPECT_TRUE(dueSeen);
    EXPECT_EQ(seen, 86401);
}

TEST(RewardTimers, DailyClaimPaysFiftyOnceAndTheWaitFollows) {
    MenuScene s;
    const uint64_t now = ticksFromCivil(2026, 12, 23, 12, 0, 0);
    s.engine().app.setFixedTicks(now);
    s.reload();
    DailyReward& daily = *s.engine().findByName("GameManager")->get<DailyReward>();
    EXPECT_TRUE(daily.rewardButton->interactable);
    EXPECT_EQ(daily.displayText->text, "Bonus Available!");
    const int coins = s.store().getInt(keys::coinsAmount);
    s.tap("BonusButton");
    s.tap("BonusButton");
    daily.GetReward();  // a second claim before the wait is over adds nothing
    EXPECT_EQ(s.store().getInt(keys::coinsAmount), coins + 50);
    EXPECT_EQ(s.store().getString(keys::LastRewarded), std::to_string(now));
    EXPECT_TRUE(s.engine().log.contains("We got our 'Daily' Reward!"));
    s.h.step(2);
    EXPECT_FALSE(daily.rewardButton->interactable);
    EXPECT_EQ(daily.displayText->text, "24h 00m 00s");
    // Exactly the wait later the reward is not yet due; a moment after, it is.
    s.engine().app.setFixedTicks(now + 86400ull * kTicksPerSecond);
    s.h.step(2);
    EXPECT_FALSE(daily.rewardButton->interactable);
    s.engine().app.setFixedTicks(now + 86400ull * kTicksPerSecond + kTicksPerSecond / 100);
    s.h.step(2);
    EXPECT_TRUE(daily.rewardButton->interactable);
}

TEST(RewardTimers, FiveDayFlagReturnsToOneUntilItsRewardIsClaimed) {
    MenuScene s;
    s.h.step(2);
    EXPECT_EQ(s.store().getInt(keys::PlayGameFor5Days), 1);  // no reward time stored: due at once
    s.store().setInt(keys::PlayGameFor5Days, 0);
    s.h.step(2);
    EXPECT_EQ(s.store().getInt(keys::PlayGameFor5Days), 1);
    s.tap("ChallengesButton");
    const int coins = s.store().getInt(keys::coinsAmount);
    s.tap("Claim_PlayGameFor5Days");  // the claim and the five-day reward together
    s.h.step(2);
    EXPECT_EQ(s.store().getInt(keys::PlayGameFor5Days), 0);
    EXPECT_EQ(s.store().getInt(keys::coinsAmount), coins + 50);
    // A malformed stored time counts as 0: due again at the next start.
    s.store().setString(keys::LastRewarded, "abc");
    s.reload();
    EXPECT_EQ(s.store().getInt(keys::PlayGameFor5Days), 1);
}

TEST(GameManagerScene, FreshStoreDayColoursAndTheGamesCounters) {
    MenuScene s;
    EXPECT_EQ(s.game().HomeScreenCoins->text, "0");
    EXPECT_EQ(s.game().bestTilesCount->text, "Best = 0");
    EXPECT_EQ(s.store().getInt(keys::gamePlayed), 1);
    EXPECT_EQ(s.game().myMainCamera->background, s.game().dayColor);
    s.tap("DayNightButton");
    EXPECT_EQ(s.game().myMainCamera->background, s.game().nightColor);
    EXPECT_EQ(s.store().getInt(keys::dayNight), 0);
    s.store().setInt(keys::totalTiles, 1);  // past the first-run rewrite of the challenges
    s.store().setInt(keys::gamePlayed, 24);
    s.reload();
    EXPECT_EQ(s.game().myMainCamera->background, s.game().nightColor);
    EXPECT_EQ(s.store().getInt(keys::Play25Games), 1);
    s.store().setInt(keys::Play25Games, 0);
    s.reload();
    EXPECT_EQ(s.store().getInt(keys::Play25Games), 0);  // latched: raised once
    s.store().setInt(keys::dayNight, 7);  // neither colour is applied, and the toggle keeps it
    s.reload();
    EXPECT_EQ(s.game().myMainCamera->background, Camera().background);
    s.game().DayNightToggleButton();
    EXPECT_EQ(s.store().getInt(keys::dayNight), 7);
    s.game().GIVE100COINS();
    s.h.step(2);
    EXPECT_EQ(s.game().HomeScreenCoins->text, "100");
}

// Within one scene, every physics step follows the store as it is then: a write of any value the
// manager shows or checks reaches it at the next step, and a label changed behind its back is put
// right even while the store stays the same.
TEST(GameManagerScene, EachStepFollowsTheStoreAsItIsThen) {
    MenuScene s;
    GameManager& g = s.game();
    s.store().setInt(keys::totalTiles, 1);  // past the first-run rewrite of the challenges
    s.h.step(3);
    g.ShopCoins->text = "stale";
    g.bestLastTilesCount->text = "stale";
    s.h.step(3);
    EXPECT_EQ(g.ShopCoins->text, "0");
    EXPECT_EQ(g.bestLastTilesCount->text, "Best = 1");

    s.store().setInt(keys::coinsAmount, 42);
    s.h.step(3);
    for (Ref<Label>* l : {&g.GameplayCoins, &g.HomeScreenCoins, &g.GameOverCoins, &g.ShopCoins})
        EXPECT_EQ((*l)->text, "42");
    s.store().setInt(keys::totalTiles, 7);
    s.h.step(3);
    EXPECT_EQ(g.bestTilesCount->text, "Best = 7");
    EXPECT_EQ(g.bestLastTilesCount->text, "Best = 7");

    struct Case {
        int played;
        std::string_view latch, flag;
    };
    for (const Case& c : {Case{25, keys::fristgameplayed, keys::Play25Games},
                          Case{50, keys::secondgameplayed, keys::Play50Games}}) {
        SCOPED_TRACE(c.played);
        s.store().setInt(keys::gamePlayed, c.played);
        s.h.step(3);
        EXPECT_EQ(s.store().getInt(c.latch), 1);
        EXPECT_EQ(s.store().getInt(c.flag), 1);
        s.store().setInt(c.flag, 0);  // claimed: the latch keeps it from being raised again
        s.h.step(3);
        EXPECT_EQ(s.store().getInt(c.flag), 0);
    }
}

// The whole path a player takes: open the shop, buy a prop, wear it, restart, and see it worn.
TEST(MenusEndToEnd, BuyWearRestartSeeItWorn) {
    MenuScene s;
    s.store().setInt(keys::coinsAmount, 250);
    s.reload();
    std::string err;
    ASSERT_TRUE(s.h.script.parse(
        "0 tap ShopButton\n0.2 tap hat_Lock\n0.4 tap hat_btn\n0.6 tap ShopBack\n", err))
        << err;
    s.h.runSeconds(1);
    EXPECT_EQ(s.store().getInt(keys::coinsAmount), 150);
    EXPECT_EQ(s.store().getInt("hat"), 1);
    EXPECT_TRUE(s.runner().props[6]->activeSelf());
    s.start();
    s.runner().isDead = true;
    s.h.step(2);
    s.tap("RestartButton");
    s.h.step(2);
    EXPECT_TRUE(s.runner().props[6]->activeSelf());
    EXPECT_FALSE(s.runner().props[2]->activeSelf());
}

}  // namespace
}  // namespace sk
