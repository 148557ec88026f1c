// The leaderboard screen: a card with a title, a note, the listing and a close button.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/leaderboard_overlay.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

void LeaderboardOverlay::build() {
    Canvas& canvas = ui::canvas(engine_, "LeaderboardCanvas", ScaleMode::Fit, kSortOrder);
    engine_.keepAcrossLoads(canvas.object());
    SceneObject& dim =
        ui::panel(canvas.object(), "LeaderboardScreen", ui::fill(), {0.02f, 0.05f, 0.08f, 0.8f});
    // A card of its own size, centred: filling a landscape window it would be one large empty
    // slab. It holds the title, the note and ten rows of one leaderboard.
    SceneObject& card =
        ui::panel(dim, "Card", ui::centred({0, 0}, {960, 1400}), {0.1f, 0.35f, 0.3f, 1});
    // Sized to stay clear of the close button in the card's top-right corner.
    ui::label(card, "Title", "LEADERBOARDS", ui::anchored({0.5f, 1}, {0, -60}, {640, 130}),
              {.fontSize = 64, .color = {1, 1, 1, 1}, .bold = true});
    note_ = &ui::label(card, "Note", "", ui::anchored({0.5f, 1}, {0, -180}, {900, 70}),
                       {.fontSize = 40, .color = {0.8f, 0.95f, 0.9f, 1}});
    list_ = &ui::label(
        card, "Scores", "", ui::anchored({0.5f, 1}, {0, -260}, {880, 1300}),
        {.fontSize = 50, .color = {1, 1, 1, 1}, .align = HAlign::Left, .valign = VAlign::Top});
    Button& close = ui::iconButton(card, "LeaderboardClose", Sprite::Cross, Ref<Component>(), "",
                                   ui::anchored({1, 1}, {-30, -40}, {110, 110}),
                                   {.sprite = Sprite::Circle, .color = {0.95f, 0.4f, 0.3f, 1}});
    close.onClick.call([this] { hide(); });
    root_ = &canvas.object();
}

// ---- Public functions -----------------------------------------------------------------------

void LeaderboardOverlay::show(const ScoreBook& book, const std::string& player, bool signedIn) {
    if (!root_) build();
    listing_.clear();
    for (const auto& [board, entries] : book.boards()) {
        listing_ += board + "\n";
        int rank = 0;
        for (const ScoreBook::Entry& e : entries) {
            if (++rank > kRowsShown) break;
            listing_ += std::to_string(rank) + ".  " + e.player +
                        (e.player == player ? " (you)" : "") + "   " + std::to_string(e.score) +
                        "\n";
        }
        listing_ += "\n";
    }
    if (listing_.empty()) listing_ = "No scores yet\n";
    list_->text = listing_;
    note_->text = signedIn ? "Signed in as " + player : "Not signed in";
    root_->setActive(true);
}

void LeaderboardOverlay::hide() {
    if (root_) root_->setActive(false);
}

bool LeaderboardOverlay::visible() const {
    return root_ && root_->activeSelf();
}

}  // namespace sk
