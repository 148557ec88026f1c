// The save store's keys of both games, in one place, so that a typo in a key cannot hide.
//
// Every key is used exactly as written here. Reads that name no default read 0 (ints) or the
// empty text (strings). The runner game's keys and the archery duel's keys never share a name;
// erasing the store (the archery duel's Delete key) removes both.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <array>
#include <string>
#include <string_view>

namespace sk::keys {

// ---- Runner game: coins, score, mode and counters -------------------------------------------
inline constexpr std::string_view coinsAmount = "coinsAmount";  // coin balance
inline constexpr std::string_view totalTiles = "totalTiles";    // best score of one run
inline constexpr std::string_view dayNight = "dayNight";        // 1 day (default), 0 night
inline constexpr int dayNightDefault = 1;
inline constexpr std::string_view gamePlayed = "gamePlayed";              // scene starts counted
inline constexpr std::string_view fristgameplayed = "fristgameplayed";    // 25-games latch
inline constexpr std::string_view secondgameplayed = "secondgameplayed";  // 50-games latch
inline constexpr std::string_view lastSelectedCharacter = "lastSelectedCharacter";

// ---- Runner skins ---------------------------------------------------------------------------
// "lockPanel_" + skin index 0..8 in plain decimal: 1 = unlocked.
inline std::string lockPanel(int index) {
    return "lockPanel_" + std::to_string(index);
}
inline constexpr int skinCount = 9;
inline constexpr std::string_view ballunlockFirsttime = "ballunlockFirsttime";
inline constexpr std::string_view ballunlockSecondtime = "ballunlockSecondtime";
inline constexpr std::string_view Allballunlock = "Allballunlock";

// ---- Props: bought flags, worn flags, the all-props reward ----------------------------------
inline constexpr std::array<std::string_view, 8> propStatus = {
    "hat_status",   "glasses_status", "moustache_status", "gun_status",
    "sword_status", "hammer_status",  "guitar_status",    "redman_status"};
// The worn flags, 1 = worn; of the sword, hammer and guitar at most one is worn.
inline constexpr std::string_view hat = "hat";
inline constexpr std::string_view glasses = "glasses";
inline constexpr std::string_view moustache = "moustache";
inline constexpr std::string_view gun = "gun";
inline constexpr std::string_view sword = "sword";
inline constexpr std::string_view hammer = "hammer";
inline constexpr std::string_view guitar = "guitar";
inline constexpr std::string_view redStickman = "redStickman";  // the red figure
// The worn flags in the shop's order of props.
inline constexpr std::array<std::string_view, 8> propWorn = {
    hat, glasses, moustache, gun, sword, hammer, guitar, redStickman};
inline constexpr std::string_view unlockAllStatus = "unlockAllStatus";
inline constexpr std::string_view UnlockAllRewardTaken = "UnlockAllRewardTaken";

// ---- Milestone latches ----------------------------------------------------------------------
inline constexpr std::string_view score200 = "200Score";
inline constexpr std::string_view score500 = "500Score";
inline constexpr std::string_view score750 = "750Score";
inline constexpr std::string_view score1000 = "1000Score";
inline constexpr std::string_view coins50Unlock = "50CoinsUnlock";
inline constexpr std::string_view coins200Unlock = "200CoinsUnlock";

// ---- Challenge flags: 2 locked, 1 claimable, 0 claimed (and missing) ------------------------
inline constexpr int flagLocked = 2;
inline constexpr int flagClaimable = 1;
inline constexpr int flagClaimed = 0;
inline constexpr std::string_view WatchVideo = "WatchVideo";
inline constexpr std::string_view PlayFirstgame = "PlayFirstgame";
inline constexpr std::string_view RateUs = "RateUs";
inline constexpr std::string_view ShareFriends = "ShareFriends";
inline constexpr std::string_view UnlockNewBall = "UnlockNewBall";
inline constexpr std::string_view ScoreTwoHundred = "ScoreTwoHundred";
inline constexpr std::string_view UnlockTwoBalls = "UnlockTwoBalls";
inline constexpr std::string_view ScoreFiveHundred = "ScoreFiveHundred";
inline constexpr std::string_view Play25Games = "Play25Games";
inline constexpr std::string_view ScoreSevenFifty = "ScoreSevenFifty";
inline constexpr std::string_view Collect50Coins = "Collect50Coins";
inline constexpr std::string_view Play50Games = "Play50Games";
inline constexpr std::string_view ScoreThousand = "ScoreThousand";
inline constexpr std::string_view Collect200Coins = "Collect200Coins";
inline constexpr std::string_view UnlockAllBalls = "UnlockAllBalls";
inline constexpr std::string_view PlayGameFor5Days = "PlayGameFor5Days";

// ---- Challenge rewards paid (this app's own keys, beside the flags above) -------------------
// "challengePaid_" + the challenge's flag key (e.g. "challengePaid_PlayFirstgame"): 1 once the
// claim button of that challenge has paid its coins. The flags can return to claimable (the
// starters are written afresh at every scene start while the best score is 0), but a challenge
// whose paid key is 1 never pays again. Kept for the 14 challenges that pay through their claim
// button; "WatchVideo" (paid by the rewarded video) and "PlayGameFor5Days" (paid by the
// five-day reward, due again every five days) have none.
inline constexpr std::string_view challengePaidPrefix = "challengePaid_";
inline std::string challengePaid(std::string_view flag) {
    return std::string(challengePaidPrefix) + std::string(flag);
}

// ---- Reward time: a tick count as plain decimal text ----------------------------------------
inline constexpr std::string_view LastRewarded = "LastRewarded";

// ---- Archery duel ---------------------------------------------------------------------------
inline constexpr std::string_view level = "level";  // the level the match plays, 1..100
// "levelComplete" + level number in decimal: 1 once that level has been won.
inline std::string levelComplete(int levelNumber) {
    return "levelComplete" + std::to_string(levelNumber);
}

}  // namespace sk::keys
