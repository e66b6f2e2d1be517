#pragma once

namespace platform {

// Twips of a 96-dpi screen to Qt logical pixels (n / 15). Logical pixels
// are 96-dpi pixels at every resolution, so a length in twips, designed or
// computed at run time, converts here and is never multiplied by a factor.
constexpr int Twips(double twips) { return int(twips / 15.0 + (twips >= 0 ? 0.5 : -0.5)); }
constexpr double ToTwips(int px) { return px * 15.0; }

} // namespace platform
