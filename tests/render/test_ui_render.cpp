// The UI pass on Mesa's software renderer: labels, panels, sprites, fills and clipping checked
// by pixel, and presses made with real SDL events reaching the element drawn under them.

#include <SDL2/SDL.h>

#include "platform/gl/ui_atlas.h"
#include "platform/ui.h"
#include "tests/render/render_fixture.h"

namespace sk::test {
namespace {

using UIRender = RenderTest;

const Rgb kBlack{0, 0, 0};

// Counts its button presses.
class Clicks : public ComponentOf<Clicks> {
  public:
    SK_COMPONENT(Clicks)
    int n = 0;
    void declareOperations() override {
        addOperation("Press", [this] { ++n; });
    }
};

// Stands for the 3D scene's colliders below the UI.
class SceneLayer : public PointerLayer {
  public:
    int priority() const override { return 0; }
    bool press(Engine&, vec2) override { return ++presses, true; }
    void drag(Engine&, vec2) override {}
    void release(Engine&, vec2) override {}
    int presses = 0;
};

TEST_F(UIRender, LabelTextIsDrawnInsideItsRectOnTwoLines) {
    Canvas& c = ui::canvas(engine(), "UI");
    Label& label = ui::label(c.object(), "Guide", "Guide\nopen", ui::centred({0, 0}, {600, 400}),
                             {.fontSize = 120, .color = {1, 1, 1, 1}});
    frame();
    const ScreenRect r = label.object().get<UIRect>()->screenRect();
    ASSERT_EQ(r, (ScreenRect{120, 380, 300, 200})) << "the canvas scales 1080x1920 to 540x960";
    const int x0 = int(r.x), y0 = int(r.y), x1 = int(r.x + r.w), y1 = int(r.y + r.h);
    EXPECT_EQ(countDiffering(kBlack, x0, y0, x1, y1, false), 0) << "no text pixel outside";
    const int midY = y0 + int(r.h / 2);
    const int upper = countDiffering(kBlack, x0, y0, x1, midY, true);
    const int lower = countDiffering(kBlack, x0, midY, x1, y1, true);
    EXPECT_GT(upper, 400) << "the first line";
    EXPECT_GT(lower, 400) << "the second line";
    // Some text pixels are fully the label's colour, not just a grey haze.
    int white = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) white += at(x, y).brightness() >= 760;
    EXPECT_GT(white, 200);

    // New text shows at the next frame, and an empty text draws nothing.
    label.text = "";
    frame();
    EXPECT_EQ(countDiffering(kBlack, 0, 0, kWidth, kHeight, true), 0);
}

// White text on a white panel is invisible; its outline (and its shadow) make it readable, drawn
// around and under the glyphs, never over them.
TEST_F(UIRender, LabelOutlineAndShadowAreDrawnAroundTheText) {
    Canvas& c = ui::canvas(engine(), "UI");
    ui::panel(c.object(), "Pale", ui::fill(), {1, 1, 1, 1});
    Label& label = ui::label(c.object(), "Text", "IOI", ui::centred({0, 0}, {800, 300}),
                             {.fontSize = 200, .color = {1, 1, 1, 1}, .bold = true});
    const Rgb white{255, 255, 255};
    auto dark = [&] {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += at(x, y).brightness() < 200;
        return n;
    };
    frame();
    EXPECT_EQ(dark(), 0) << "white on white: nothing to see";

    label.outlineColor = {0, 0, 0, 1};
    label.outlineWidth = 8;  // 4 screen pixels at 540x960
    frame();
    const int outlined = dark();
    EXPECT_GT(outlined, 500) << "an outline around the glyphs";
    // The glyphs stay white on top: the middle of the "I" stroke is the text's colour.
    const ScreenRect r = label.object().get<UIRect>()->screenRect();
    int whiteInside = 0;
    for (int x = int(r.x); x < int(r.x + r.w); ++x)
        whiteInside += near(at(x, int(r.centre().y)), white, 10);
    EXPECT_GT(whiteInside, 40) << "the text itself is drawn over its outline";
    // Nothing strays more than the outline's width (plus the edge's smoothing) beyond the glyphs.
    ScreenRect box{1e9f, 1e9f, 0, 0};
    float x1 = 0, y1 = 0;
    for (const UIGlyph& g : label.glyphs()) {
        if (g.quad.empty()) continue;
        box.x = std::min(box.x, g.quad.x), box.y = std::min(box.y, g.quad.y);
        x1 = std::max(x1, g.quad.x + g.quad.w), y1 = std::max(y1, g.quad.y + g.quad.h);
    }
    EXPECT_EQ(
        countDiffering(white, int(box.x) - 6, int(box.y) - 6, int(x1) + 6, int(y1) + 6, false), 0);

    label.outlineColor.a = 0;
    label.shadowColor = {0, 0, 0, 1};
    label.shadowOffset = {10, 10};
    frame();
    EXPECT_GT(dark(), 300) << "a shadow";
    EXPECT_LT(dark(), outlined) << "a shadow shows on one side only";
}

TEST_F(UIRender, AnOutlineLooksAsTheTextDrawnAtEightPointsAroundIt) {
    // The outline is one quad per glyph from a bitmap the atlas makes; it must look as the
    // text drawn in the outline's colour at the eight points of its circle, under the text. A
    // see-through colour over grey shows how the copies pile up where they overlap.
    Canvas& c = ui::canvas(engine(), "UI");
    ui::panel(c.object(), "Grey", ui::fill(), {0.5f, 0.5f, 0.5f, 1});
    const vec4 ring{0.9f, 0.1f, 0.1f, 0.6f}, white{1, 1, 1, 1};
    const ui::TextStyle text{.fontSize = 200, .color = white, .bold = true};
    Label& outlined =
        ui::label(c.object(), "Outlined", "Sag", ui::centred({0, 0}, {800, 300}), text);
    outlined.outlineColor = ring;
    outlined.outlineWidth = 8;  // 4 screen pixels: points 4 apart on the axes, 3 and 3 between
    frame();
    const std::vector<uint8_t> one = pixels;

    outlined.object().setActive(false);
    // Reference pixels are two screen pixels, and the circle is the same with y up.
    const vec2 points[8] = {{8, 0}, {-8, 0}, {0, 8}, {0, -8}, {6, 6}, {-6, 6}, {6, -6}, {-6, -6}};
    ui::TextStyle copy = text;
    copy.color = ring;
    for (const vec2& p : points)
        ui::label(c.object(), "Copy", "Sag", ui::centred(p, {800, 300}), copy);
    ui::label(c.object(), "Top", "Sag", ui::centred({0, 0}, {800, 300}), text);
    frame();

    int outline = 0, worst = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        for (size_t k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(int(one[i + k]) - int(pixels[i + k])));
        outline += pixels[i] > 140 && pixels[i + 1] < 110;  // reddened
    }
    EXPECT_GT(outline, 500) << "the copies draw an outline";
    EXPECT_LE(worst, 4) << "one quad per glyph draws what the eight copies draw";
}

TEST_F(UIRender, TextStillShowsWhenTheGlyphAtlasFillsUp) {
    // Big glyphs at sizes that change each frame fill the atlas every frame or two; the
    // renderer starts it afresh, and the whole frame's text is drawn, the label after the big
    // one included.
    Canvas& c = ui::canvas(engine(), "UI");
    const std::string all = "WABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz0123456789";
    Label& big = ui::label(c.object(), "Big", all, ui::anchored({0, 1}, {0, 0}, {1080, 400}),
                           {.fontSize = 400, .color = {1, 1, 1, 1}, .align = HAlign::Left});
    ui::label(c.object(), "After", "Guide", ui::anchored({0.5f, 0}, {0, 0}, {1080, 200}),
              {.fontSize = 100, .color = {1, 1, 1, 1}});
    for (int size = 400; size <= 480; size += 20) {
        SCOPED_TRACE(size);
        big.fontSize = float(size);
        frame();
        EXPECT_GT(countDiffering(kBlack, 0, 0, kWidth / 2, 200, true, 100), 1000) << "the W";
        EXPECT_GT(countDiffering(kBlack, 0, kHeight - 100, kWidth, kHeight, true, 100), 500)
            << "the label drawn after the big one";
    }
}

TEST_F(UIRender, TheAtlasGrowsForMoreTextAndKeepsWhatItHeld) {
    // A label and a sprite drawn from the atlas as it starts; then enough big glyphs to need
    // more rows than it has. Once they are gone the first frame is drawn again to the byte:
    // the glyphs and the sprite were kept across the growth, where the old regions still point.
    Canvas& c = ui::canvas(engine(), "UI");
    ui::label(c.object(), "Small", "Guide 42", ui::anchored({0.5f, 0}, {0, 0}, {1080, 200}),
              {.fontSize = 100, .color = {1, 1, 1, 1}});
    ui::image(c.object(), "Star", ui::centred({0, 300}, {300, 300}), Sprite::Star);
    frame();
    ASSERT_EQ(renderer->atlas().rows(), UIAtlas::kStartRows);
    const std::vector<uint8_t> first = pixels;
    ASSERT_GT(countDiffering(kBlack, 0, 0, kWidth, kHeight, true), 1000);

    const std::string all = "WABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz0123456789";
    Label& big = ui::label(c.object(), "Big", all, ui::anchored({0, 1}, {0, 0}, {1080, 400}),
                           {.fontSize = 300, .color = {1, 1, 1, 1}, .align = HAlign::Left});
    frame();
    EXPECT_GT(renderer->atlas().rows(), UIAtlas::kStartRows);
    EXPECT_GT(countDiffering(kBlack, 0, 0, kWidth / 2, 100, true, 100), 500) << "the big text";

    big.object().setActive(false);
    frame();
    EXPECT_TRUE(pixels == first) << "the label and the sprite as before the growth";
}

TEST_F(UIRender, PanelsCoverTheSceneAndHideWithTheirChildren) {
    addCamera({0, 0, -5}, {0, 0, 0}, {0.2f, 0.3f, 0.5f, 1.f});
    addMesh(Mesh::box(), {0, 0, 0}, {1, 1, 0, 1}, nullptr, true).object().setLocalScale(vec3(3.f));
    Canvas& c = ui::canvas(engine(), "UI");
    SceneObject& panel =
        ui::panel(c.object(), "Panel", ui::centred({0, 0}, {800, 800}), {1, 0, 0, 1});
    Image& badge =
        ui::image(panel, "Badge", ui::centred({200, 200}, {200, 200}), Sprite::None, {0, 1, 0, 1});
    // The badge's centre (reference y is up); a point below both the panel and the box.
    const vec2 centre(kWidth / 2, kHeight / 2), badgeAt = centre + vec2(100, -100);
    const vec2 outside = centre + vec2(0, 420);

    frame();
    EXPECT_TRUE(near(at(centre), {255, 0, 0})) << "the UI is drawn over the 3D scene";
    EXPECT_TRUE(near(at(badgeAt), {0, 255, 0})) << "children after their parent";
    EXPECT_TRUE(near(at(outside), bytes({0.2f, 0.3f, 0.5f})));

    badge.enabled = false;
    frame();
    EXPECT_TRUE(near(at(badgeAt), {255, 0, 0})) << "a disabled image is not drawn";

    badge.enabled = true;
    panel.setActive(false);
    frame();
    EXPECT_TRUE(near(at(centre), {255, 255, 0})) << "the box shows where the panel was";
    EXPECT_TRUE(near(at(badgeAt), {255, 255, 0})) << "the child hides with its panel";

    c.enabled = false;
    panel.setActive(true);
    frame();
    EXPECT_TRUE(near(at(centre), {255, 255, 0})) << "a disabled canvas draws nothing";
}

TEST_F(UIRender, SpritesAndFillsCoverTheirShapes) {
    Canvas& c = ui::canvas(engine(), "UI");
    // 200 x 200 screen pixels in the middle of the screen.
    Image& im =
        ui::image(c.object(), "Image", ui::centred({0, 0}, {400, 400}), Sprite::None, {1, 1, 1, 1});
    const vec2 centre(kWidth / 2.f, kHeight / 2.f);
    // A point of the image in its own −1..1 square (y up) → the screen.
    auto pt = [&](float x, float y) { return centre + vec2(x, -y) * 100.f; };
    struct Probe {
        float x, y;
        bool filled;
    };
    struct Case {
        const char* name;
        Sprite sprite;
        ImageType type;
        FillMethod method;
        float amount;
        bool fromEnd, clockwise;
        std::vector<Probe> probes;
    };
    const auto simple = ImageType::Simple, filled = ImageType::Filled;
    const auto H = FillMethod::Horizontal, V = FillMethod::Vertical, R = FillMethod::Radial;
    const Case cases[] = {
        {"plain", Sprite::None, simple, R, 1, false, true, {{0, 0, true}, {-0.97f, 0.97f, true}}},
        {"rounded",
         Sprite::Rounded,
         simple,
         R,
         1,
         false,
         true,
         {{0, 0, true}, {-0.97f, 0.97f, false}, {0.97f, 0, true}, {0, -0.97f, true}}},
        {"circle",
         Sprite::Circle,
         simple,
         R,
         1,
         false,
         true,
         {{0, 0, true}, {0.8f, 0, true}, {0, -0.8f, true}, {0.9f, 0.9f, false}}},
        {"heart",
         Sprite::Heart,
         simple,
         R,
         1,
         false,
         true,
         {{0, 0, true}, {-0.45f, 0.45f, true}, {0, 0.82f, false}, {-0.9f, -0.9f, false}}},
        {"cross",
         Sprite::Cross,
         simple,
         R,
         1,
         false,
         true,
         {{0, 0, true}, {0.5f, 0.5f, true}, {0.5f, 0, false}, {0, -0.5f, false}}},
        {"horizontal half",
         Sprite::None,
         filled,
         H,
         0.5f,
         false,
         true,
         {{-0.5f, 0, true}, {0.5f, 0, false}}},
        {"horizontal quarter from the right",
         Sprite::None,
         filled,
         H,
         0.25f,
         true,
         true,
         {{0.75f, 0, true}, {0.25f, 0, false}, {-0.5f, 0, false}}},
        {"vertical half from the bottom",
         Sprite::None,
         filled,
         V,
         0.5f,
         false,
         true,
         {{0, -0.5f, true}, {0, 0.5f, false}}},
        {"radial quarter clockwise",
         Sprite::None,
         filled,
         R,
         0.25f,
         false,
         true,
         {{0.5f, 0.5f, true}, {-0.5f, 0.5f, false}, {0.5f, -0.5f, false}, {-0.5f, -0.5f, false}}},
        {"radial quarter anticlockwise",
         Sprite::Circle,
         filled,
         R,
         0.25f,
         false,
         false,
         {{-0.5f, 0.5f, true}, {0.5f, 0.5f, false}, {-0.5f, -0.5f, false}}},
        {"radial three quarters",
         Sprite::Rounded,
         filled,
         R,
         0.75f,
         false,
         true,
         {{0.5f, 0.5f, true}, {0.5f, -0.5f, true}, {-0.5f, -0.5f, true}, {-0.5f, 0.5f, false}}},
        {"empty fill",
         Sprite::None,
         filled,
         R,
         0.f,
         false,
         true,
         {{0.5f, 0.5f, false}, {0, 0, false}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        im.sprite = k.sprite;
        im.type = k.type;
        im.fillMethod = k.method;
        im.setFillAmount(k.amount);
        im.fillFromEnd = k.fromEnd;
        im.fillClockwise = k.clockwise;
        frame();
        for (const Probe& p : k.probes) {
            const Rgb got = at(pt(p.x, p.y));
            EXPECT_TRUE(near(got, p.filled ? Rgb{255, 255, 255} : kBlack, 40))
                << "at (" << p.x << ", " << p.y << ") want " << (p.filled ? "filled" : "empty");
        }
    }
}

TEST_F(UIRender, EverySpriteIsDrawnInsideItsRect) {
    Canvas& c = ui::canvas(engine(), "UI");
    Image& im =
        ui::image(c.object(), "Image", ui::centred({0, 0}, {400, 400}), Sprite::None, {1, 1, 1, 1});
    for (int s = 0; s < int(Sprite::Count); ++s) {
        SCOPED_TRACE(spriteName(Sprite(s)));
        im.sprite = Sprite(s);
        frame();
        const int inside = countDiffering(kBlack, 170, 380, 370, 580, true);
        EXPECT_GT(inside, 200 * 200 / 12) << "a visible shape";
        EXPECT_LT(inside, 200 * 200 + 1);
        EXPECT_EQ(countDiffering(kBlack, 170, 380, 370, 580, false), 0);
    }
}

// A window run bakes the sprites off the main thread and hands them to the renderer: each
// must land in its own cell, drawn exactly as a sprite baked on first use.
TEST_F(UIRender, SpritesBakedAheadDrawAsThoseBakedOnUse) {
    Canvas& c = ui::canvas(engine(), "UI");
    Image& im =
        ui::image(c.object(), "Image", ui::centred({0, 0}, {400, 400}), Sprite::None, {1, 1, 1, 1});
    auto drawEach = [&] {
        std::vector<std::vector<uint8_t>> frames;
        for (int s = 0; s < int(Sprite::Count); ++s) {
            im.sprite = Sprite(s);
            frame();
            frames.push_back(pixels);
        }
        return frames;
    };
    renderer->useBakedSprites(UIAtlas::bakeSprites());
    const auto ahead = drawEach();
    renderer->releaseGl();  // draws nothing from here on; a renderer baking on use takes over
    auto onUse = std::make_unique<GlRenderer>(engine());
    ASSERT_TRUE(onUse->ready()) << lastError();
    engine().addSystem(std::move(onUse));
    const auto baked = drawEach();
    for (int s = 0; s < int(Sprite::Count); ++s)
        EXPECT_TRUE(ahead[size_t(s)] == baked[size_t(s)]) << spriteName(Sprite(s));
}

TEST_F(UIRender, GroupedDrawsKeepWhatIsOnTop) {
    // Rounded red under a plain green under a rounded blue, and a letter over all: the shapes
    // share a draw, in their order; the letter comes after them, drawn by the atlas's program.
    Canvas& c = ui::canvas(engine(), "UI");
    ui::image(c.object(), "Red", ui::centred({0, 0}, {600, 600}), Sprite::Rounded, {1, 0, 0, 1});
    ui::image(c.object(), "Green", ui::centred({0, 0}, {400, 400}), Sprite::None, {0, 1, 0, 1});
    ui::image(c.object(), "Blue", ui::centred({0, 0}, {200, 200}), Sprite::Rounded, {0, 0, 1, 1});
    ui::image(c.object(), "Aside", ui::centred({0, 700}, {200, 200}), Sprite::Rounded,
              {1, 1, 1, 1});
    ui::label(c.object(), "Over", "X", ui::centred({0, 0}, {200, 200}),
              {.fontSize = 150, .color = {1, 1, 0, 1}});
    frame();
    EXPECT_TRUE(near(at(228, 480), {0, 0, 255})) << "blue over green, beside the letter";
    EXPECT_TRUE(near(at(270 + 75, 480), {0, 255, 0}));
    EXPECT_TRUE(near(at(270 + 130, 480), {255, 0, 0}));
    EXPECT_TRUE(near(at(270, 480 - 350), {255, 255, 255}));
    int yellow = 0;
    for (int y = 430; y < 530; ++y)
        for (int x = 220; x < 320; ++x) yellow += near(at(x, y), {255, 255, 0}, 30) ? 1 : 0;
    EXPECT_GT(yellow, 300) << "the letter on top of all";
    // Red, green, blue and Aside in one draw, then the letter.
    EXPECT_EQ(renderer->stats().ui.batches, 2);
}

TEST_F(UIRender, ClippingRectsCutTheirChildren) {
    Canvas& c = ui::canvas(engine(), "UI");
    SceneObject& view = ui::group(c.object(), "View", ui::centred({0, 0}, {400, 400}));
    view.get<UIRect>()->clipChildren = true;
    ui::image(view, "Wide", ui::centred({0, 0}, {1000, 200}), Sprite::None, {1, 1, 1, 1});
    Label& text = ui::label(view, "Text", "WWWWWWWWWWWW", ui::centred({0, -150}, {1000, 100}),
                            {.fontSize = 90, .color = {1, 1, 1, 1}});
    text.raycastTarget = false;
    frame();
    // The view is 200 x 200 pixels at the centre: nothing of its children outside it.
    EXPECT_EQ(countDiffering(kBlack, 170, 380, 370, 580, false), 0);
    EXPECT_TRUE(near(at(171, 480), {255, 255, 255}));
    EXPECT_TRUE(near(at(368, 480), {255, 255, 255}));
    EXPECT_GT(countDiffering(kBlack, 170, 530, 370, 580, true), 300) << "the clipped text";
}

TEST_F(UIRender, PressesFromTheWindowReachTheButtonDrawnThere) {
    SceneLayer scene;
    engine().addPointerLayer(&scene);
    Clicks& game = engine().createObject("Game").add<Clicks>();
    Canvas& c = ui::canvas(engine(), "UI");
    // At reference (740, 1460) from the bottom-left: the window's pixel (370, 230) from the top.
    ui::button(c.object(), "Level", "1", &game, "Press", ui::centred({200, 500}, {300, 150}));
    SceneObject& cover = ui::panel(c.object(), "Cover", ui::fill(), {0, 0, 0, 0.5f});
    cover.setActive(false);

    auto click = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        window.pollEvents(engine());
        frame();
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        window.pollEvents(engine());
        frame();
    };
    frame();
    EXPECT_FALSE(near(at(370, 230), kBlack)) << "the button is drawn at the window pixel";

    click(370, 230);
    EXPECT_EQ(game.n, 1);
    EXPECT_EQ(scene.presses, 0) << "the UI took the press";
    click(370 + 80, 230);  // just right of the button (150 pixels wide)
    EXPECT_EQ(game.n, 1);
    EXPECT_EQ(scene.presses, 1) << "a press beside the UI reaches the scene";

    cover.setActive(true);
    click(370, 230);
    EXPECT_EQ(game.n, 1) << "a shown panel over the button takes the press";
    EXPECT_EQ(scene.presses, 1);
    engine().removePointerLayer(&scene);
}

}  // namespace
}  // namespace sk::test
