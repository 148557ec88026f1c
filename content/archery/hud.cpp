// The match screen: hearts, level and mission, the pause button and panel, the relive offer, the
// game-over panel and the opening hint. Layout in reference pixels of a 1080×1920 portrait; the
// canvas scales by the screen's short side, so a wide screen gets an area 1080 high (and 1920 or
// more across): there the level and the mission stand in one row between the hearts and the
// pause button, so that the HUD's band stays as low as upright, and the opening card, the hint
// and the panels' cards are laid out for the lower area (ScreenShape).

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/MissionHud.h"
#include "archery/flow/gameManage.h"
#include "common/ScreenShape.h"
#include "common/existTime.h"
#include "content/archery/archery_parts.h"
#include "content/card_style.h"
#include "platform/audio.h"

namespace sk::archery_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

const vec4 kWhite{1, 1, 1, 1};
const vec4 kInk = {0.16f, 0.18f, 0.24f, 1};

ui::ButtonStyle buttonStyle(int colour, float fontSize = 60) {
    ui::ButtonStyle s;
    s.sprite = Sprite::Rounded;
    s.color = rgb(colour);
    s.text = {.fontSize = fontSize, .color = kWhite, .bold = true};
    return s;
}

// The share of its size a panel's card is shown at on a wide screen: the tallest card (980) then
// stands between the banner's band and the top of the 1080-high area.
constexpr float kWideCardScale = 0.84f;

// A dimmed full-screen panel with a rounded card in the middle; returns the card.
SceneObject& modal(SceneObject& canvas, ScreenShape& shape, const char* name, vec2 cardSize,
                   SceneObject*& panel) {
    panel = &ui::panel(canvas, name, ui::fill(), {0.02f, 0.03f, 0.08f, 0.6f});
    SceneObject& card = ui::panel(*panel, "card", ui::centred({0, 40}, cardSize), {1, 1, 1, 0.97f},
                                  Sprite::Rounded);
    card.get<Image>()->cornerRadius = kCardCorner;
    shape.add(*card.get<UIRect>(), ui::centred({0, 40}, cardSize), ui::centred({0, 70}, cardSize),
              1.f, kWideCardScale);
    panel->setActive(false);
    return card;
}

void toggle(Button& b, SceneObject& panel, bool on) {
    Ref<SceneObject> p = &panel;
    b.onClick.call([p, on] {
        if (p) p->setActive(on);
    });
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

MatchScreen buildMatchScreen(Engine& engine, gameManage& gm, int level, const char* placeName) {
    MatchScreen s;
    Canvas& canvas = ui::canvas(engine, "MatchUI", ScaleMode::ShortSide);
    SceneObject& root = canvas.object();
    Ref<Component> game = &gm;
    ScreenShape& shape = root.add<ScreenShape>();

    // ---- Top bar: hearts, level, pause ----
    SceneObject& hearts = ui::group(root, "hearts", ui::anchored({0, 1}, {36, -46}, {290, 86}));
    GridLayout& row = hearts.add<GridLayout>();
    row.cellSize = {84, 84};
    row.spacing = {10, 0};
    row.columns = 3;
    Image& icon = ui::image(hearts, "heartIcon", {}, Sprite::Heart, rgb(0xff3b5c));
    icon.raycastTarget = false;
    icon.object().setActive(false);
    s.heartIcon = &icon.object();

    // Wide: the level card and the mission card side by side, centred in the room between the
    // hearts (to 326 from the left) and the pause button (from 160 to the right) of a 1920-wide
    // area; a wider area only moves the hearts and the button further out.
    SceneObject& levelCard =
        ui::panel(root, "levelCard", ui::anchored({0.5f, 1}, {30, -40}, {340, 96}),
                  {0.1f, 0.12f, 0.2f, 0.55f}, Sprite::Rounded);
    shape.add(*levelCard.get<UIRect>(), ui::anchored({0.5f, 1}, {30, -40}, {340, 96}),
              ui::anchored({0.5f, 1}, {-377, -48}, {340, 96}));
    Label& levelText = ui::label(levelCard, "levelText", "Level", ui::fill(),
                                 {.fontSize = 54, .color = kWhite, .bold = true});

    Button& pause =
        ui::iconButton(root, "btnPause", Sprite::Pause, game, "btnPause",
                       ui::anchored({1, 1}, {-36, -34}, {124, 124}), buttonStyle(0x3949ab));

    // ---- Mission card ----
    // The mission's text keeps to its own rect, clear of the counter: it wraps onto a second
    // line when it is long ("Catch 3 hearts with arrows"), and the counter is right-aligned
    // in a rect wide enough for "27 / 28".
    SceneObject& mission =
        ui::panel(root, "missionCard", ui::anchored({0.5f, 1}, {0, -166}, {900, 132}),
                  {1, 1, 1, 0.86f}, Sprite::Rounded);
    shape.add(*mission.get<UIRect>(), ui::anchored({0.5f, 1}, {0, -166}, {900, 132}),
              ui::anchored({0.5f, 1}, {263, -30}, {900, 132}));
    s.topBar = &mission;
    Image& flag = ui::image(mission, "flag", ui::anchored({0, 0.5f}, {24, 0}, {72, 72}),
                            Sprite::Target, rgb(0xe53935));
    flag.raycastTarget = false;
    flag.preserveAspect = true;
    Label& missionText =
        ui::label(mission, "missionText", "", ui::anchored({0, 0.5f}, {116, 0}, {532, 120}),
                  {.fontSize = 42, .color = kInk, .align = HAlign::Left, .bold = true});
    missionText.wrap = true;
    missionText.lineSpacing = 0.95f;
    Label& progressText =
        ui::label(mission, "progressText", "", ui::anchored({1, 0.5f}, {-24, 0}, {204, 100}),
                  {.fontSize = 48, .color = rgb(0x2e7d32), .align = HAlign::Right, .bold = true});
    MissionHud& hud = mission.add<MissionHud>();
    hud.gm = &gm;
    hud.levelText = &levelText;
    hud.missionText = &missionText;
    hud.progressText = &progressText;
    hud.completedText = "Done!";
    hud.typeTexts = {
        "Play the level",          "Defeat {n} opponent{s}", "Catch {n} heart{s} with arrows",
        "Defeat {n} Scout{s}",     "Defeat {n} Hunter{s}",   "Defeat {n} Brute{s}",
        "Defeat {n} Chief{s}",     "Hit {n} bullseye{s}",    "Hit {n} barrel{s}",
        "Hit {n} pumpkin{s}",      "Pop {n} balloon{s}",     "Break {n} vase{s}",
        "Hit {n} training dumm{y}"};
    // The mission's picture: an archer in the kind's colours, a target in the target's.
    hud.missionIcon = &flag;
    hud.typeSprites = {Sprite::Target, Sprite::Person, Sprite::Heart,  Sprite::Person,
                       Sprite::Person, Sprite::Person, Sprite::Person, Sprite::Target,
                       Sprite::Target, Sprite::Target, Sprite::Target, Sprite::Target,
                       Sprite::Target};
    hud.typeColours = {rgb(0xe53935), rgb(0x546e7a), rgb(0xff3b5c), rgb(0x5b8c3a), rgb(0xa0522d),
                       rgb(0x7b1f1f), rgb(0x5e35b1), rgb(0xe53935), rgb(0xa1662f), rgb(0xfb8c00),
                       rgb(0xd81b60), rgb(0x26a69a), rgb(0x8d6e63)};

    // ---- Opening card: the level, its place and its mission (removes itself) ----
    SceneObject& intro = ui::panel(root, "intro", ui::centred({0, 330}, {860, 330}),
                                   {1, 1, 1, 0.92f}, Sprite::Rounded);
    intro.get<Image>()->cornerRadius = kCardCorner;
    intro.get<Image>()->raycastTarget = false;
    // Wide: under the HUD's band, above the archers' heads.
    shape.add(*intro.get<UIRect>(), ui::centred({0, 330}, {860, 330}),
              ui::centred({0, 190}, {860, 330}), 1.f, 0.8f);
    ui::label(intro, "introLevel", "Level " + std::to_string(level),
              ui::anchored({0.5f, 1}, {0, -30}, {800, 100}),
              {.fontSize = 80, .color = kInk, .bold = true});
    ui::label(intro, "introPlace", placeName, ui::anchored({0.5f, 1}, {0, -125}, {800, 60}),
              {.fontSize = 44, .color = {0.35f, 0.38f, 0.45f, 1}, .bold = true});
    Image& introIcon = ui::image(intro, "introIcon", ui::anchored({0, 0}, {60, 30}, {100, 100}),
                                 Sprite::Target, rgb(0xe53935));
    introIcon.raycastTarget = false;
    introIcon.preserveAspect = true;
    Label& introText =
        ui::label(intro, "introText", "", ui::anchored({0, 0}, {180, 30}, {640, 110}),
                  {.fontSize = 50, .color = kInk, .align = HAlign::Left, .bold = true});
    introText.wrap = true;
    hud.introIcon = &introIcon;
    hud.introText = &introText;
    intro.add<existTime>().eTime = 3;

    // ---- Opening hint (removes itself) ----
    SceneObject& hint = ui::panel(root, "hint", ui::anchored({0.5f, 0}, {0, 240}, {940, 150}),
                                  {0.1f, 0.12f, 0.2f, 0.6f}, Sprite::Rounded);
    hint.get<Image>()->raycastTarget = false;
    // Wide: low between the islands, above the banner itself, narrower (as wide as its text)
    // and smaller: the islands stand lower in the area than upright.
    shape.add(*hint.get<UIRect>(), ui::anchored({0.5f, 0}, {0, 240}, {940, 150}),
              ui::anchored({0.5f, 0}, {0, 100}, {800, 150}), 1.f, 0.72f);
    ui::image(hint, "finger", ui::anchored({0, 0.5f}, {30, 0}, {100, 100}), Sprite::Finger, kWhite)
        .raycastTarget = false;
    Label& hintText =
        ui::label(hint, "text", "Swipe to draw wind\nand steer your arrows!",
                  ui::anchored({0, 0.5f}, {150, 0}, {760, 140}),
                  {.fontSize = 46, .color = kWhite, .align = HAlign::Left, .bold = true});
    shape.add(*hintText.object().get<UIRect>(), ui::anchored({0, 0.5f}, {150, 0}, {760, 140}),
              ui::anchored({0, 0.5f}, {150, 0}, {630, 140}));
    hint.add<existTime>().eTime = 6;

    // ---- Pause panel (the panels come last: they cover everything above) ----
    SceneObject* pausePanel = nullptr;
    SceneObject& pauseCard = modal(root, shape, "pausePanel", {720, 820}, pausePanel);
    toggle(pause, *pausePanel, true);
    ui::label(pauseCard, "title", "Paused", ui::anchored({0.5f, 1}, {0, -60}, {600, 120}),
              {.fontSize = 84, .color = kInk, .bold = true});
    Button& resume = ui::button(pauseCard, "btnResume", "Resume", game, "btnResume",
                                ui::centred({0, 120}, {520, 150}), buttonStyle(0x43a047));
    toggle(resume, *pausePanel, false);
    Button& restart = ui::button(pauseCard, "btnRestartPause", "Restart", game, "btnResume",
                                 ui::centred({0, -60}, {520, 150}), buttonStyle(0xfb8c00));
    restart.onClick.bind(game, "btnRestart");  // a restart from the pause panel plays at once
    ui::button(pauseCard, "btnMenuPause", "Menu", game, "btnMain",
               ui::centred({0, -240}, {520, 150}), buttonStyle(0x546e7a));

    // ---- Relive offer ----
    SceneObject& reliveCard = modal(root, shape, "reliveUI", {760, 900}, s.reliveUI);
    ui::label(reliveCard, "title", "Revive?", ui::anchored({0.5f, 1}, {0, -50}, {600, 120}),
              {.fontSize = 84, .color = kInk, .bold = true});
    ui::image(reliveCard, "ring", ui::centred({0, 110}, {320, 320}), Sprite::Ring,
              {0.85f, 0.87f, 0.9f, 1})
        .raycastTarget = false;
    Image& countdown = ui::image(reliveCard, "reliveTime", ui::centred({0, 110}, {320, 320}),
                                 Sprite::Ring, rgb(0xff7043));
    countdown.type = ImageType::Filled;
    countdown.fillMethod = FillMethod::Radial;
    countdown.raycastTarget = false;
    countdown.setFillAmount(0);
    s.reliveTime = &countdown;
    ui::image(reliveCard, "heart", ui::centred({0, 110}, {150, 150}), Sprite::Heart, rgb(0xff3b5c))
        .raycastTarget = false;
    ui::button(reliveCard, "btnReliveNow", "Revive", game, "btnRelive",
               ui::centred({0, -170}, {520, 150}), buttonStyle(0x43a047));
    ui::button(reliveCard, "btnNoThanks", "No thanks", game, "cancelRelive",
               ui::centred({0, -340}, {520, 120}), buttonStyle(0x90a4ae, 50));
    // The video-relive button of the ad build; this build has none, so it starts hidden.
    s.btnReliveObj =
        &ui::iconButton(reliveCard, "btnReliveVideo", Sprite::Video, game, "btnRelive",
                        ui::anchored({1, 1}, {-30, -30}, {110, 110}), buttonStyle(0xab47bc))
             .object();

    // ---- Game over ----
    SceneObject& overCard = modal(root, shape, "gameOverUI", {800, 980}, s.gameOverUI);
    s.gameOverUI->add<AudioSource>();  // the win and lose screens' own cue
    s.gameOverText =
        &ui::label(overCard, "gameOverText", "", ui::anchored({0.5f, 1}, {0, -60}, {740, 140}),
                   {.fontSize = 64, .color = kInk, .bold = true});
    // The picture says how it ended: a trophy, or a spent heart (the archer ran out of them);
    // each button says what it does, in words and a picture.
    // On a dark disc: the gold trophy and the grey heart hardly show on the white card alone.
    ui::image(overCard, "resultBack", ui::centred({0, 60}, {220, 220}), Sprite::Circle,
              rgb(0x283593))
        .raycastTarget = false;
    Image& result = ui::image(overCard, "result", ui::centred({0, 60}, {150, 150}), Sprite::Trophy,
                              rgb(0xffb300));
    result.raycastTarget = false;
    result.preserveAspect = true;
    hud.resultIcon = &result;
    hud.lostIcon = Sprite::Heart;
    hud.lostColour = rgb(0x90a4ae);
    // "Next" after a win (the next level is stored), "Play" after a loss (the same level): the
    // scene is played again either way, so one button does it, its arrow or replay mark set by
    // the outcome.
    Button& next = ui::button(overCard, "btnNext", "Next", game, "btnRestart",
                              ui::centred({0, -165}, {560, 160}), buttonStyle(0x43a047, 68));
    Image& nextIcon = ui::image(next.object(), "Icon", ui::anchored({0, 0.5f}, {36, 0}, {96, 96}),
                                Sprite::ArrowRight, kWhite);
    nextIcon.raycastTarget = false;
    hud.nextIcon = &nextIcon;
    s.btnNextObj = &next.object();
    // The match hides the next/play button after a loss on the last level; a retry stands in.
    Button& retry = ui::button(overCard, "btnRetry", "Retry", game, "btnRestart",
                               ui::centred({0, -165}, {560, 160}), buttonStyle(0x43a047, 68));
    ui::image(retry.object(), "Icon", ui::anchored({0, 0.5f}, {36, 0}, {96, 96}), Sprite::Restart,
              kWhite)
        .raycastTarget = false;
    retry.object().setActive(false);
    hud.nextButton = &next.object();
    hud.retryButton = &retry.object();
    // The win's stars, one per heart kept, over the trophy's disc.
    SceneObject& stars = ui::group(overCard, "stars", ui::centred({0, 232}, {360, 110}));
    for (int i = 0; i < 3; ++i) {
        Image& star = ui::image(stars, ("star" + std::to_string(i)).c_str(),
                                ui::centred({float(i - 1) * 120.f, i == 1 ? 12.f : 0.f}, {96, 96}),
                                Sprite::Star, rgb(0xffc107));
        star.raycastTarget = false;
        hud.stars.push_back(&star);
    }
    stars.setActive(false);
    hud.starsRow = &stars;
    Button& menu = ui::button(overCard, "btnMenu", "Menu", game, "btnMain",
                              ui::centred({0, -345}, {560, 130}), buttonStyle(0x546e7a, 60));
    ui::image(menu.object(), "Icon", ui::anchored({0, 0.5f}, {40, 0}, {84, 84}), Sprite::Home,
              kWhite)
        .raycastTarget = false;
    return s;
}

}  // namespace sk::archery_content
