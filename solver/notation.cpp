/*
 * Turns text into a Position and back. ParsePosition splits the text on ';' and '|', reads each
 * field's blank-separated cards with ParseCards, checks the counts and then checks that no card
 * appears twice. PositionText and MovesText print positions and move lines in the same notation.
 * Cards are numbered block * 13 + rank, so they run 1..52, and CardText reverses that through
 * RankOf and BlockSuitOf.
 */
#include "solver/notation.h"

#include <cctype>

#include "assets/card_suits.h"
#include "common/text_escape.h"

namespace solver {

namespace {

// Rank r (1..13) is the letter at index r - 1, so this one string serves both reading and
// printing.
const char kRanks[] = "A23456789TJQK";

// Case-insensitive, so 'q' and 'Q' both give 12; any other letter gives 0, which callers treat as
// no rank.
int RankFromLetter(char ch) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (int r = 0; r < 13; ++r)
        if (kRanks[r] == up) return r + 1;
    return 0;
}

// The block (0 to 3) whose suit the letter names, or -1.
int BlockFromLetter(char ch) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (int block = 0; block < 4; ++block)
        if (cards::BLOCK_SUITS[block].letter == up) return block;
    return -1;
}

bool IsBlank(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

std::string Trim(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && IsBlank(text[a])) ++a;
    while (b > a && IsBlank(text[b - 1])) --b;
    return text.substr(a, b - a);
}

// Always returns at least one part, and a separator at either end adds an empty part: "a;b;" gives
// three parts and "" gives one.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char ch : text) {
        if (ch == separator) {
            parts.emplace_back();
        } else {
            parts.back() += ch;
        }
    }
    return parts;
}

// Reads the cards of one field, separated by blanks; "" or what is wrong,
// naming the field.
std::string ParseCards(const std::string& field, const std::string& where, std::vector<Card>* cards) {
    // Appends to cards without clearing them first. A token must be exactly two characters; "8HS"
    // fails because its size leaves block at -1.
    size_t i = 0;
    while (true) {
        while (i < field.size() && IsBlank(field[i])) ++i;
        if (i == field.size()) return "";
        const size_t start = i;
        while (i < field.size() && !IsBlank(field[i])) ++i;
        const std::string token = field.substr(start, i - start);
        const int rank = RankFromLetter(token[0]);
        const int block = token.size() == 2 ? BlockFromLetter(token[1]) : -1;
        if (rank == 0 || block < 0)
            return where + ": " + text::Quoted(token) +
                   " is not a card (a rank A 2-9 T J Q K, then a suit S H C D; cards separated by blanks)";
        // Block 1 and rank 12 give card 25; cards run 1..52, which the used[53] check in
        // ParsePosition relies on.
        cards->push_back(block * 13 + rank);
    }
}

}  // namespace

std::string CardText(Card card) {
    std::string text;
    text += kRanks[RankOf(card) - 1];
    text += cards::BlockSuitOf(card).letter;
    return text;
}

std::string ParsePosition(const std::string& text, Position* position) {
    *position = Position{};
    const std::vector<std::string> parts = Split(text, ';');
    if (parts.size() != 3)
        return "a deal has three parts, COLUMNS;WASTE;STOCK, and this one has " + std::to_string(parts.size());
    const std::vector<std::string> columns = Split(parts[0], '|');
    if (columns.size() != kColumns)
        return "a deal has 7 columns separated by |, and this one has " + std::to_string(columns.size());

    std::vector<Card> seen;
    for (int c = 0; c < kColumns; ++c) {
        const std::string where = "column " + std::to_string(c + 1);
        std::string problem = ParseCards(columns[c], where, &position->columns[c]);
        if (!problem.empty()) return problem;
        if (position->columns[c].size() > kMaxColumnCards)
            return where + " has " + std::to_string(position->columns[c].size()) + " cards (at most 5)";
        seen.insert(seen.end(), position->columns[c].begin(), position->columns[c].end());
    }

    const std::string waste = Trim(parts[1]);
    if (waste.empty()) return "the waste is empty: give its card (8H) or its rank (8)";
    // A one-character waste is a bare rank, and no card joins seen, so it cannot clash with a card
    // elsewhere; longer text must be exactly one card, which is checked for duplicates.
    if (waste.size() == 1) {
        position->wasteRank = RankFromLetter(waste[0]);
        if (position->wasteRank == 0)
            return "waste: " + text::Quoted(waste) + " is not a rank (A 2-9 T J Q K) or a card";
    } else {
        std::vector<Card> card;
        std::string problem = ParseCards(waste, "waste", &card);
        if (!problem.empty()) return problem;
        if (card.size() != 1) return "waste: " + text::Quoted(waste) + " is not one card";
        position->wasteRank = RankOf(card[0]);
        seen.push_back(card[0]);
    }

    std::string problem = ParseCards(parts[2], "stock", &position->stock);
    if (!problem.empty()) return problem;
    if (position->stock.size() > kMaxStockCards)
        return "stock has " + std::to_string(position->stock.size()) + " cards (at most 16)";
    seen.insert(seen.end(), position->stock.begin(), position->stock.end());

    // Index 0 is unused; each card from the columns, waste and stock is marked in turn, so the
    // first repeat is the one reported.
    bool used[53] = {};
    for (Card card : seen) {
        if (used[card]) return "card " + CardText(card) + " appears twice";
        used[card] = true;
    }
    return "";
}

std::string PositionText(const Position& position) {
    std::string text;
    for (int c = 0; c < kColumns; ++c) {
        if (c > 0) text += '|';
        for (size_t i = 0; i < position.columns[c].size(); ++i) {
            if (i > 0) text += ' ';
            text += CardText(position.columns[c][i]);
        }
    }
    text += ';';
    // The waste is always printed as a bare rank, so a suit given on input is lost; reading this
    // text back gives the same wasteRank.
    text += kRanks[position.wasteRank - 1];
    text += ';';
    for (size_t i = 0; i < position.stock.size(); ++i) {
        if (i > 0) text += ' ';
        text += CardText(position.stock[i]);
    }
    return text;
}

std::string MovesText(const std::vector<Move>& moves) {
    std::string text;
    for (const Move& move : moves) {
        if (!text.empty()) text += ' ';
        // Draws print as D and plays as their column number 1..7.
        text += move.IsDraw() ? std::string("D") : std::to_string(move.column);
    }
    return text;
}

}  // namespace solver
