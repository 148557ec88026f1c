// The leaderboard screen of the online client: the board's title, all time or this week, the
// top 100 scrolled by dragging over the list, the player's row marked, the ten around the
// player, and a line that says what is going on (loading, offline, a run being checked or
// refused, a service error).
//
// The name panel ("Your name"): the player types a new name, checked as the service checks it
// (platform/core/display_name.h) and sent with Save or Enter; the line under it says what came
// of it (the reason of a refusal, the service's own when it refused). While the panel is shown
// it asks for the platform's keyboard over its name box in every frame (Input::askTextField): a
// desktop's text input there, a page's own text element laid over the box (whose whole text
// becomes the name, so a phone's on-screen keyboard types it).
//
// Only what a player's input does changes the screen's objects (it opens at the call, its tabs
// and its scroll move with the pointer; the scroll's range is fixed at 100 rows): the service's
// answers change texts only. A run's recording covers the menus too, and the replay of it has no
// network: a screen whose objects moved when an answer arrived would not replay.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <functional>
#include <memory>
#include <string>

#include "platform/ui.h"

namespace sk {

// What the screen shows of one board (as the service answered: GET /api/v1/boards/runner).
struct BoardView {
    std::string title = "Best tiles";
    std::string json;     // the answer's body ("" none yet)
    std::string problem;  // "" or what went wrong ("offline", a service error)
};

class OnlineLeaderboard {
  public:
    static constexpr int kSortOrder = 950;
    static constexpr int kRowsShown = 16;     // of the top 100 at once
    static constexpr int kNameLength = 16;    // characters a name field takes (the longest name)
    static constexpr size_t kNameBytes = 64;  // what the field keeps of what is typed (UTF-8)

    explicit OnlineLeaderboard(Engine& engine) : engine_(engine) {}
    // Opens the screen (on the board last chosen); `refresh` is asked for both boards' data.
    void show();
    void hide();
    bool visible() const;
    // New data or state: re-renders the texts (main thread).
    void setBoards(const BoardView& all, const BoardView& week, const std::string& player,
                   const std::string& submission);
    // The board shown: true for this week.
    bool weekShown() const { return week_; }
    // The texts shown (tests).
    std::string text() const;
    // Each frame while the screen is open (the client's frame pass): typed text reaches the
    // name panel.
    void frame();
    // How a new name is sent: `done(ok, reason)` on the main thread ("" reason when taken).
    using RenameDone = std::function<void(bool ok, const std::string& reason)>;
    std::function<void(const std::string& name, RenameDone done)> onRename;
    // The name panel's field and its line (tests).
    bool namePanelShown() const;
    std::string nameTyped() const { return typedName_; }
    std::string nameLine() const;

  private:
    // A board's rows in three columns (see build()), and a line across them.
    struct Columns {
        Ref<Label> ranks, names, tiles, line;
    };
    struct Rows;
    static constexpr float kListHeight = 820;  // reference pixels: 16 rows of 44 px text
    Columns columns(SceneObject& card, const std::string& name, float top, float height,
                    float fontSize);
    void show(Columns& c, const Rows& rows, const std::string& line);
    void build();
    void render();
    void openNamePanel();
    void saveName();
    void showName();

    Engine& engine_;
    Ref<SceneObject> root_;
    Ref<Label> title_, note_;
    Columns list_, around_;
    Ref<Button> allTab_, weekTab_;
    Ref<Slider> scroll_;
    Ref<SceneObject> namePanel_;
    Ref<Label> nameField_, nameLine_;
    Ref<UIRect> nameBox_;
    std::string typedName_;
    bool naming_ = false;                                         // a name is being sent
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for late answers
    BoardView all_, weekBoard_;
    std::string player_, submission_;
    bool week_ = false;
};

}  // namespace sk
