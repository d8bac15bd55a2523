#pragma once

namespace tarvena {

// The scenes lay a stamp's content out in units a hundredth of the printed units the tracker
// measures a stamp's pose in (a stamp of 40 by 30 printed units spans 0.4 by 0.3 in its scene):
// a pose the tracker gives is brought into the scene's units before anything is placed by it.
inline constexpr float kPrintedUnitsPerSceneUnit = 100.f;

}  // namespace tarvena
