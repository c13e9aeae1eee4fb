#pragma once
// The functions of browser_host.js as C++ sees them: the page around the game.
extern "C" {
// The "seed" parameter of the page's address as a malloc'ed string, or null.
char* mf_page_seed();
// Shows the exit prompt over the game; yes leaves the page.
void mf_exit_prompt();
// Shows the review prompt's demo card over the game.
void mf_review_card();
// Opens an address in a new tab; 0 when the browser refused.
int mf_open_url(const char* url);
// The game is running: hides the loading text and offers window.mergefall.
void mf_page_ready();
}
