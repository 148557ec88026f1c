// The online leaderboard screen: built once, its texts rendered from the service's answers.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/curl/online_leaderboard.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/display_name.h"
#include "platform/engine.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using nlohmann::json;

// `kOn` marks the chosen tab and `kOff` the other one, and render() swaps them on each choice.
// Save and Close in the name panel borrow the same two colours but keep them fixed.
const vec4 kOn{0.95f, 0.75f, 0.3f, 1}, kOff{0.25f, 0.5f, 0.45f, 1};

// The columns' lines joined back into rows ("27.  Name   45").
std::string joinRows(const std::string& ranks, const std::string& names, const std::string& tiles) {
    // The three columns are read in step, and the loop ends with the shortest one. Rows::add()
    // appends to all three together, which is what keeps line N of each column part of the same
    // row.
    std::istringstream r(ranks), n(names), t(tiles);
    std::string out, a, b, c;
    while (std::getline(r, a) && std::getline(n, b) && std::getline(t, c))
        out += a + "  " + b + "   " + c + "\n";
    return out;
}

}  // namespace

// A board's rows as its three columns show them, one line per row: the rank (the player's
// marked "> "), the name (the player's followed by "(you)") and the tiles.
struct OnlineLeaderboard::Rows {
    std::string ranks, names, tiles;
    // Missing fields fall back to rank 0, name "?" and 0 tiles. With `me` 7, a row of id 7, rank
    // 27, shown "Ann", tiles 45 adds "> 27.", "Ann  (you)" and "45", each ended by a newline so
    // that the columns stay level.
    void add(const json& r, int64_t me) {
        const bool mine = r.value("id", int64_t(-1)) == me;
        ranks += (mine ? "> " : "") + std::to_string(r.value("rank", 0)) + ".\n";
        names += r.value("shown", "?") + (mine ? "  (you)" : "") + "\n";
        tiles += std::to_string(r.value("tiles", 0)) + "\n";
    }
};

// ---- Public functions -----------------------------------------------------------------------

OnlineLeaderboard::Columns OnlineLeaderboard::columns(SceneObject& card, const std::string& name,
                                                      float top, float height, float fontSize) {
    // Across the card from its left edge to the scroll track: ranks 140, names 460, tiles 186.
    const ui::TextStyle left{
        .fontSize = fontSize, .color = {1, 1, 1, 1}, .align = HAlign::Left, .valign = VAlign::Top};
    ui::TextStyle right = left;
    right.align = HAlign::Right;
    Columns c;
    c.ranks = &ui::label(card, name + "Ranks", "",
                         ui::anchored({0.5f, 1}, {-380, top}, {140, height}), right);
    // The clip is a little taller than the rows: only its sides cut (a small screen's rounded
    // line heights must not cut the last row's descenders).
    SceneObject& names =
        ui::group(card, name + "Names", ui::anchored({0.5f, 1}, {-50, top}, {460, height + 60}));
    names.get<UIRect>()->clipChildren = true;
    c.names = &ui::label(names, name, "", ui::fill(), left);
    c.tiles = &ui::label(card, name + "Tiles", "",
                         ui::anchored({0.5f, 1}, {292, top}, {186, height}), right);
    // This label starts at the same height as the columns and lies across them. The two do not
    // collide because render() passes a non-empty line only when there are no rows to show.
    c.line = &ui::label(card, name + "Line", "", ui::anchored({0.5f, 1}, {-30, top}, {830, height}),
                        left);
    return c;
}

// Assigns all four texts every time, so passing an empty Rows clears whatever an earlier board
// left behind.
void OnlineLeaderboard::show(Columns& c, const Rows& rows, const std::string& line) {
    c.ranks->text = rows.ranks;
    c.names->text = rows.names;
    c.tiles->text = rows.tiles;
    // The newline puts the message on a line of its own when text() joins it with the rows. An
    // empty message adds nothing, not even a blank line.
    c.line->text = line.empty() ? "" : line + "\n";
}

void OnlineLeaderboard::build() {
    Canvas& canvas = ui::canvas(engine_, "LeaderboardCanvas", ScaleMode::Fit, kSortOrder);
    // The canvas has to survive scene loads because build() runs only while `root_` is unset, and
    // the references stored here are used for the rest of the screen's life.
    engine_.keepAcrossLoads(canvas.object());
    SceneObject& dim =
        ui::panel(canvas.object(), "LeaderboardScreen", ui::fill(), {0.02f, 0.05f, 0.08f, 0.8f});
    SceneObject& card =
        ui::panel(dim, "Card", ui::centred({0, 0}, {960, 1700}), {0.1f, 0.35f, 0.3f, 1});
    title_ = &ui::label(card, "Title", "Best tiles", ui::anchored({0.5f, 1}, {0, -70}, {640, 120}),
                        {.fontSize = 64, .color = {1, 1, 1, 1}, .bold = true});
    allTab_ = &ui::button(card, "AllTimeTab", "All time", Ref<Component>(), "",
                          ui::anchored({0.5f, 1}, {-300, -180}, {280, 90}),
                          {.color = kOn, .text = {.fontSize = 40, .color = {1, 1, 1, 1}}});
    weekTab_ = &ui::button(card, "WeekTab", "This week", Ref<Component>(), "",
                           ui::anchored({0.5f, 1}, {0, -180}, {280, 90}),
                           {.color = kOff, .text = {.fontSize = 40, .color = {1, 1, 1, 1}}});
    Button& nameButton = ui::button(
        card, "NameButton", "Your name", Ref<Component>(), "",
        ui::anchored({0.5f, 1}, {300, -180}, {280, 90}),
        {.color = {0.3f, 0.45f, 0.7f, 1}, .text = {.fontSize = 40, .color = {1, 1, 1, 1}}});
    nameButton.onClick.call([this] { openNamePanel(); });
    // Switching tabs asks the service for nothing: both boards are already held, and render()
    // picks one by `week_`.
    allTab_->onClick.call([this] {
        week_ = false;
        render();
    });
    weekTab_->onClick.call([this] {
        week_ = true;
        render();
    });
    note_ = &ui::label(card, "Note", "", ui::anchored({0.5f, 1}, {0, -280}, {900, 60}),
                       {.fontSize = 34, .color = {0.8f, 0.95f, 0.9f, 1}});
    // The top rows in three columns: ranks, names (a long name is cut at its column's edge, so
    // that the tiles always show) and tiles; a line across them when there are no rows.
    list_ = columns(card, "Scores", -350, kListHeight, 44);
    // Dragging over the list scrolls it: a slider as tall as the list, its range the top 100.
    scroll_ =
        &ui::slider(card, "ScoresScroll", ui::anchored({0.5f, 1}, {430, -350}, {60, kListHeight}),
                    SliderDirection::TopToBottom, 0, float(100 - kRowsShown));
    // The slider's value is the index of the first row shown, so it moves in whole rows. Its range
    // ends at 100 - 16 = 84, where the list shows indexes 84 to 99.
    scroll_->wholeNumbers = true;
    scroll_->onValueChanged.call([this] { render(); });
    ui::label(card, "AroundTitle", "Around you", ui::anchored({0.5f, 1}, {0, -1200}, {600, 60}),
              {.fontSize = 40, .color = {0.95f, 0.85f, 0.5f, 1}, .bold = true});
    around_ = columns(card, "Around", -1265, 420, 34);
    Button& close = ui::iconButton(card, "LeaderboardClose", Sprite::Cross, Ref<Component>(), "",
                                   ui::anchored({1, 1}, {-30, -40}, {110, 110}),
                                   {.sprite = Sprite::Circle, .color = {0.95f, 0.4f, 0.3f, 1}});
    close.onClick.call([this] { hide(); });

    // The name panel, over the card; opened and closed by taps only.
    SceneObject& shade = ui::panel(card, "NamePanel", ui::fill(), {0.02f, 0.05f, 0.08f, 0.6f});
    SceneObject& names =
        ui::panel(shade, "NameDialog", ui::anchored({0.5f, 1}, {0, -360}, {900, 640}),
                  {0.06f, 0.2f, 0.25f, 1});
    ui::label(names, "NameTitle", "Your name on the boards",
              ui::anchored({0.5f, 1}, {0, -70}, {820, 80}),
              {.fontSize = 48, .color = {1, 1, 1, 1}, .bold = true});
    // The box's rectangle is kept because frame() needs its place on the screen to lay the
    // platform's text field over it.
    nameBox_ = ui::panel(names, "NameBox", ui::anchored({0.5f, 1}, {0, -200}, {780, 110}),
                         {0.9f, 0.95f, 0.95f, 1})
                   .get<UIRect>();
    nameField_ = &ui::label(names, "NameField", "", ui::anchored({0.5f, 1}, {0, -200}, {740, 100}),
                            {.fontSize = 52, .color = {0.05f, 0.1f, 0.1f, 1}});
    nameLine_ = &ui::label(names, "NameLine", "", ui::anchored({0.5f, 1}, {0, -330}, {860, 120}),
                           {.fontSize = 32, .color = {1, 0.85f, 0.6f, 1}});
    Button& save = ui::button(names, "NameSave", "Save", Ref<Component>(), "",
                              ui::anchored({0.5f, 0}, {-200, 90}, {320, 100}),
                              {.color = kOn, .text = {.fontSize = 44, .color = {1, 1, 1, 1}}});
    save.onClick.call([this] { saveName(); });
    Button& closeNames =
        ui::button(names, "NameClose", "Close", Ref<Component>(), "",
                   ui::anchored({0.5f, 0}, {200, 90}, {320, 100}),
                   {.color = kOff, .text = {.fontSize = 44, .color = {1, 1, 1, 1}}});
    closeNames.onClick.call([this] { namePanel_->setActive(false); });
    shade.setActive(false);
    namePanel_ = &shade;
    // Set last, as the sign that the screen is complete: render() returns at once while `root_` is
    // unset, so a slider or tab callback during building cannot reach labels that do not exist
    // yet.
    root_ = &canvas.object();
}

void OnlineLeaderboard::openNamePanel() {
    // Each opening starts again from the player's current name, dropping an edit that was typed
    // but not saved.
    typedName_ = player_;
    nameLine_->text = "3 to 16 letters, digits, spaces, - and _";
    namePanel_->setActive(true);
    showName();
}

bool OnlineLeaderboard::namePanelShown() const {
    // Asks for the whole hierarchy because hide() switches off only the root and leaves the
    // panel's own flag alone. With activeSelf, a hidden screen would go on taking typed text.
    return namePanel_ && namePanel_->activeInHierarchy();
}

std::string OnlineLeaderboard::nameLine() const {
    return nameLine_ ? nameLine_->text : "";
}

void OnlineLeaderboard::showName() {
    // The underscore is a cursor for display only. `typedName_` never receives it, so it is
    // neither checked nor sent.
    nameField_->text = typedName_ + "_";
}

// Applies the platform field's whole text first, then the typed characters, then redraws the name,
// renews the request for the keyboard and handles Enter last.
void OnlineLeaderboard::frame() {
    if (!namePanelShown()) return;
    Input& in = engine_.input;
    const std::string& typed = in.typed();
    bool changed = false, enter = false;
    if (const std::optional<std::string>& whole = in.fieldText()) {
        // The page's own text element edits the name: its text is the field's.
        typedName_.clear();
        // The cast to uint8_t matters: where char is signed, the bytes of a non-ASCII character
        // are negative and would fail the 0x20 test. The limit counts bytes, and 64 holds 16
        // characters of 4 bytes, the longest UTF-8 form.
        for (char c : *whole)
            if (uint8_t(c) >= 0x20 && c != 0x7F && typedName_.size() < kNameBytes) typedName_ += c;
        changed = true;
    }
    for (char c : typed) {
        // Continuation bytes have the form 10xxxxxx, so they go first and the lead byte after
        // them. For "é" (C3 A9) the loop removes A9 and stops at C3, which the last pop removes.
        // For a plain "a" the loop does nothing. Both steps check for an empty name.
        if (c == '\b') {
            // One character back (a UTF-8 sequence whole).
            while (!typedName_.empty() && (uint8_t(typedName_.back()) & 0xC0) == 0x80)
                typedName_.pop_back();
            if (!typedName_.empty()) typedName_.pop_back();
        } else if (c == '\n' || c == '\r') {
            enter = true;
        } else if (uint8_t(c) >= 0x20 && c != 0x7F && typedName_.size() < kNameBytes) {
            // Kept as typed (a character the service refuses is shown, then refused with its
            // reason at Save); control characters never enter the field.
            typedName_ += c;
        }
        changed = true;
    }
    if (changed) showName();
    // The platform's keyboard, over the name's box, for as long as the panel is shown.
    if (nameBox_) {
        UISystem::of(engine_).updateLayout();  // a panel opened in this frame is placed
        const ScreenRect& r = nameBox_->screenRect();
        // A box without an area gives the keyboard nowhere to go, so no request is made in that
        // frame.
        if (r.w > 0 && r.h > 0)
            in.askTextField({.position = {r.x, r.y},
                             .size = {r.w, r.h},
                             .text = typedName_,
                             .maxLength = kNameLength});
    }
    // Handled after the loop, so a name and its Enter arriving in the same frame are sent with
    // every character applied.
    if (enter) saveName();
}

void OnlineLeaderboard::saveName() {
    // One rename at a time: until the answer arrives, further presses of Save or Enter are
    // ignored.
    if (naming_) return;
    if (const std::string why = displayNameProblem(typedName_); !why.empty()) {
        nameLine_->text = why;
        return;
    }
    if (!onRename) {
        nameLine_->text = "Names are kept by the scores service, which is not reached here.";
        return;
    }
    // Set before the call, so that a callback that answers at once, inside onRename, clears the
    // flag for good and its message is not overwritten by "Saving...".
    naming_ = true;
    nameLine_->text = "Saving...";
    // A copy, because the field can still be edited while the request is under way. `player_` must
    // become the name that was sent, not what is typed by then.
    const std::string name = typedName_;
    std::weak_ptr<bool> alive = alive_;
    onRename(name, [this, alive, name](bool ok, const std::string& reason) {
        // `alive_` is released together with this object, so an expired pointer means `this` is
        // gone. The test must stay ahead of every member access.
        if (alive.expired()) return;
        naming_ = false;
        if (ok) player_ = name;
        nameLine_->text = ok ? "Saved: you are " + name + " on the boards" : reason;
        render();
    });
}

void OnlineLeaderboard::show() {
    if (!root_) build();
    root_->setActive(true);
    // Rendering on each opening picks up what setBoards() stored while the screen was hidden,
    // since it does not render then.
    render();
}

void OnlineLeaderboard::hide() {
    if (root_) root_->setActive(false);
}

bool OnlineLeaderboard::visible() const {
    return root_ && root_->activeSelf();
}

void OnlineLeaderboard::setBoards(const BoardView& all, const BoardView& week,
                                  const std::string& player, const std::string& submission) {
    all_ = all;
    weekBoard_ = week;
    player_ = player;
    submission_ = submission;
    if (visible()) render();
}

std::string OnlineLeaderboard::text() const {
    if (!root_) return {};
    auto shown = [](const Columns& c) {
        return c.line->text + joinRows(c.ranks->text, c.names->text, c.tiles->text);
    };
    return title_->text + "\n" + note_->text + "\n" + shown(list_) + "\n" + shown(around_);
}

void OnlineLeaderboard::render() {
    if (!root_) return;
    const BoardView& board = week_ ? weekBoard_ : all_;
    allTab_->object().get<Image>()->color = week_ ? kOff : kOn;
    weekTab_->object().get<Image>()->color = week_ ? kOn : kOff;
    title_->text = board.title;

    // The line on top: what is going on, the most pressing first.
    std::string note;
    // The state of the player's run goes before the board's troubles, and the name appears only
    // when nothing else is to be said.
    if (submission_ == "verifying")
        note = "Checking your run...";
    else if (submission_.starts_with("refused: "))
        note = "Not ranked: " + submission_.substr(9);
    else if (board.problem == "offline")
        note = "Offline: the board shows when online";
    else if (!board.problem.empty())
        note = board.problem;
    else if (board.json.empty())
        note = "Loading...";
    else
        note = player_.empty() ? "Not signed in" : "Signed in as " + player_;
    note_->text = note;

    // With exceptions turned off, bad or empty text parses to a discarded value, which is not an
    // object and so takes the branch below. `problem` is not consulted here: a board that has both
    // a problem and a body still shows its rows.
    const json j = json::parse(board.json, nullptr, false);
    if (!j.is_object() || !j.contains("top") || !j["top"].is_array()) {
        // With no body yet, the line stays empty because the note above already says why.
        show(list_, {}, board.json.empty() ? "" : "The board could not be read");
        show(around_, {}, "");
        return;
    }
    const int64_t me =
        j.contains("me") && j["me"].is_object() ? j["me"].value("id", int64_t(-1)) : int64_t(-1);
    Rows list;
    const auto& top = j["top"];
    // Scrolled to 30, the list shows indexes 30 to 45. A board shorter than the scroll position
    // shows no rows, as the loop also stops at the end of `top`.
    const size_t first = size_t(std::lround(scroll_->value()));
    for (size_t i = first; i < top.size() && i < first + kRowsShown; ++i)
        if (top[i].is_object()) list.add(top[i], me);
    show(list_, list, top.empty() ? "No scores yet" : "");
    Rows around;
    if (j.contains("around") && j["around"].is_array())
        for (const auto& r : j["around"])
            if (r.is_object()) around.add(r, me);
    // The hint is for a player the board does not know (`me` is -1). When the board names the
    // player but sends no rows around them, this part stays blank.
    show(around_, around,
         around.names.empty() && me < 0 ? "Your best run shows here once it is ranked" : "");
}

}  // namespace sk
