/*
 * Fills the six named picture pointers and ImageTable from fixed device paths using both loaders,
 * and frees them all through Release so each pointer ends null; it also plays the move sound
 * asynchronously.
 */
#include "assets/catalogue.h"

#include "assets/bmp_loader.h"

Image* addImage = nullptr;
Image* barImage = nullptr;
Image* shuffleImage = nullptr;
Image* titleImage = nullptr;
Image* menuImage = nullptr;
Image* starImage = nullptr;
Image* ImageTable[IMAGE_SLOTS] = {};

namespace {

void Release(Image*& image) {
    ReleaseImage(image);
    image = nullptr;  // released once: a second release finds nothing
}

}  // namespace

void LoadAllImages() {
    addImage = LoadBmpStdio("\\kestrel\\images\\add.bmp");
    barImage = LoadBmpFileApi(u"\\kestrel\\images\\bar.bmp");
    shuffleImage = LoadBmpStdio("\\kestrel\\images\\shuffle.bmp");
    titleImage = LoadBmpFileApi(u"\\kestrel\\images\\title.bmp");
    menuImage = LoadBmpFileApi(u"\\kestrel\\images\\menu.bmp");
    starImage = LoadBmpFileApi(u"\\kestrel\\images\\star.bmp");
    // Cards 1-52 take slots 0-51, and digit '0' (48) plus 4 gives slot 52, so digits '0'-'9' fill
    // slots 52-61; the digit pictures are the files 100 to 109.
    ImageTable[DigitSlot('0')] = LoadBmpFileApi(u"\\kestrel\\images\\100.bmp");
    for (int digit = 1; digit <= 9; ++digit)
        ImageTable[DigitSlot(static_cast<char>('0' + digit))] = LoadBmpStdio("\\kestrel\\images\\%d.bmp", 100 + digit);
    for (int card = 1; card <= 52; ++card) ImageTable[CardSlot(card)] = LoadBmpStdio("\\kestrel\\images\\%d.bmp", card);
}

void ReleaseAllImages() {
    Release(addImage);
    Release(barImage);
    Release(shuffleImage);
    Release(menuImage);
    Release(titleImage);
    Release(starImage);
    for (Image*& image : ImageTable) Release(image);
}

void PlayMoveSound() { sndPlaySoundW(u"\\kestrel\\snd\\get.wav", SND_ASYNC); }
