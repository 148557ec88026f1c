// gameManage: the match's course, turns, advance, losing and winning, and its buttons.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/gameManage.h"

#include <charconv>

#include "archery/combat/control.h"
#include "archery/combat/enemy.h"
#include "common/keys.h"
#include "common/vocabulary.h"
#include "platform/audio.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// firstRun holds stored levels to this limit, and cancelRelive hides the next button when it is
// reached.
constexpr int kLastLevel = 100;

// Decimal text to an int; 0 when it is not a number.
int toInt(const std::string& s) {
    int v = 0;
    // Leading digits are enough, so "12x" gives 12. Without any, or when the number overflows an
    // int, v keeps its 0.
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Empty pieces are kept, so "3_5" gives "3" and "5", and an empty string gives one empty piece.
// The result therefore has at least one element.
std::vector<std::string> splitAt(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t at = s.find(sep, from);
        out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

void show(const Ref<SceneObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}

// The win and lose screens' cue: the game-over panel's own audio source (given by the scene)
// plays "sounds/" + name, apart from the shared source of the animation states' cues, so the
// archer's cheer or fall does not cut it off. A panel without a source stays silent.
void screenCue(Engine& e, const Ref<SceneObject>& panel, const char* name) {
    AudioSource* source = panel ? panel->get<AudioSource>() : nullptr;
    if (!source) return;
    source->clip = loadAudioClip(e, std::string("sounds/") + name);
    source->play();
}

}  // namespace

control* gameManage::playerControl() const {
    return player ? player->get<control>() : nullptr;
}

void gameManage::setNextLabel(const char* text) {
    if (!btnNextObj) return;
    if (SceneObject* t = btnNextObj->find("Text"))
        if (Label* l = t->get<Label>()) l->text = text;
}

// Lays out the next stop: a platform, an opponent on it and perhaps a heart. firstRun calls it
// once for the opening, then waitJump calls it after each kill.
void gameManage::create() {
    Engine& e = engine();
    if (platform.empty() || enemyObj.empty()) {
        e.log.error("gameManage: the scene must give at least one platform and one enemy template");
        return;
    }
    const vec3 last = platformLast ? platformLast->position() : vec3(0.f);
    // The gap to the last platform is 11 to 12.5 units. The height is drawn afresh rather than
    // added to the last one, so platforms do not drift up or down over a long match.
    const float x = last.x + 12 + e.random.range(-1.f, 0.5f);
    const float y = e.random.range(-1.5f, 2.f);
    const vec3 p(x, y, last.z);
    const quat none(1, 0, 0, 0);

    // Using the size as the upper bound relies on the integer range leaving that bound out.
    const Ref<SceneObject>& plat = platform[size_t(e.random.range(0, int(platform.size())))];
    // platformLast moves on to the new platform, which becomes both the base for the next gap and
    // the target of the next jump.
    if (plat) platformLast = &e.spawn(*plat, p, none);

    // The mission type is compared as text. Types "0", "1" and "2" have no opponent of their own
    // and draw from enemyObj alone.
    const bool missionLevel =
        !sArray.empty() && sArray[0] != "1" && sArray[0] != "0" && sArray[0] != "2";
    const int draw = e.random.range(0, 100);
    SceneObject* opponent = nullptr;
    // Draws 0 to 39 out of 100 pick the mission's own opponent, so about 40 percent of the spawns
    // on such a level count on missionObj, indexed by type.
    if (draw < 40 && missionLevel) {
        const int type = missionType();
        if (type >= 0 && size_t(type) < missionObj.size())
            opponent = missionObj[size_t(type)].get();
    } else {
        opponent = enemyObj[size_t(e.random.range(0, int(enemyObj.size())))].get();
    }
    if (opponent) e.spawn(*opponent, p, none);

    // glHeart works as a percentage: at 25 the draws 0 to 24 succeed, and at 0 none does.
    if (glHeart > float(e.random.range(0, 100))) {
        if (SceneObject* heart = e.resources.loadTemplate("heart")) {
            const float up = float(e.random.range(0, 4));
            e.spawn(*heart, {p.x - 5, p.y + up, p.z}, none);
        }
    }
}

// Hands the turn over after the player's shot. A tagged object with an enemy component starts
// aiming; when nothing carries the tag, the player gets the turn back after 3 more seconds, 4.5 in
// all.
Routine gameManage::waitPlayerFireOver() {
    co_await waitSeconds(1.5);
    if (SceneObject* foe = engine().findWithTag(tags::enemy)) {
        if (enemy* en = foe->get<enemy>()) en->stateNum = stateBeginAim;
    } else {
        startRoutine("waitEnemyFireOver", waitEnemyFireOver(3));
    }
}

Routine gameManage::waitEnemyFireOver(float count) {
    co_await waitSeconds(count);
    // The player is looked up after the wait, not before it, so no pointer is held across the
    // pause.
    if (control* c = playerControl()) c->stateNum = stateBeginAim;
}

Routine gameManage::waitJump() {
    co_await waitSeconds(1);
    Engine& e = engine();
    // The jump must come before create(), which replaces platformLast; in the other order the
    // player would be sent one platform too far.
    if (control* c = playerControl(); c && platformLast) c->jump(*platformLast);
    create();
    if (enemyObjTemp && enemyObjTemp->name.starts_with("tar"))
        if (SceneObject* fx = e.resources.loadTemplate("FX/target_dead"))
            e.spawn(*fx, enemyObjTemp->position(), quat(1, 0, 0, 0));
    // The dead opponent is destroyed last because its name and position are still needed for the
    // effect above.
    if (enemyObjTemp) e.destroy(*enemyObjTemp);
}

Routine gameManage::waitGameLoseUI() {
    co_await waitSeconds(1);
    // Three or more kills earn the offer to revive, with its countdown starting from empty; a
    // lower score goes straight to the loss screen.
    if (score >= 3) {
        reliveTimeDO = true;
        if (reliveTime) reliveTime->setFillAmount(0);
        show(reliveUI, true);
    } else {
        cancelRelive();
    }
}

Routine gameManage::waitGameWinUI() {
    co_await waitSeconds(1);
    show(gameOverUI, true);
    screenCue(engine(), gameOverUI, "win");
    if (gameOverText) gameOverText->text = "Mission Completed";
    setNextLabel("Next");
    // Winning level 100 stores 101, which firstRun brings back to 100.
    engine().store().setInt(keys::level, level + 1);
    if (control* c = playerControl()) c->happy();
}

// ---- Public functions -----------------------------------------------------------------------

void gameManage::declareOperations() {
    addOperation("btnRelive", [this] { btnRelive(); });
    addOperation("cancelRelive", [this] { cancelRelive(); });
    addOperation("btnRestart", [this] { btnRestart(); });
    addOperation("btnPause", [this] { btnPause(); });
    addOperation("btnResume", [this] { btnResume(); });
    addOperation("btnMain", [this] { btnMain(); });
    addOperation("Fail", [this] { Fail(); });
}

// A mission text such as "3_5" means type 3 with a count of 5; a missing part reads as 0.
int gameManage::missionType() const {
    return sArray.empty() ? 0 : toInt(sArray[0]);
}
int gameManage::missionTotal() const {
    return sArray.size() < 2 ? 0 : toInt(sArray[1]);
}

void gameManage::firstRun() {
    Engine& e = engine();
    show(btnReliveObj, false);
    levelMissionCount();
    level = e.store().getInt(keys::level, 0);
    if (level <= 0) {
        e.store().setInt(keys::level, 1);
        level = 1;
    } else if (level > kLastLevel) {
        level = kLastLevel;  // past the last level (won level 100): the last level again
    }
    e.log.info("level" + std::to_string(level));
    // The level is used directly as the index, so levelMission needs entries up to kLastLevel. The
    // split has to precede the calls below, since missionTotal(), missionType() and create() read
    // sArray.
    sArray = splitAt(levelMission[size_t(level)], '_');
    missionCount = missionTotal();
    missionCheck(missionType());
    // Matching the two values keeps the first physics step from taking the starting score for a
    // kill.
    scoreTemp = score;
    create();
}

void gameManage::physicsStep() {
    // enemyDie only raises the score; the change is noticed here and passed on to missionCheck.
    if (score != scoreTemp) {
        scoreTemp = score;
        missionCheck(1);
    }
    if (reliveTimeDO && reliveTime) {
        // A quarter per second fills the picture in about four seconds. The exact test against 1
        // below relies on the fill amount being capped there.
        reliveTime->setFillAmount(reliveTime->fillAmount() + engine().time.deltaTime() * 0.25f);
        if (reliveTime->fillAmount() == 1.f) {
            reliveTimeDO = false;
            cancelRelive();
        }
    }
}

void gameManage::frame() {
    // This clears the whole store, including the current level and the completed marks.
    if (engine().input.keyDown(Key::Delete)) engine().store().deleteAll();
}

void gameManage::playerFireOver() {
    startRoutine("waitPlayerFireOver", waitPlayerFireOver());
}

void gameManage::enemyFireOver(float count) {
    startRoutine("waitEnemyFireOver", waitEnemyFireOver(count));
}

void gameManage::enemyDie(SceneObject& ObjTemp) {
    // The object is remembered because waitJump needs it a second later.
    enemyObjTemp = &ObjTemp;
    startRoutine("waitJump", waitJump());
    ++score;
}

void gameManage::gameOver() {
    startRoutine("waitGameLoseUI", waitGameLoseUI());
}

void gameManage::btnRelive() {
    if (control* c = playerControl()) c->relive();
    show(reliveUI, false);
    // Stopping the countdown keeps physicsStep from calling cancelRelive after the player has
    // revived.
    reliveTimeDO = false;
    gameOverDO = false;
}

// Shows the loss, whether the score was too low for an offer, the countdown ran out or the offer
// was declined. The flag is cleared first so that the countdown cannot bring up the screen a
// second time.
void gameManage::cancelRelive() {
    reliveTimeDO = false;
    show(reliveUI, false);
    if (level == kLastLevel) show(btnNextObj, false);
    show(gameOverUI, true);
    screenCue(engine(), gameOverUI, "lose");
    if (gameOverText) gameOverText->text = "Level Failed";
    setNextLabel("Play");
    if (control* c = playerControl()) c->die();
}

void gameManage::btnRestart() {
    // The reloaded match takes its level from the store, so this moves on after a win, which
    // stored level + 1, and repeats the level after a loss.
    engine().scenes.load(engine().scenes.activeName());
}
void gameManage::btnPause() {
    engine().time.setTimeScale(0);
}
void gameManage::btnResume() {
    engine().time.setTimeScale(1);
}

void gameManage::btnMain() {
    // Time runs again before leaving, or a pause would carry over into the menu.
    engine().time.setTimeScale(1);
    engine().scenes.load("main");
}

void gameManage::Success(const std::string& /*str*/) {}
void gameManage::Fail() {}

}  // namespace sk
