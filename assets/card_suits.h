// The suit each card picture shows. Cards come in four blocks of thirteen
// (1-13, 14-26, 27-39, 40-52), ace to king; this one table names each
// block's suit for the art that draws the cards and the notation that
// writes them, so what a player reads is what the picture shows.
#pragma once

namespace cards {

enum class Suit { Spades, Hearts, Clubs, Diamonds };

struct BlockSuit {
    Suit suit;
    char letter;  // the notation's suit letter
};

inline constexpr BlockSuit BLOCK_SUITS[4] = {
    {Suit::Spades, 'S'}, {Suit::Hearts, 'H'}, {Suit::Clubs, 'C'}, {Suit::Diamonds, 'D'}};

// The block of card 1 to 52 (0 to 3): used by the art and the notation.
constexpr int BlockOf(int card) { return (card - 1) / 13; }
constexpr const BlockSuit& BlockSuitOf(int card) { return BLOCK_SUITS[BlockOf(card)]; }

}  // namespace cards
