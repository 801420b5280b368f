/*
 * Pairs each picture with its file name and blit kind, drawing every canvas while the list is
 * built. The base set holds six single pictures, ten digits and 52 faces, 68 in all.
 */
#include "tools/artgen/pictures.h"

namespace art {

std::vector<Picture> DrawAllPictures() {
    std::vector<Picture> pictures;
    pictures.push_back({"add.bmp", Blit::Opaque, DrawCardBack()});
    pictures.push_back({"bar.bmp", Blit::Keyed, DrawTopBar()});
    pictures.push_back({"shuffle.bmp", Blit::Keyed, DrawShuffleNotice()});
    pictures.push_back({"title.bmp", Blit::Keyed, DrawTitle()});
    pictures.push_back({"menu.bmp", Blit::Blended, DrawMenuPanel()});
    pictures.push_back({"star.bmp", Blit::Keyed, DrawStar()});
    for (int digit = 0; digit <= 9; ++digit)
        pictures.push_back({std::to_string(100 + digit) + ".bmp", Blit::Keyed, DrawDigit(digit)});
    for (int card = 1; card <= 52; ++card)
        pictures.push_back({std::to_string(card) + ".bmp", Blit::Blended, DrawCardFace(card)});
    return pictures;
}

std::vector<Picture> DrawFourColourFaces() {
    std::vector<Picture> pictures;
    for (int card = 1; card <= 52; ++card) {
        // Spades and hearts are skipped, leaving 26 faces.
        if (SuitOf(card) != Suit::Clubs && SuitOf(card) != Suit::Diamonds) continue;
        pictures.push_back(
            {"four-colour/" + std::to_string(card) + ".bmp", Blit::Blended, DrawCardFace(card, Palette::FourColour)});
    }
    return pictures;
}

}  // namespace art
