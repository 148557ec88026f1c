// The archery match's tuning: the values the scene and templates give the components, in one
// place, with the reasons they were chosen and the play-test figures behind them (seeded
// headless matches; shot outcomes predicted by the autoplay's flight model where noted).
//
// Units: world units (an archer is 2.2 tall; platforms stand ~12 apart), kilograms, seconds.
// A launch force F acting for one 0.02 s step gives an arrow of mass m the speed F × 0.02 ÷ m.
#pragma once

namespace sk::archery_tuning {

// An aim point: its name, its angle above the line it is laid out from, its distance from the
// bow (which, times the archer's power, is the shot's power; capped at 3).
struct AimPoint {
    const char* name;
    float degrees;
    float dist;
};

// ---- The archers' size ----------------------------------------------------------------------
// Every archer's figure, its bow and its collider are this much larger than the 2.2-tall model
// they are built from (3.2 tall), so that on a portrait phone, whose width must hold both
// archers 12 units apart, a figure is a fifth of the screen's width (12 % of a 9:16 screen's
// height rather than 8 %). Seeded autoplay matches (3 × 900 s) won 47 and lost 4 with the
// smaller figures, 52 and 1 with these: the larger targets on both sides about cancel out.
// The aim points keep their distances from the bow (the shot powers do not change); the
// arrows leave from the larger bow, a little higher and further out.
inline constexpr float figureScale = 1.45f;

// ---- The player's archer --------------------------------------------------------------------
// Power per unit of aim distance. The aim points lie 2.2–2.35 from the bow at 35°–60° above the
// horizontal; with an arrow of 0.1 kg, 25 × 2.2 × 0.02 ÷ 0.1 = 11 units/s carries the middle shot
// the ~12 units to the next platform. Steep aims make the landing spot follow the ±50 %
// variation closely (from a quarter of the range to twice it): unsteered, about one shot in ten
// hits (9 % of 265 seeded shots), and the wind has to bring the others home.
inline constexpr float playerPower = 25.f;
inline constexpr AimPoint playerAims[3] = {
    {"pointU", 60, 2.35f}, {"pointM", 48, 2.2f}, {"pointD", 35, 2.25f}};
inline constexpr int playerHP = 3;
inline constexpr float playerAimGlide = 0.35f;  // seconds (the target's glide, ~1 s per aim)

// ---- Arrows ---------------------------------------------------------------------------------
inline constexpr float arrowMass = 0.1f;
inline constexpr float arrowDrag = 0.05f;  // per second: a light arrow keeps its speed

// ---- Wind zones -----------------------------------------------------------------------------
// A zone accelerates an arrow by power × 0.02 ÷ 0.1 = 0.2 × power units/s² while it is inside:
// 16 units/s² at 80, 1.6 g. Measured over 223 shots of twelve seeded matches (the flight
// predicted as the physics steps it): unsteered, 11 % hit; one stroke of 5 units drawn from
// the arrow's path a third of a second ahead, in the better of eight directions, 74 % (61 % at
// a power of 60, 59 % at 100, where the push overshoots); a stroke drawn straight at the
// opponent without regard to the fall, 26 %. So a sensible zone usually hits, an unsteered shot
// usually misses, and a thoughtless one still mostly misses.
inline constexpr float windPower = 80.f;
inline constexpr float windDepth = 2.f;   // across the screen plane (world Z)
inline constexpr float windWidth = 2.2f;  // across the stroke, in the screen plane

// ---- Enemies --------------------------------------------------------------------------------
// Their aim points lie 2.7–3.0 from the bow at 48°–64° above the line to the player's feet:
// high throws, whose landing spot moves a lot with the ±25 % variation (flat ones hit whatever
// the power), in boxes that tumble to rest rather than roll on into the archer. One throw in
// three hits the player (31 % of 253 seeded throws), so the three hit points last for about
// nine throws, and a steered duel is usually won while a careless one is lost. The kinds differ
// in power (the scout's throws fall short more often, the brute's go long) and hit points.
inline constexpr AimPoint enemyAims[3] = {
    {"pointLow", 48, 2.7f}, {"pointMid", 56, 2.8f}, {"pointHigh", 64, 3.0f}};
struct EnemyKind {
    const char* name;      // template name: the part before "_" is what missions count
    int hp;                // arrows it takes
    float power;           // per unit of aim distance
    float projectileMass;  // kilograms
};
inline constexpr EnemyKind enemyKinds[4] = {
    {"enemy00_scout", 1, 44.f, 0.25f},
    {"enemy01_hunter", 2, 49.f, 0.25f},
    {"enemy02_brute", 2, 55.f, 0.25f},
    {"enemy03_chief", 3, 50.f, 0.25f},
};
inline constexpr float enemyAimGlide = 0.45f;   // seconds
inline constexpr float projectileDrag = 0.05f;  // per second
inline constexpr float projectileSpinDrag = 1.5f;

// ---- The course -----------------------------------------------------------------------------
// Percent chance of a heart pickup with each new platform: about one platform in three, so a
// heart mission ("2_1") usually offers a pickup within the first exchanges.
inline constexpr float glHeart = 35.f;

}  // namespace sk::archery_tuning
