// The scene "main" until the level-select menu exists: a title, the stored level and a play
// button that starts the match scene at that level.

// ---- Includes -------------------------------------------------------------------------------
#include "common/keys.h"
#include "common/vocabulary.h"
#include "content/archery/archery_parts.h"
#include "platform/camera.h"

namespace sk::archery_content {

// ---- Public functions -----------------------------------------------------------------------

void buildMenuScene(Engine& e) {
    SceneObject& cam = e.createObject("Main Camera");
    cam.tag = std::string(tags::mainCamera);
    cam.add<Camera>().background = {0.58f, 0.82f, 0.98f, 1.f};

    Canvas& canvas = ui::canvas(e, "MenuUI");
    SceneObject& root = canvas.object();
    ui::label(root, "title", "Archery Duel", ui::anchored({0.5f, 1}, {0, -360}, {1000, 200}),
              {.fontSize = 130, .color = {1, 1, 1, 1}, .bold = true});
    const int stored = e.store().getInt(keys::level, 0);
    const int level = stored < 1 ? 1 : stored > 100 ? 100 : stored;
    ui::label(root, "level", "Level " + std::to_string(level), ui::centred({0, 180}, {800, 120}),
              {.fontSize = 80, .color = {0.1f, 0.2f, 0.35f, 1}, .bold = true});
    ui::ButtonStyle style;
    style.color = rgb(0x43a047);
    style.text = {.fontSize = 80, .color = {1, 1, 1, 1}, .bold = true};
    Button& play =
        ui::button(root, "btnPlay", "Play", nullptr, "", ui::centred({0, -60}, {560, 190}), style);
    Engine* engine = &e;
    play.onClick.call([engine] { engine->scenes.load("gameMission"); });
}

}  // namespace sk::archery_content
