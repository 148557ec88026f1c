// The simulated game services' leaderboard screen: an overview of every leaderboard with its
// stored scores, best first, over the game's screens until its "LeaderboardClose" button is
// pressed. A canvas kept across scene loads, made on first use.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "platform/sim/score_book.h"
#include "platform/ui.h"

namespace sk {

class LeaderboardOverlay {
  public:
    static constexpr int kSortOrder = 950;
    static constexpr int kRowsShown = 10;  // per leaderboard

    explicit LeaderboardOverlay(Engine& engine) : engine_(engine) {}
    // Shows the scores of `book`; `player` is marked, and a note says when no one is signed in.
    void show(const ScoreBook& book, const std::string& player, bool signedIn);
    void hide();
    bool visible() const;
    // The listing shown, one line per leaderboard heading and per score.
    const std::string& listing() const { return listing_; }

  private:
    void build();
    Engine& engine_;
    Ref<SceneObject> root_;
    Ref<Label> list_, note_;
    std::string listing_;
};

}  // namespace sk
