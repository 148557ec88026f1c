// The archers: the player's archer of the match scene, the four enemy archer templates, the
// player's arrow and the enemies' projectiles.

// ---- Includes -------------------------------------------------------------------------------
#include <cmath>

#include "archery/combat/FlightTrail.h"
#include "archery/combat/HealthPips.h"
#include "archery/combat/atkObjS.h"
#include "archery/combat/control.h"
#include "archery/combat/enemy.h"
#include "common/vocabulary.h"
#include "content/archery/archery_parts.h"
#include "content/archery/tuning.h"
#include "platform/physics.h"

namespace sk::archery_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

namespace tune = archery_tuning;
constexpr float kPi = 3.14159265f;

// A point `dist` from the origin at `degrees` above the horizontal, ahead along +Z (enemies'
// pivot frame) or +X (the player's).
vec3 aimPoint(float degrees, float dist, bool alongZ) {
    const float a = degrees * kPi / 180.f;
    return alongZ ? vec3(0, dist * std::sin(a), dist * std::cos(a))
                  : vec3(dist * std::cos(a), dist * std::sin(a), 0);
}

CapsuleCollider& archerCollider(SceneObject& root) {
    CapsuleCollider& c = root.add<CapsuleCollider>();
    const float k = tune::figureScale;  // as large as the figure
    c.center = {0, 1.05f * k, 0};
    c.radius = 0.35f * k;
    c.height = 2.1f * k;
    return c;
}

const FigureStyle kEnemyStyles[4] = {
    // scout: light, green hood
    {rgb(0xf2c59b), rgb(0x5b8c3a), rgb(0x4a3b2a), rgb(0x3e6b2a), 0, true, 0.9f},
    // hunter: brown cap
    {rgb(0xe0a878), rgb(0xa0522d), rgb(0x3b3b4f), rgb(0x6d4c41), 1, true, 1.0f},
    // brute: horned helmet, broad
    {rgb(0xc98b6b), rgb(0x7b1f1f), rgb(0x2f2f2f), rgb(0x9e9e9e), 2, true, 1.25f},
    // chief: purple robe and a crown
    {rgb(0xf0c8a0), rgb(0x5e35b1), rgb(0x311b92), rgb(0xffc107), 3, true, 1.1f},
};

// A streak behind a flying projectile: a cone from `width` at the projectile to a point behind.
void addTrail(SceneObject& root, float width, MaterialPtr material, float seconds) {
    SceneObject& streak = root.addChild("trail");
    show(streak, {part(Mesh::cone(), {0, 0, 0.5f}, {width, 1.f, width}, {1, 1, 1, 1}, {90, 0, 0})},
         std::move(material));
    FlightTrail& t = root.add<FlightTrail>();
    t.streak = &streak;
    t.seconds = seconds;
}

void buildProjectile(SceneObject& root, int kind) {
    root.name = std::string(kProjectiles[kind]).substr(8);
    root.tag = std::string(tags::atkObj);
    RigidBody& rb = root.add<RigidBody>();
    rb.mass = tune::enemyKinds[kind].projectileMass;
    rb.drag = tune::projectileDrag;
    rb.angularDrag = tune::projectileSpinDrag;
    // A box: it tumbles to rest where it lands instead of rolling on into the archer.
    root.add<BoxCollider>().size = vec3(0.42f);
    root.add<atkObjS>().jianDO = false;
    SceneObject& model = root.addChild("model");
    switch (kind) {
        case 0:  // a dagger
            show(model,
                 {part(Mesh::box(), {0, 0.12f, 0}, {0.05f, 0.34f, 0.12f}, rgb(0xcfd8dc)),
                  part(Mesh::box(), {0, -0.08f, 0}, {0.07f, 0.05f, 0.24f}, rgb(0x5d4037)),
                  part(Mesh::cylinder(), {0, -0.2f, 0}, {0.07f, 0.2f, 0.07f}, rgb(0x5d4037))});
            break;
        case 1:  // a stone
            show(model, {part(Mesh::sphere(), {0, 0, 0}, {0.46f, 0.4f, 0.44f}, rgb(0x8d8d8d)),
                         part(Mesh::sphere(), {0.08f, 0.1f, 0.05f}, vec3(0.2f), rgb(0xa5a5a5))});
            break;
        case 2:  // an axe
            show(model, {part(Mesh::cylinder(), {0, 0, 0}, {0.07f, 0.6f, 0.07f}, rgb(0x795548)),
                         part(Mesh::box(), {0, 0.22f, 0.1f}, {0.06f, 0.2f, 0.24f}, rgb(0xb0bec5))});
            break;
        default:  // a fireball: a hot core in a flame, trailing fire
            show(model,
                 {part(Mesh::sphere(), {0, 0, 0}, vec3(0.46f), rgb(0xff7043)),
                  part(Mesh::sphere(), {0, 0, 0}, vec3(0.3f), rgb(0xffeb3b))},
                 glow({1, 1, 1, 1}));
            show(model.addChild("flame"),
                 {part(Mesh::sphere(), {0, 0, 0}, vec3(0.72f), {1, 1, 1, 1})},
                 glow(rgb(0xff5722, 0.45f)));
            addTrail(root, 0.3f, glow(rgb(0xffb300, 0.75f)), 0.14f);
            break;
    }
}

// The row of hit-point pips over an enemy's head: one per hit point, on a dark backing, facing
// the camera; the row stays upright while the body squashes and turns.
void buildHealthPips(SceneObject& root, enemy& en, int hp) {
    constexpr float kPitch = 0.62f;
    SceneObject& row = root.addChild("hp");
    row.setLocalPosition({0, 2.2f * tune::figureScale + 0.6f, -0.3f});
    HealthPips& pips = row.add<HealthPips>();
    pips.owner = &en;
    for (int i = 0; i < hp; ++i) {
        const float x = (float(i) - float(hp - 1) * 0.5f) * kPitch;
        SceneObject& pip = row.addChild("pip" + std::to_string(i));
        pip.setLocalPosition({x, 0, 0});
        show(pip, {part(Mesh::box(), {0, 0, 0.04f}, {0.58f, 0.4f, 0.06f}, {1, 1, 1, 1})},
             glow(rgb(0x1a1c24)));
        SceneObject& lit = pip.addChild("full");
        show(lit, {part(Mesh::box(), vec3(0), {0.46f, 0.28f, 0.06f}, {1, 1, 1, 1})},
             glow(rgb(0xff3b5c)));
        SceneObject& gone = pip.addChild("spent");
        show(gone, {part(Mesh::box(), vec3(0), {0.46f, 0.28f, 0.06f}, {1, 1, 1, 1})},
             glow(rgb(0x5a5f6e)));
        gone.setActive(false);
        pips.full.push_back(&lit);
        pips.spent.push_back(&gone);
    }
}

void buildEnemy(Engine& engine, SceneObject& root, int kind) {
    const tune::EnemyKind& k = tune::enemyKinds[kind];
    root.name = k.name;
    root.tag = std::string(tags::enemy);
    archerCollider(root);
    root.add<Animator>().controller = archerOwnController();
    const Figure f = buildFigure(root, kEnemyStyles[kind], enemyBodyController());

    enemy& en = root.add<enemy>();
    en.HP = k.hp;
    en.power = k.power;
    en.fireForward = f.fireForward;
    en.firePoint = f.firePoint;
    en.jiantou = f.jiantou;
    en.atkObj = engine.resources.loadTemplate(kProjectiles[kind]);
    en.smoothTime = tune::enemyAimGlide;
    // The pivot at the shoulder; its +Z turns to the player before every aim.
    SceneObject& points = root.addChild("points");
    points.setPosition(f.fireForward->position());
    points.setLocalEulerAngles({0, -90, 0});
    en.points = &points;
    for (const tune::AimPoint& a : tune::enemyAims) {
        SceneObject& p = points.addChild(a.name);
        p.setLocalPosition(aimPoint(a.degrees, a.dist, true));
        en.point.push_back(&p);
    }
    en.target = &points.addChild("target");
    buildHealthPips(root, en, k.hp);
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void registerArcherTemplates(Engine& engine) {
    engine.resources.addTemplate(kArrow, [](Engine&, SceneObject& root) {
        root.name = "arrow";
        root.tag = std::string(tags::atkObj);
        RigidBody& rb = root.add<RigidBody>();
        rb.mass = tune::arrowMass;
        rb.drag = tune::arrowDrag;
        rb.freezeRotation = true;  // it turns by its facing, never by forces
        BoxCollider& c = root.add<BoxCollider>();
        c.size = {0.14f, 0.14f, 0.6f};
        c.isTrigger = true;
        root.add<atkObjS>().jianDO = true;
        // The tip is at local −Z: the arrow faces back along its path.
        show(root.addChild("model"),
             {part(Mesh::cylinder(), {0, 0, 0.02f}, {0.08f, 0.96f, 0.08f}, rgb(0x8d6e63),
                   {90, 0, 0}),
              part(Mesh::cone(), {0, 0, -0.5f}, {0.18f, 0.22f, 0.18f}, rgb(0xcfd8dc), {-90, 0, 0}),
              part(Mesh::box(), {0, 0.08f, 0.42f}, {0.03f, 0.16f, 0.22f}, rgb(0xe53935)),
              part(Mesh::box(), {0, -0.08f, 0.42f}, {0.03f, 0.16f, 0.22f}, rgb(0xe53935)),
              part(Mesh::box(), {0.08f, 0, 0.42f}, {0.16f, 0.03f, 0.22f}, rgb(0xffffff))});
        root.addChild("hitPoint").setLocalPosition({0, 0, -0.45f});
        addTrail(root, 0.06f, glow(rgb(0xffffff, 0.6f)), 0.08f);
    });
    for (int i = 0; i < 4; ++i) {
        engine.resources.addTemplate(kProjectiles[i],
                                     [i](Engine&, SceneObject& root) { buildProjectile(root, i); });
        engine.resources.addTemplate(kEnemies[i],
                                     [i](Engine& e, SceneObject& root) { buildEnemy(e, root, i); });
    }
}

SceneObject& buildPlayerArcher(Engine& engine, SceneObject& heartIcon) {
    SceneObject& root = engine.createObject("player");
    root.tag = std::string(tags::player);
    archerCollider(root);
    Animator& own = root.add<Animator>();
    own.controller = archerOwnController();
    const FigureStyle style{.skin = rgb(0xf5cba7),
                            .shirt = rgb(0x1e88e5),
                            .trousers = rgb(0x37474f),
                            .accent = rgb(0x0d47a1),
                            .headgear = 4};
    const Figure f = buildFigure(root, style, playerBodyController());

    control& c = root.add<control>();
    c.HP = tune::playerHP;
    c.heart = &heartIcon;
    c.power = tune::playerPower;
    c.fireForward = f.fireForward;
    c.firePoint = f.firePoint;
    c.jiantou = f.jiantou;
    c.atkObj = engine.resources.loadTemplate(kArrow);
    c.ani = &own;
    c.smoothTime = tune::playerAimGlide;
    // The aim starts at the shoulder and glides to one of three points ahead.
    SceneObject& aimFrom = root.addChild("aim");
    aimFrom.setPosition(f.fireForward->position());
    c.target = &aimFrom.addChild("target");
    for (const tune::AimPoint& a : tune::playerAims) {
        SceneObject& p = aimFrom.addChild(a.name);
        p.setLocalPosition(aimPoint(a.degrees, a.dist, false));
        c.point.push_back(&p);
    }
    return root;
}

}  // namespace sk::archery_content
