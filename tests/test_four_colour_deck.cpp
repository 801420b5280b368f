// The four-colour deck: with it picked, the game's own picture loading finds
// the clubs in green and the diamonds in blue (the art generator's pictures
// under kestrel/images/four-colour), hearts and spades as before; without it
// the classic deck. Only card pictures are looked for there.
#include <gtest/gtest.h>

#include <string>

#include "assets/catalogue.h"
#include "game/board.h"
#include "game/game_record.h"
#include "gfx/surface.h"
#include "host/players.h"
#include "host/virtual/virtual_device.h"
#include "tests/support/test_support.h"

namespace {

enum class Ink { Red, Black, Green, Blue, None };

const char* InkName(Ink ink) {
    switch (ink) {
        case Ink::Red: return "red";
        case Ink::Black: return "black";
        case Ink::Green: return "green";
        case Ink::Blue: return "blue";
        case Ink::None: return "none";
    }
    return "?";
}

// The ink of the most saturated or darkest pixels of a card drawn at (8, 40):
// its rank and suit marks, read from the back buffer as the screen shows them.
Ink InkOfCard(int card) {
    surface.BlitOpaque(ImageTable[CardSlot(card)], 8, 40, CARD_WIDTH, CARD_HEIGHT);
    int counts[4] = {};
    for (int y = 41; y < 41 + CARD_HEIGHT / 2; ++y)
        for (int x = 9; x < 9 + CARD_WIDTH; ++x) {
            const uint16_t p = surface.backBuffer[x + BACK_BUFFER_PITCH * y];
            const int r = (p >> 11) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63, b = (p & 31) * 255 / 31;
            if (r > 150 && g < 80 && b < 90) ++counts[0];
            if (r < 50 && g < 50 && b < 70) ++counts[1];
            if (g > 100 && r < 60 && b < 100) ++counts[2];
            if (b > 150 && r < 60 && g < 120) ++counts[3];
        }
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (counts[i] > counts[best]) best = i;
    return counts[best] > 20 ? static_cast<Ink>(best) : Ink::None;
}

class FourColourDeck : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        vdev::SetRoot(testing_support::ArtRoot());
        host::DisplayOpen();
    }
    void TearDown() override {
        ReleaseAllImages();
        host::SetFourColourDeck(false);
    }
    // Cards 1-13 spades, 14-26 hearts, 27-39 clubs, 40-52 diamonds.
    void ExpectInks(Ink spades, Ink hearts, Ink clubs, Ink diamonds) {
        const Ink inks[4] = {spades, hearts, clubs, diamonds};
        for (int card = 1; card <= 52; ++card)
            EXPECT_EQ(InkName(InkOfCard(card)), std::string(InkName(inks[(card - 1) / 13]))) << "card " << card;
    }
};

TEST_F(FourColourDeck, ClubsGreenAndDiamondsBlueWhenPicked) {
    host::SetFourColourDeck(true);
    LoadAllImages();
    ExpectInks(Ink::Black, Ink::Red, Ink::Green, Ink::Blue);
}

TEST_F(FourColourDeck, TheClassicDeckOtherwise) {
    host::SetFourColourDeck(false);
    LoadAllImages();
    ExpectInks(Ink::Black, Ink::Red, Ink::Black, Ink::Red);
}

TEST(DeckPath, OnlyCardPicturesAreLookedForInTheFourColourSet) {
    host::SetFourColourDeck(true);
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"\\kestrel\\images\\27.bmp", "\\kestrel\\images\\four-colour\\27.bmp"},
        {"/kestrel/images/1.bmp", "/kestrel/images/four-colour/1.bmp"},
        {"\\kestrel\\images\\52.bmp", "\\kestrel\\images\\four-colour\\52.bmp"},
        {"\\kestrel\\images\\53.bmp", ""},
        {"\\kestrel\\images\\0.bmp", ""},
        {"\\kestrel\\images\\07.bmp", ""},
        {"\\kestrel\\images\\100.bmp", ""},
        {"\\kestrel\\images\\add.bmp", ""},
        {"\\kestrel\\images\\27.wav", ""},
        {"\\kestrel\\snd\\27.bmp", ""},
        {"\\kestrel\\images\\..\\27.bmp", ""},
        {"\\other\\images\\27.bmp", ""},
        {"27.bmp", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(host::DeckPath(c.path), c.expected) << c.path;
    EXPECT_EQ(host::DeckPath(nullptr), "");
    host::SetFourColourDeck(false);
    EXPECT_EQ(host::DeckPath("\\kestrel\\images\\27.bmp"), "");
}

}  // namespace
