// MissionHud: shows the level being played, its mission and the progress on the match screen.
//
// Every frame it reads the match manager's public state (level, the mission's type and count,
// missionCount, gameOverDO) and, when any of it changed, rewrites its labels: `levelText` reads
// "Level N"; `missionText` reads the text of the mission type (`typeTexts`, by type: "{n}"
// becomes the count, "{s}" a plural "s", "{y}" "y" or "ies"); `progressText` reads
// "done / count", or `completedText` once the level is won; `resultIcon` (on the game-over
// panel) shows `wonIcon` once the level is won and `lostIcon` before, and `nextIcon` (on the
// panel's next/play button) shows what that button does: `wonNextIcon` (on to the next level)
// or `lostNextIcon` (the same level again). After a loss `retryButton` ("Retry") shows over
// that button, in its place, so the player reads what it does; the match still labels its own
// button "Play", and on the last level hides it. On a win `stars` light one per heart the
// player's archer kept (`starColour`, the rest `dimColour`), and `starsRow` shows; it hides
// after a loss. `missionIcon` and `introIcon` show the mission's picture (`typeSprites`,
// `typeColours`, by type) and `introText` the mission's text again (the match's opening card).
// The match does not depend on it.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>
#include <vector>

#include "archery/flow/gameManage.h"
#include "platform/ui.h"

namespace sk {

class MissionHud : public ComponentOf<MissionHud> {
  public:
    SK_COMPONENT(MissionHud)
    Ref<gameManage> gm;                  // the match manager (scene)
    Ref<Label> levelText;                // "Level N" (scene)
    Ref<Label> missionText;              // what the mission asks (scene)
    Ref<Label> progressText;             // "done / count" (scene)
    std::vector<std::string> typeTexts;  // by mission type, "{n}" = the count (scene)
    Ref<Label> introText;                // the opening card's mission text (scene)
    Ref<Image> missionIcon, introIcon;   // the mission's picture, on the card and the opening
    std::vector<Sprite> typeSprites;     // by mission type (scene)
    std::vector<vec4> typeColours;       // by mission type (scene)
    std::string completedText = "Mission completed!";
    Ref<Image> resultIcon;  // the game-over panel's picture (scene)
    Sprite wonIcon = Sprite::Trophy;
    Sprite lostIcon = Sprite::Cross;
    vec4 wonColour{1.f, 0.7f, 0.f, 1.f}, lostColour{0.9f, 0.25f, 0.25f, 1.f};
    Ref<Image> nextIcon;  // the next/play button's picture (scene)
    Sprite wonNextIcon = Sprite::ArrowRight;
    Sprite lostNextIcon = Sprite::Restart;
    Ref<SceneObject> nextButton, retryButton;  // the next/play button and its stand-in (scene)
    Ref<SceneObject> starsRow;                 // the win's stars (scene)
    std::vector<Ref<Image>> stars;             // left to right (scene)
    vec4 starColour{1.f, 0.76f, 0.03f, 1.f}, dimColour{0.8f, 0.82f, 0.86f, 1.f};

    void frame() override;

  private:
    int shownLevel_ = -1, shownType_ = -1, shownLeft_ = -1, shownStars_ = -1;
    bool shownWon_ = false;
};

}  // namespace sk
