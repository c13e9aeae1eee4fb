#pragma once
// Program-wide values shared between the screens, and the design-grid helpers.
#include <cstdint>

#include "engine/Geometry.h"

extern float SCORE;
extern int flgProgress;
extern float progressScore;
extern int flgBg;
extern int flgBgOld;
extern bool isPauseGameOver;
extern bool SFX;
extern eng::Vec2 location;
extern int flgAds;
extern bool isVideoRunning;
extern bool isFyber;
extern int AdsQueueInterstital;
extern int AdsQueueReward;

// Device profile, fixed at start-up.
extern bool isIphone;
extern bool isIphoneX;
extern bool isIpad;
extern float Scale_XY;
extern int indexLast;

// Every value above back to what it is when the program loads: for runs of
// the game that share one process (tests, the soak, the benchmarks).
void resetGlobalsToLoadTime();

namespace design {
// Design-grid factors: design units to scene points.
float sx();
float sy();
// A design position converted to scene points.
eng::Vec2 pos(float x, float y);
// Where a node not in use waits, off the screen.
eng::Vec2 parkingPosition();
// Full width, 0.76 of the height.
inline float stdScaleX() { return sx(); }
float stdScaleY();
// The number the current theme's HUD and popup pictures are drawn under (shell/ThemeTable.h).
int themePictureIndex();
}  // namespace design
