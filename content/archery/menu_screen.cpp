// The menu's screen: the title, the stored level and the play button, the level-select and
// guide buttons, the way back to the runner game, the level-select panel (a scrolled grid of
// 100 level buttons in rows of ten, made from one template) and the loading panel. Layout in
// reference pixels of a 1080×1920 portrait; the canvas scales by the screen's short side, so a
// wide screen gets an area 1080 high (and 1920 or more across), where the title, the level and
// the two big buttons stand closer together (ScreenShape).

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <string>

#include "archery/flow/GuideFace.h"
#include "archery/flow/LevelGridView.h"
#include "archery/flow/btncontrol.h"
#include "archery/flow/mainManage.h"
#include "common/ScreenShape.h"
#include "common/keys.h"
#include "content/archery/archery_parts.h"
#include "content/archery/menu_parts.h"
#include "content/card_style.h"
#include "content/scene_link.h"

namespace sk::archery_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

const vec4 kWhite{1, 1, 1, 1};
const vec4 kInk = {0.16f, 0.18f, 0.24f, 1};

// The grid of level buttons, in the container's own units: 70 per line, so that the scroll
// range of 70 per row of ten moves one line of ten per 70 (a narrow screen's lines hold five).
// The container is shown 1.9 times larger upright (a cell is 122 reference pixels, 44 CSS pixels
// or more on every phone from a 412-pixel-wide one) and 1.3 times on a wide screen (83
// reference pixels: 55 CSS pixels in a 1280×720 window), see LevelGridView.
constexpr float kCell = 64, kGap = 6, kPad = 3;
// The bottom band that an ad banner may cover (its 100 reference pixels and a margin): nothing
// that takes a tap is laid out in it.
constexpr float kBannerBand = 140;
// The share of their size the level and the big buttons are shown at on a wide screen: the
// Play button then stands in the gap between the menu field's islands (232 pixels across at
// 1280×720).
constexpr float kWideColumn = 0.62f;

ui::ButtonStyle buttonStyle(int colour, float fontSize = 60) {
    ui::ButtonStyle s;
    s.sprite = Sprite::Rounded;
    s.color = rgb(colour);
    s.text = {.fontSize = fontSize, .color = kWhite, .bold = true};
    return s;
}

// The template of a level button: its number, the completed mark and the lock mark. A
// completed level is a green cell with a tick, an open one blue, a locked one an opaque padlock
// cell (the number is not seen through it). The lock mark covers the whole button and keeps the
// pointer, so a locked button cannot be released on.
SceneObject& buildLevelButton(SceneObject& grid) {
    SceneObject& b = ui::panel(grid, "btnLevel", ui::centred({0, 0}, {kCell, kCell}), rgb(0x1e88e5),
                               Sprite::Rounded);
    btncontrol& c = b.add<btncontrol>();
    // Under the number, so that the number reads on it.
    SceneObject& done = ui::panel(b, "complete", ui::fill(), rgb(0x2e7d32), Sprite::Rounded);
    done.get<Image>()->raycastTarget = false;
    ui::image(done, "tick", ui::anchored({1, 0}, {-2, 2}, {20, 20}), Sprite::Check, kWhite)
        .raycastTarget = false;
    c.completeUI = &done;
    c.levelNumText = &ui::label(b, "levelNum", "0", ui::fill(4),
                                {.fontSize = 30, .color = kWhite, .bold = true});
    SceneObject& lock = ui::panel(b, "lock", ui::fill(), rgb(0x2a2f3a), Sprite::Rounded);
    lock.get<Image>()->keepsPointer = true;
    ui::image(lock, "icon", ui::fill(14), Sprite::Lock, {0.9f, 0.92f, 0.95f, 1}).raycastTarget =
        false;
    c.lockObj = &lock;
    b.setActive(false);
    return b;
}

void buildLevelSelect(SceneObject& canvas, mainManage& menu) {
    Ref<Component> target = &menu;
    SceneObject& panel =
        ui::panel(canvas, "levelSelectUI", ui::fill(), {0.02f, 0.03f, 0.08f, 0.6f});
    SceneObject& card = ui::panel(panel, "card", ui::centred({0, 80}, {1030, 960}),
                                  {1, 1, 1, 0.97f}, Sprite::Rounded);
    card.get<Image>()->cornerRadius = kCardCorner;
    ui::label(card, "title", "Select Level", ui::anchored({0.5f, 1}, {0, -40}, {800, 120}),
              {.fontSize = 76, .color = kInk, .bold = true});
    Button& close =
        ui::iconButton(card, "btnCloseLevels", Sprite::Cross, Ref<Component>(), "",
                       ui::anchored({1, 1}, {-30, -30}, {120, 120}), buttonStyle(0xef5350));
    Ref<SceneObject> p = &panel;
    close.onClick.call([p] {
        if (p) p->setActive(false);
    });

    // The viewport clips the grid; the scaled group shows the container enlarged, and the
    // container moves up by the slider's value × the scroll range. LevelGridView sizes the
    // viewport, the slider and the card for the screen's shape; the slider stands clear of the
    // grid's last column.
    SceneObject& viewport =
        ui::group(card, "viewport", ui::anchored({0, 1}, {40, -215}, {700, 420}));
    viewport.get<UIRect>()->clipChildren = true;
    SceneObject& scaled = ui::group(viewport, "scaled", ui::anchored({0, 1}, {0, 0}, {700, 420}));
    SceneObject& grid = ui::group(scaled, "levelObj", ui::anchored({0, 1}, {0, 0}, {700, 700}));
    GridLayout& layout = grid.add<GridLayout>();
    layout.cellSize = {kCell, kCell};
    layout.spacing = {kGap, kGap};
    layout.padding = {kPad, kPad};
    layout.columns = 10;
    menu.levelObj = &grid;
    menu.btnLevel = &buildLevelButton(grid);

    Slider& slider = ui::slider(card, "levelSlider", ui::anchored({1, 1}, {-40, -215}, {120, 420}),
                                SliderDirection::TopToBottom, 0, 1);
    slider.onValueChanged.bind(target, "levelSliderMove");
    // A round knob (the handle's rect is wider than the track): stretched, it reads as a blob.
    if (SceneObject* knob = slider.object().find("Handle"))
        knob->get<Image>()->preserveAspect = true;
    menu.levelSlider = &slider;

    LevelGridView& view = panel.add<LevelGridView>();
    view.menu = &menu;
    view.scaled = &scaled;
    view.viewport = viewport.get<UIRect>();
    view.card = card.get<UIRect>();

    ui::label(card, "hint", "Swipe the grid or drag the bar",
              ui::anchored({0.5f, 0}, {0, 40}, {800, 80}),
              {.fontSize = 40, .color = {0.4f, 0.43f, 0.5f, 1}});
    panel.setActive(false);
    menu.levelSelectUI = &panel;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void buildMenuScreen(Engine& e, mainManage& menu) {
    Canvas& canvas = ui::canvas(e, "MenuUI", ScaleMode::ShortSide);
    SceneObject& root = canvas.object();
    Ref<Component> target = &menu;
    // On a wide screen the area is 1080 high and the menu's field (the archer's island and the
    // targets' ones) spans its middle: the level and the two big buttons stand in the gap
    // between the islands, shown at kWideColumn of their size, above the banner's band (the
    // title and the corner buttons keep their size).
    ScreenShape& shape = root.add<ScreenShape>();

    // White with a dark outline: white alone hardly shows on the pale sky.
    Label& title =
        ui::label(root, "title", "Archery Duel", ui::anchored({0.5f, 1}, {0, -130}, {1000, 180}),
                  {.fontSize = 130,
                   .color = kWhite,
                   .bold = true,
                   .outlineColor = {0.06f, 0.13f, 0.27f, 0.95f},
                   .outlineWidth = 8});
    shape.add(*title.object().get<UIRect>(), ui::anchored({0.5f, 1}, {0, -130}, {1000, 180}),
              ui::anchored({0.5f, 1}, {0, -50}, {1000, 180}));
    const int stored = std::clamp(e.store().getInt(keys::level, 0), 1, 100);
    Label& storedLevel = ui::label(root, "storedLevel", "Level " + std::to_string(stored),
                                   ui::anchored({0.5f, 0}, {0, 760}, {800, 110}),
                                   {.fontSize = 76, .color = {0.1f, 0.2f, 0.35f, 1}, .bold = true});
    shape.add(*storedLevel.object().get<UIRect>(), ui::anchored({0.5f, 0}, {0, 760}, {800, 110}),
              ui::anchored({0.5f, 0}, {0, 428}, {800, 110}), 1.f, kWideColumn);
    Button& play =
        ui::button(root, "btnPlay", "Play", target, "btnPlay",
                   ui::anchored({0.5f, 0}, {0, 520}, {560, 190}), buttonStyle(0x43a047, 84));
    shape.add(*play.object().get<UIRect>(), ui::anchored({0.5f, 0}, {0, 520}, {560, 190}),
              ui::anchored({0.5f, 0}, {0, 293}, {560, 190}), 1.f, kWideColumn);
    Button& levels =
        ui::button(root, "btnLevelSelect", "Levels", target, "btnLevelSelect",
                   ui::anchored({0.5f, 0}, {0, 330}, {560, 150}), buttonStyle(0x1e88e5, 68));
    shape.add(*levels.object().get<UIRect>(), ui::anchored({0.5f, 0}, {0, 330}, {560, 150}),
              ui::anchored({0.5f, 0}, {0, 186}, {560, 150}), 1.f, kWideColumn);
    Button& guide =
        ui::button(root, "btnGuide", "Guide\nopen", target, "btnGuide",
                   ui::anchored({0, 0}, {40, kBannerBand}, {260, 150}), buttonStyle(0x8e24aa, 44));
    menu.guideText = guide.object().find("Text")->get<Label>();
    // The player reads the guide's state in plain words; the menu's own label stays hidden.
    GuideFace& face = guide.object().add<GuideFace>();
    face.menu = &menu;
    face.back = guide.object().get<Image>();
    face.face = &ui::label(guide.object(), "Face", "Hints\nON", ui::fill(6),
                           {.fontSize = 46, .color = kWhite, .bold = true});

    // The way back to the runner game, scene 0.
    SceneLink& toRunner = root.add<SceneLink>();
    toRunner.sceneName = "runner";
    ui::button(root, "btnRunner", "Skarvel", Ref<Component>(&toRunner), "Open",
               ui::anchored({1, 0}, {-40, kBannerBand}, {260, 150}), buttonStyle(0xfb8c00, 50));

    buildLevelSelect(root, menu);

    SceneObject& loading = ui::panel(root, "loadingUI", ui::fill(), {0.05f, 0.07f, 0.12f, 0.92f});
    ui::label(loading, "text", "Loading…", ui::fill(),
              {.fontSize = 90, .color = kWhite, .bold = true});
    loading.setActive(false);
    menu.loadingUI = &loading;
}

}  // namespace sk::archery_content
