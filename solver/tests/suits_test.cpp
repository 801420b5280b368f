// The notation names the suit the card pictures show: each card's letter is
// read against the corner mark and the ink of its picture, as a player reads
// the card.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "solver/game_deal.h"
#include "solver/notation.h"

namespace {

// The small suit mark in a card's corner, 7 x 7 at (3, 16), by suit letter.
const std::map<char, std::vector<std::string>> CORNER_MARKS = {
    {'S', {"...#...", "..###..", ".#####.", "#######", "#######", ".#.#.#.", "..###.."}},
    {'H', {".##.##.", "#######", "#######", "#######", ".#####.", "..###..", "...#..."}},
    {'C', {"..###..", "..###..", "##.#.##", "#######", "##.#.##", "...#...", "..###.."}},
    {'D', {"...#...", "..###..", ".#####.", "#######", ".#####.", "..###..", "...#..."}},
};

struct Rgb {
    int r, g, b;
};

bool IsRed(Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }
bool IsDark(Rgb c) { return c.r < 90 && c.g < 90 && c.b < 90; }
bool IsPaper(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// A 32 x 48 card picture as the build's art tool wrote it.
class CardPicture {
public:
    explicit CardPicture(int card) {
        const char* root = std::getenv("KESTREL_DEVICE");
        const std::string path =
            std::string(root != nullptr ? root : "build/device") + "/kestrel/images/" + std::to_string(card) + ".bmp";
        std::ifstream file(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    bool Complete() const { return bytes_.size() == 54 + 32 * 48 * 3; }
    Rgb At(int x, int y) const {  // top-down
        const size_t i = 54 + 3 * (static_cast<size_t>(47 - y) * 32 + x);
        return Rgb{static_cast<uint8_t>(bytes_[i + 2]), static_cast<uint8_t>(bytes_[i + 1]),
                   static_cast<uint8_t>(bytes_[i])};
    }
    // True when the corner shows mark: its pixels in ink, the rest paper.
    bool ShowsCornerMark(const std::vector<std::string>& mark, bool (*isInk)(Rgb)) const {
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 7; ++col) {
                const Rgb c = At(3 + col, 16 + row);
                if (mark[row][col] == '#' ? !isInk(c) : !IsPaper(c)) return false;
            }
        return true;
    }

private:
    std::vector<char> bytes_;
};

TEST(CardSuits, EveryCardsLetterIsTheSuitItsPictureShows) {
    for (int card = 1; card <= 52; ++card) {
        const CardPicture picture(card);
        ASSERT_TRUE(picture.Complete()) << "card " << card;
        const std::string text = solver::CardText(card);
        ASSERT_EQ(text.size(), 2u);
        const char letter = text[1];
        ASSERT_EQ(CORNER_MARKS.count(letter), 1u) << text;
        bool (*ink)(Rgb) = letter == 'H' || letter == 'D' ? IsRed : IsDark;
        for (const auto& [other, mark] : CORNER_MARKS)
            EXPECT_EQ(picture.ShowsCornerMark(mark, ink), other == letter)
                << "card " << card << " written " << text << ", corner read as " << other;
    }
}

TEST(CardSuits, TheAcesOfEachBlockAndTheirLettersRoundTrip) {
    const std::pair<int, const char*> aces[] = {{1, "AS"}, {14, "AH"}, {27, "AC"}, {40, "AD"}};
    for (const auto& [card, text] : aces) {
        EXPECT_EQ(solver::CardText(card), text);
        solver::Position position;
        ASSERT_EQ(solver::ParsePosition(std::string(text) + "||||||;2;", &position), "") << text;
        EXPECT_EQ(position.columns[0], std::vector<int>{card}) << text;
    }
}

// Seed 62597 as the game shows it: the buried card of each column.
TEST(CardSuits, ADealIsWrittenAsTheTableShowsIt) {
    const solver::Position position = solver::DealPosition(62597);
    std::string firstRow;
    for (const auto& column : position.columns) firstRow += solver::CardText(column.front()) + " ";
    EXPECT_EQ(firstRow, "2H 9C 3D QH 6C KS 6S ");
}

}  // namespace
