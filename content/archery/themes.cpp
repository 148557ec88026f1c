// The duel's ten looks, one per ten levels: sky, sea, islands and light. The missions stay the
// table's; only the place they are played in changes, so that level 17 and level 95 are told
// apart at a glance.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>

#include "content/archery/archery_parts.h"

namespace sk::archery_content {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// clang-format off
const DuelTheme kThemes[10] = {
    // name            sky                           sea       hills     island tint               sun   sun angles      ambient              cloud
    {"Blue Morning",   {0.58f, 0.82f, 0.98f, 1},     0x2b8fd6, 0x7aa7c7, {1.00f, 1.00f, 1.00f, 1}, 0.85f, {48, -35, 0}, {0.55f, 0.57f, 0.62f}, {1.00f, 1.00f, 1.00f, 0.92f}},
    {"Coral Lagoon",   {0.49f, 0.86f, 0.93f, 1},     0x00a5b5, 0x6fae7d, {1.00f, 0.98f, 0.90f, 1}, 0.90f, {60, -20, 0}, {0.58f, 0.60f, 0.58f}, {1.00f, 1.00f, 0.98f, 0.90f}},
    {"Golden Coast",   {0.99f, 0.84f, 0.60f, 1},     0x3a7fb8, 0xc9a27a, {1.00f, 0.93f, 0.80f, 1}, 0.90f, {28, -50, 0}, {0.60f, 0.54f, 0.48f}, {1.00f, 0.96f, 0.88f, 0.92f}},
    {"Sunset Reef",    {0.98f, 0.64f, 0.52f, 1},     0x5a5fa8, 0x9a6a8a, {1.00f, 0.86f, 0.80f, 1}, 0.80f, {16, -60, 0}, {0.58f, 0.48f, 0.50f}, {1.00f, 0.88f, 0.84f, 0.90f}},
    {"Violet Dusk",    {0.66f, 0.58f, 0.86f, 1},     0x3e4a9a, 0x6f5f9e, {0.92f, 0.88f, 1.00f, 1}, 0.65f, {20, 30, 0},  {0.48f, 0.46f, 0.60f}, {0.95f, 0.92f, 1.00f, 0.85f}},
    {"Moonlit Isles",  {0.14f, 0.19f, 0.36f, 1},     0x17346a, 0x2a4068, {0.78f, 0.84f, 1.00f, 1}, 0.55f, {40, 25, 0},  {0.36f, 0.40f, 0.55f}, {0.70f, 0.76f, 0.90f, 0.55f}},
    {"Storm Front",    {0.62f, 0.68f, 0.74f, 1},     0x4f6b7a, 0x66757f, {0.90f, 0.92f, 0.95f, 1}, 0.60f, {62, -10, 0}, {0.52f, 0.55f, 0.58f}, {0.84f, 0.86f, 0.88f, 0.95f}},
    {"Frozen Sea",     {0.84f, 0.93f, 0.99f, 1},     0x5fa8c8, 0xdfeaf2, {0.90f, 0.96f, 1.00f, 1}, 0.95f, {35, -40, 0}, {0.62f, 0.66f, 0.72f}, {1.00f, 1.00f, 1.00f, 0.95f}},
    {"Ember Shore",    {0.99f, 0.74f, 0.44f, 1},     0x2a7b9b, 0xd08b4a, {1.00f, 0.88f, 0.72f, 1}, 1.00f, {55, -30, 0}, {0.62f, 0.52f, 0.42f}, {1.00f, 0.92f, 0.80f, 0.88f}},
    {"Aurora Night",   {0.12f, 0.30f, 0.34f, 1},     0x0d3b4a, 0x1f5560, {0.80f, 1.00f, 0.90f, 1}, 0.55f, {38, 40, 0},  {0.36f, 0.48f, 0.46f}, {0.72f, 0.92f, 0.84f, 0.60f}},
};
// clang-format on

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

const DuelTheme& themeForLevel(int level) {
    return kThemes[(std::clamp(level, 1, 100) - 1) / 10];
}

}  // namespace sk::archery_content
