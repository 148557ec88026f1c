// ChallengePanel: first values, the rows' display, the claims.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/ChallengePanel.h"

#include <iterator>  // size
#include <string>

#include "common/keys.h"
#include "runner/progress/GameManager.h"
#include "runner/services/AdManager.h"

namespace sk {

// Turns the challenge flags held in the store into what the rows show, and turns button presses
// back into flags and coins. firstRun seeds the flags, physicsStep copies them onto the lock
// markers and claim buttons, and the claim operations write them back as claimed. Payment is a
// separate path: PayOnce keeps its own record in the store and hands the coins over through
// GameManager. Both lists of objects are addressed by fixed indices from the tables below, so the
// scene's order has to match them.
ChallengePanel* ChallengePanel::_instance = nullptr;

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The lockable rows: claim button entry, flag, lock marker entry (UnlockAllBalls, button 14 and
// lock 10, is not driven by the panel).
struct LockableRow {
    // An index into challengeButtonCoins, while lock is an index into challengeButtonLock; the two
    // differ because the starters take buttons 0 to 3 without having lock markers.
    size_t button;
    std::string_view flag;
    size_t lock;
};
// A row's place here plus 4 is its index in flags_, which is not the button's index: the last
// entry is place 10, so it reads flags_[14] but drives button 15 and lock 11.
constexpr LockableRow kLockable[] = {
    {4, keys::UnlockNewBall, 0},    {5, keys::ScoreTwoHundred, 1},    {6, keys::UnlockTwoBalls, 2},
    {7, keys::ScoreFiveHundred, 3}, {8, keys::Play25Games, 4},        {9, keys::ScoreSevenFifty, 5},
    {10, keys::Collect50Coins, 6},  {11, keys::Play50Games, 7},       {12, keys::ScoreThousand, 8},
    {13, keys::Collect200Coins, 9}, {15, keys::PlayGameFor5Days, 11},
};
// For these four the place serves as both flag index and button index.
constexpr std::string_view kStarters[4] = {keys::WatchVideo, keys::PlayFirstgame, keys::RateUs,
                                           keys::ShareFriends};
// The challenges whose claim buttons pay 100 coins.
constexpr std::string_view kPaidByClaim[] = {
    keys::PlayFirstgame,   keys::RateUs,         keys::ShareFriends,     keys::UnlockNewBall,
    keys::ScoreTwoHundred, keys::UnlockTwoBalls, keys::ScoreFiveHundred, keys::Play25Games,
    keys::ScoreSevenFifty, keys::Collect50Coins, keys::Play50Games,      keys::ScoreThousand,
    keys::Collect200Coins, keys::UnlockAllBalls,
};

// Switches entry i on or off; true when that changed it (and so may have run hooks).
bool setActive(std::vector<Ref<SceneObject>>& list, size_t i, bool on) {
    // A list that is too short or a handle with no target gives null, so an incomplete scene
    // leaves that row alone.
    SceneObject* o = i < list.size() ? list[i].get() : nullptr;
    if (!o || o->activeSelf() == on) return false;
    o->setActive(on);
    return true;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void ChallengePanel::declareOperations() {
    addOperation("WatchVideo", [this] { WatchVideo(); });
    addOperation("PlayFirstgame", [this] { PlayFirstgame(); });
    addOperation("RateUs", [this] { RateUs(); });
    addOperation("ShareFriends", [this] { ShareFriends(); });
    addOperation("UnlockNewBall", [this] { UnlockNewBall(); });
    addOperation("ScoreTwoHundred", [this] { ScoreTwoHundred(); });
    addOperation("UnlockTwoBalls", [this] { UnlockTwoBalls(); });
    addOperation("ScoreFiveHundred", [this] { ScoreFiveHundred(); });
    addOperation("Play25Games", [this] { Play25Games(); });
    addOperation("ScoreSevenFifty", [this] { ScoreSevenFifty(); });
    addOperation("Collect50Coins", [this] { Collect50Coins(); });
    addOperation("Play50Games", [this] { Play50Games(); });
    addOperation("ScoreThousand", [this] { ScoreThousand(); });
    addOperation("Collect200Coins", [this] { Collect200Coins(); });
    addOperation("UnlockAllBalls", [this] { UnlockAllBalls(); });
    addOperation("PlayGameFor5Days", [this] { PlayGameFor5Days(); });
    // PlayGameFor5Days and WatchVideo are not in this list and so get no Pay_ operation. The
    // lambda keeps a copy of the view, which stays valid because the keys are constants.
    for (std::string_view flag : kPaidByClaim)
        addOperation("Pay_" + std::string(flag), [this, flag] { PayOnce(flag); });
}

void ChallengePanel::firstRun() {
    SaveStore& store = engine().store();
    // A best score that was never saved counts as 0 too. Any other score leaves all flags as the
    // player left them.
    if (store.getInt(keys::totalTiles, 0) != 0) return;
    for (std::string_view k : kStarters) store.setInt(k, keys::flagClaimable);
    // Neither table holds UnlockAllBalls, so its flag is not seeded, and the payment records are
    // not touched either.
    for (const LockableRow& r : kLockable) store.setInt(r.flag, keys::flagLocked);
}

// A key missing from the store reads as 0, which the rows show as claimed.
void ChallengePanel::readFlags(const SaveStore& store) {
    // A row added to kLockable without raising kFlagCount stops the build here instead of writing
    // past flags_.
    static_assert(4 + std::size(kLockable) == kFlagCount);
    for (size_t i = 0; i < 4; ++i) flags_[i] = store.getInt(kStarters[i], 0);
    for (size_t i = 0; i < std::size(kLockable); ++i)
        flags_[4 + i] = store.getInt(kLockable[i].flag, 0);
    flagsVersion_ = store.version();
}

bool ChallengePanel::sameHandles() const {
    // Equal totals keep the walk through settledHandles_ below within its bounds.
    if (settledHandles_.size() != challengeButtonLock.size() + challengeButtonCoins.size())
        return false;
    const auto* kept = settledHandles_.data();
    auto same = [&](const std::vector<Ref<SceneObject>>& list) {
        for (const Ref<SceneObject>& r : list) {
            // The life token is compared as well, since a new object may occupy the address of a
            // destroyed one.
            if (kept->first != r.raw() || kept->second != r.token().get()) return false;
            ++kept;
        }
        return true;
    };
    return same(challengeButtonLock) && same(challengeButtonCoins);
}

// The order, locks before claim buttons, must stay the same as in sameHandles, which compares
// entry by entry. The pointers are kept for comparison and are not followed.
void ChallengePanel::keepHandles() {
    settledHandles_.clear();
    for (const auto* list : {&challengeButtonLock, &challengeButtonCoins})
        for (const Ref<SceneObject>& r : *list)
            settledHandles_.emplace_back(r.raw(), r.token().get());
}

void ChallengePanel::physicsStep() {
    // Each flag is read once, and again only after switching an object, whose hooks may have
    // changed it. The reads come from the copies kept while the store's version stays.
    const SaveStore& store = engine().store();
    if (settled_.holds(store) && sameHandles()) return;
    settled_.begin(store);
    bool anySwitched = false;  // by this step
    // Hides the helper of the same name in order to note every switch, hence the qualified call
    // inside.
    auto setActive = [&](std::vector<Ref<SceneObject>>& list, size_t i, bool on) {
        const bool did = sk::setActive(list, i, on);
        anySwitched = anySwitched || did;
        return did;
    };
    // Takes an index in flags_ order, not a button index.
    auto flag = [&](size_t row) {
        if (flagsVersion_ != store.version()) readFlags(store);
        return flags_[row];
    };
    for (size_t i = 0; i < 4; ++i) {
        int f = flag(i);
        // If a hook claims the challenge while its button comes on, the second read gives 0 and
        // the next line switches the button off in the same step.
        if (f == 1 && setActive(challengeButtonCoins, i, true)) f = flag(i);
        if (f == 0) setActive(challengeButtonCoins, i, false);
    }
    for (size_t i = 0; i < std::size(kLockable); ++i) {
        const LockableRow& r = kLockable[i];
        int f = flag(4 + i);
        // The cases run in the order 2, 1, 0, so a flag lowered by a hook is followed down within
        // this step; one that is raised waits for a later step.
        if (f == 2) {
            const bool switched = setActive(challengeButtonLock, r.lock, true);
            // The call stands left of || so that it runs even when the lock was switched; the
            // other way round, the button could stay on beside its lock.
            if (setActive(challengeButtonCoins, r.button, false) || switched) f = flag(4 + i);
        }
        if (f == 1) {
            const bool switched = setActive(challengeButtonLock, r.lock, false);
            if (setActive(challengeButtonCoins, r.button, true) || switched) f = flag(4 + i);
        }
        if (f == 0) {
            setActive(challengeButtonLock, r.lock, false);
            setActive(challengeButtonCoins, r.button, false);
        }
    }
    settled_.end(store, anySwitched);
    // Handles are kept just for a settled step; otherwise the old ones do no harm, as holds is
    // tested before sameHandles.
    if (settled_.holds(store)) keepHandles();
}

bool ChallengePanel::PayOnce(std::string_view flag) {
    SaveStore& store = engine().store();
    const std::string paid = keys::challengePaid(flag);
    // Testing for the manager before the record is written means a call without one leaves the
    // reward unpaid and still payable later.
    if (store.getInt(paid, 0) == 1 || !GameManager::_instance) return false;
    // The record first: whatever ends the app after this line, the reward cannot be paid twice.
    store.setInt(paid, 1);
    GameManager::_instance->GIVE100COINS();
    return true;
}

// Changes just the flag: the button goes off when physicsStep next reads it, and coins come from
// the Pay_ operations.
void ChallengePanel::claim(std::string_view flag) {
    engine().store().setInt(flag, keys::flagClaimed);
}

// Leaves the WatchVideo flag as it is, so the row stays claimable after a press.
void ChallengePanel::WatchVideo() {
    if (AdManager::_instance) AdManager::_instance->showRewardVideoAds();
}
void ChallengePanel::PlayFirstgame() {
    claim(keys::PlayFirstgame);
}
void ChallengePanel::RateUs() {
    claim(keys::RateUs);
}
void ChallengePanel::ShareFriends() {
    claim(keys::ShareFriends);
}
void ChallengePanel::UnlockNewBall() {
    claim(keys::UnlockNewBall);
}
void ChallengePanel::ScoreTwoHundred() {
    claim(keys::ScoreTwoHundred);
}
void ChallengePanel::UnlockTwoBalls() {
    claim(keys::UnlockTwoBalls);
}
void ChallengePanel::ScoreFiveHundred() {
    claim(keys::ScoreFiveHundred);
}
void ChallengePanel::Play25Games() {
    claim(keys::Play25Games);
}
void ChallengePanel::ScoreSevenFifty() {
    claim(keys::ScoreSevenFifty);
}
void ChallengePanel::Collect50Coins() {
    claim(keys::Collect50Coins);
}
void ChallengePanel::Play50Games() {
    claim(keys::Play50Games);
}
void ChallengePanel::ScoreThousand() {
    claim(keys::ScoreThousand);
}
void ChallengePanel::Collect200Coins() {
    claim(keys::Collect200Coins);
}
void ChallengePanel::UnlockAllBalls() {
    claim(keys::UnlockAllBalls);
}
void ChallengePanel::PlayGameFor5Days() {
    claim(keys::PlayGameFor5Days);
}

}  // namespace sk
