// Small scenes for the archery tests: a headless match of the real scene "gameMission" at a
// chosen level, and helpers to find its parts, count objects, and fire arrows and projectiles
// from the real templates.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "archery/combat/atkObjS.h"
#include "archery/combat/control.h"
#include "archery/combat/enemy.h"
#include "archery/flow/gameManage.h"
#include "common/keys.h"
#include "common/vocabulary.h"
#include "content/archery/archery_scenes.h"
#include "platform/core/harness.h"
#include "platform/physics.h"
#include "tests/support/error_lines.h"

namespace sk::test {

// A headless engine with the archery content registered; 50 frames per second, so that every
// frame runs exactly one physics step of 0.02 s.
class ArcheryTest : public ::testing::Test {
  protected:
    explicit ArcheryTest(uint64_t seed = 1) : h({.fps = 50, .seed = seed}), e(h.engine) {
        e.log.setEcho(false);
        errors.watch(e.log);
        registerArcheryContent(e);
    }

    // Fails the test on an error line it did not declare (first: it outlives the engine).
    ErrorLines errors;
    Harness h;
    Engine& e;

    // Loads "gameMission" with `level` stored under "level" (nothing stored when 0).
    void startMatch(int level) {
        if (level) e.store().setInt(keys::level, level);
        ASSERT_TRUE(e.loadSceneNow("gameMission"));
        h.step();  // first runs: the manager reads the level and lays out the first opponent
    }
    gameManage& gm() { return *e.findWithTag(tags::gameManage)->get<gameManage>(); }
    control& archer() { return *e.findWithTag(tags::player)->get<control>(); }
    SceneObject& archerObject() { return *e.findWithTag(tags::player); }
    enemy* foe() {
        SceneObject* o = e.findWithTag(tags::enemy);
        return o ? o->get<enemy>() : nullptr;
    }
    // Keeps the match's own archers from shooting (a test drives the events itself).
    void holdFire() {
        archer().enabled = false;
        for (SceneObject* o : e.findAllWithTag(tags::enemy)) o->get<enemy>()->enabled = false;
    }
    // A copy of the template at `path`, at `at`.
    SceneObject& spawn(const char* path, vec3 at, quat rotation = quat(1, 0, 0, 0)) {
        SceneObject* t = e.resources.loadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        return e.spawn(*t, at, rotation);
    }
    // Launches a copy of a projectile template from `at` towards `dir` (in the XY plane) with
    // the launch force `power`.
    atkObjS& launch(const char* path, vec3 at, vec3 dir, float power, bool gravity = true) {
        SceneObject& p = spawn(path, at, rotationTowards(dir));
        if (!gravity) p.get<RigidBody>()->useGravity = false;
        atkObjS& a = *p.get<atkObjS>();
        a.power = power;
        a.begin();
        return a;
    }
    static quat rotationTowards(vec3 dir) {
        return glm::quatLookAt(-glm::normalize(dir), vec3(0, 1, 0));
    }
    // Objects of the scene with this name.
    int countNamed(std::string_view name) const {
        int n = 0;
        e.forEachObject([&](SceneObject& o) {
            if (o.name == name && !o.isDestroyPending()) ++n;
        });
        return n;
    }
    double now() const { return e.time.gameTime(); }
    // Steps until `done` or `seconds` of frames pass; true when `done` was met.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        return h.runUntil(done, seconds);
    }
};

}  // namespace sk::test
