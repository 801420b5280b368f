// Every picture the game draws and the move sound: the six named pictures,
// the 62-slot ImageTable (card faces, then digits "0" to "9"), loaded once at
// start-up and released once at quit.
#pragma once

#include "gfx/surface.h"

constexpr int IMAGE_SLOTS = 62;

extern Image* addImage;
extern Image* barImage;
extern Image* shuffleImage;
extern Image* titleImage;
extern Image* menuImage;
extern Image* starImage;
extern Image* ImageTable[IMAGE_SLOTS];

inline int CardSlot(int cardId) { return cardId - 1; }
inline int DigitSlot(char digit) { return digit + 4; }

void LoadAllImages();
void ReleaseAllImages();
void PlayMoveSound();
