// The vocabulary both games share: the runner's phase, the archers' shot cycle, the projectile
// modes, the runner track's geometry, and the tags the games rely on.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <array>
#include <cstdint>
#include <string_view>

namespace sk {

// The runner's phase: rising, falling, or not bouncing.
enum class ballState : int32_t { up = 0, down = 1, none = 2 };

// An archer's shot cycle (stateNum): 0 begin an aim, 1 aiming, 2 shoot, 3 waiting.
enum shotCycle : int32_t { stateBeginAim = 0, stateAiming = 1, stateShoot = 2, stateWaiting = 3 };

// The five lanes of the runner track, in this order (x, world units).
inline constexpr std::array<float, 5> kLanes = {-3.f, -1.5f, 0.f, 1.5f, 3.f};
// The runner stays within x = -kTrackHalfWidth .. kTrackHalfWidth.
inline constexpr float kTrackHalfWidth = 3.3f;
// Distance along z from one bounce's landing point to the next.
inline constexpr int32_t kBounceLength = 6;

namespace tags {
inline constexpr std::string_view ground = "ground";
inline constexpr std::string_view coin = "Coin";
inline constexpr std::string_view bonus = "bonus";
inline constexpr std::string_view nonBonus = "nonBonus";
inline constexpr std::string_view player = "Player";
inline constexpr std::string_view mainCamera = "MainCamera";
inline constexpr std::string_view gameManage = "gameManage";
inline constexpr std::string_view enemy = "enemy";
inline constexpr std::string_view platform = "platform";
inline constexpr std::string_view obj = "obj";
inline constexpr std::string_view objMain = "objMain";
inline constexpr std::string_view heart = "heart";
inline constexpr std::string_view atkObj = "atkObj";
inline constexpr std::string_view touchPlane = "touchPlane";
}  // namespace tags

// The fall marker is recognised by its whole name.
inline constexpr std::string_view kFallColliderName = "FallCollider";

}  // namespace sk
