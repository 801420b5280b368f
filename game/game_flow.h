// The main loop and the flow of screens: title, deal, play, menu, cleared
// table; where the stylus and the buttons act in each; the quit gesture.
#pragma once

#include <cstdint>

extern int32_t tapLatch;     // 1 once a touch or press was acted on; released in Play and Menu
extern int32_t bannerShown;  // 1 while the version banner is drawn
extern int32_t titleShown;   // 1 once the title was drawn; never cleared

// The version banner, shown while the stylus rests on the top bar's middle.
extern const char* const VERSION_BANNER;

// Runs steps of the current state whenever no message is waiting, until the
// quit message; returns its code.
int RunMainLoop();
// One step of the current state: what the loop runs whenever no message waits.
void RunStep();
// The quit gesture, tested after every step: Start held, or the last stylus
// position in the top-right corner (up or down).
bool QuitRequested();
void StartDeal();
void StepTitle();
void StepPlay();
void StepMenu();
// Releases every picture and closes the game window.
void QuitGame();
