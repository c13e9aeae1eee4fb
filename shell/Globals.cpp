#include "shell/Globals.h"

#include "engine/Director.h"
#include "shell/ThemeTable.h"

// Plain program-wide variables; each starts at zero when the program loads,
// except the sound setting, which is on at start and never saved.
float SCORE = 0;
int flgProgress = 0;
float progressScore = 0;
int flgBg = 0;
int flgBgOld = 0;
bool isPauseGameOver = false;
bool SFX = true;
eng::Vec2 location;
int flgAds = 0;
bool isVideoRunning = false;
bool isFyber = false;
int AdsQueueInterstital = 0;
int AdsQueueReward = 0;

bool isIphone = false;
bool isIphoneX = false;
bool isIpad = false;
float Scale_XY = 0;
int indexLast = 0;

void resetGlobalsToLoadTime() {
    SCORE = 0;
    flgProgress = 0;
    progressScore = 0;
    flgBg = flgBgOld = 0;
    isPauseGameOver = false;
    SFX = true;
    location = {};
    flgAds = 0;
    isVideoRunning = false;
    isFyber = false;
    AdsQueueInterstital = AdsQueueReward = 0;
    isIphone = isIphoneX = isIpad = false;
    Scale_XY = 0;
    indexLast = 0;
}

namespace design {

// The grid is 768 design units across the shorter side and 1024 along the
// longer one, so the factors stay right whichever way the window stands.
float sx() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    return win.width / (win.width < win.height ? 768.0f : 1024.0f);
}

float sy() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    return win.height / (win.width > win.height ? 768.0f : 1024.0f);
}

eng::Vec2 pos(float x, float y) { return {x * sx(), y * sy()}; }

eng::Vec2 parkingPosition() { return pos(10000, 10000); }

float stdScaleY() { return Scale_XY * sy(); }

int themePictureIndex() {
    const themes::Row* row = themes::find(flgBg);
    return row ? row->pictureIndex : flgBg;
}

}  // namespace design
