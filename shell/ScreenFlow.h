#pragma once
// The one door for screen changes. Rules and screens say what the player
// asked for; which screen that is, and whether it replaces, covers or
// uncovers the running one (and with which fade), is decided in one place,
// app/ScreenFlow.cpp, the only file that builds screens for one another.
// Every change is carried out between frames, as all scene changes are.
#include <string>
#include <vector>

namespace flow {

// The splash screen as the first scene of the launch.
void firstScreen();
// The pictures of that first screen, which a host may have decoded while it
// opens its window, before the launch.
std::vector<std::string> firstScreenPictures();
// The main menu, replacing the running screen and any stopped screen beneath
// it (the play screen under a pause screen).
void mainMenu();
// The play screen restored from the record, faded in over 1.0 s (the main
// menu's play).
void play();
// A new play screen on the record as it stands, replacing the running screen
// and any stopped screen beneath it (replay, restart).
void newGame();
// The pause screen over the play screen, which stays stopped beneath it.
void pause();
// The game over screen in place of the play screen, faded in over 1.0 s.
void gameOver();
// The theme selection over the running screen.
void themes();
// Back to the screen beneath (resume, the theme selection's close).
void back();

}  // namespace flow
