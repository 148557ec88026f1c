// The look both games give their cards (the panels' rounded boards): one corner, so that a
// card of the archery duel and one of the runner read as one app.
#pragma once

namespace sk {

// Corner radius of every card, in reference pixels (a card's default would be a quarter of its
// shorter side: a large card then reads as a pill).
inline constexpr float kCardCorner = 48.f;

}  // namespace sk
