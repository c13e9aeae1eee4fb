#pragma once
// The functions of browser_host.js as C++ sees them: the page around the game.
extern "C" {
// A parameter of the page's address ("seed", "ads") as a malloc'ed string, or null.
char* mf_page_param(const char* name);
// The exit prompt's yes: back past the game to the page before, or, on a
// page opened on its own, a notice that the game rests until asked again.
void mf_leave_page();
// Opens an address in a new tab; 0 when the browser refused.
int mf_open_url(const char* url);
// The game is running: hides the loading text and offers window.mergefall.
void mf_page_ready();
// 1 when the player asked the browser for less motion (prefers-reduced-motion).
int mf_prefers_reduced_motion();
// The screen on top is now `name` (a screen class name, as in the dump).
void mf_screen_shown(const char* name);
}
