// Every move in words: the sentence for each kind of change, for keys that
// cannot play, and for the whole position, as a table of cases on small
// hand-made records; card names checked against the art's suit order.
#include <gtest/gtest.h>

#include <string>

#include "assist/access/words.h"

namespace {

using assist::Attempt;
using assist::Moment;
using assist::Sentence;

// Cards by name: rank 1..13 in the blocks the art draws.
CardId Spades(int rank) { return rank; }
// Cards are numbered in blocks of 13: spades 1..13, hearts 14..26, clubs 27..39 and diamonds
// 40..52. So Hearts(7) is 20, Clubs(2) is 28 and Diamonds(6) is 45, the same order
// CardNamesFollowTheArt checks.
CardId Hearts(int rank) { return 13 + rank; }
CardId Clubs(int rank) { return 26 + rank; }
CardId Diamonds(int rank) { return 39 + rank; }

// A table in play: column c holds c cards for c = 1..5 (column 1 buried card
// only), columns 6 and 7 are empty; the waste is the 6 of diamonds, 15 cards
// in the stock, the next of them the 2 of clubs.
Moment InPlay() {
    Moment m;
    GameRecord& g = m.record;
    // Resetting to a value-initialised record leaves every Tableau cell that is not filled below
    // at 0, and the tests read 0 as an empty cell.
    g = GameRecord{};
    g.gameState = GameState::Play;
    CardId next = 1;
    // Cards are laid out in order: column 1 gets card 1, column 2 gets 2..3, column 3 gets 4..6,
    // column 4 gets 7..10 and column 5 gets 11..15. The nearest cards are therefore 1, 3, 6, 10
    // and 15 (ace, 3, 6 and 10 of spades, then the 2 of hearts), as TheWholePosition expects.
    for (int col = 1; col <= 5; ++col)
        for (int row = 1; row <= col; ++row) g.Tableau[col][row] = next++;  // spades and hearts
    // The deck starts as the identity and then two swaps follow. Position 37 gets Diamonds(6)=45
    // and position 38 gets Clubs(2)=28, while slots 45 and 28 take 37 and 38, so Deck stays a
    // permutation of 1..52.
    for (int p = 1; p <= DECK_CARDS; ++p) g.Deck[p] = p;
    g.Deck[37] = Diamonds(6);
    g.Deck[38] = Clubs(2);
    g.Deck[Diamonds(6)] = 37;
    g.Deck[Clubs(2)] = 38;
    // Rank is the card's place in its block of 13: for example id 45 gives 44 % 13 + 1 = 6, the 6
    // of diamonds.
    for (CardId id = 1; id <= DECK_CARDS; ++id) g.RankTable[id] = (id - 1) % 13 + 1;
    // With 37 cards dealt, Deck[37] is the waste and Deck[38] is the next draw. The stock holds 52
    // - 37 = 15 cards.
    g.cardsDealt = 37;
    g.stockLeft = 15;
    // The record keeps only the waste's rank, so the Moment carries the card itself for the words
    // to name.
    g.wasteRank = 6;
    m.waste = Diamonds(6);
    g.score = 40;
    g.superBonus = 0;
    g.dealSeed = 4711;
    return m;
}

// Column 4 ends with card 10 (10 of spades); column 5 with 15 (2 of hearts).
void PutNearest(Moment* m, int col, CardId card) {
    // Scans from the bottom row upward to the first occupied cell and replaces that card. A column
    // with no card is left as it is.
    for (int row = ROWS; row >= 1; --row)
        if (m->record.Tableau[col][row] != 0) {
            m->record.Tableau[col][row] = card;
            return;
        }
}

// The game playing a column's nearest card: what PlayColumn leaves.
Moment AfterPlay(Moment m, int col) {
    GameRecord& g = m.record;
    // The caller must pass a column that holds a card; the loop walks up from ROWS to that
    // column's nearest card.
    int row = ROWS;
    while (g.Tableau[col][row] == 0) --row;
    const CardId card = g.Tableau[col][row];
    g.Tableau[col][row] = 0;
    // The streak doubles with each play (0 becomes 2, 4 becomes 8), and the score gains ten points
    // per row. For column 4, row 4 on a score of 40, that gives 80, matching "Score 80, SUPER 2".
    g.superBonus = g.superBonus == 0 ? 2 : g.superBonus * 2;
    g.score += static_cast<uint32_t>(row * 10);
    // Emptying a column adds 100 times its number. Playing column 1's single card from 40 gives 40
    // + 10 + 100 = 150.
    if (g.Tableau[col][1] == 0) g.score += static_cast<uint32_t>(col * 100);
    g.wasteRank = (card - 1) % 13 + 1;
    m.waste = card;
    return m;
}

Moment AfterDraw(Moment m) {
    GameRecord& g = m.record;
    // A draw advances the dealt count by one: from InPlay, 37 becomes 38, the waste becomes
    // Deck[38] (the 2 of clubs) and 14 cards are left.
    g.cardsDealt += 1;
    m.waste = g.Deck[g.cardsDealt];
    g.wasteRank = (m.waste - 1) % 13 + 1;
    g.stockLeft -= 1;
    // The streak is banked into the score and then cleared: a streak of 8 on a score of 40 gives
    // "score 48".
    g.score += g.superBonus;
    g.superBonus = 0;
    return m;
}

Moment WithState(Moment m, GameState state) {
    m.record.gameState = state;
    return m;
}

// Each row is a before and after pair plus the key that was tried. An empty sentence means nothing
// is said.
struct Case {
    const char* what;
    Moment before;
    Moment after;
    Attempt attempt;
    std::string sentence;
};

Moment SevenOfHeartsNearest() {
    Moment m = InPlay();
    // The 7 of hearts replaces the 10 of spades as column 4's nearest card; it is one rank from
    // the waste's 6.
    PutNearest(&m, 4, Hearts(7));
    return m;
}

Moment ColumnOneLeft() {
    Moment m = InPlay();
    // Column 1's only card becomes the 5 of hearts, so playing it empties the column.
    m.record.Tableau[1][1] = Hearts(5);
    return m;
}

Moment WithStreak(Moment m, uint32_t streak) {
    m.record.superBonus = streak;
    return m;
}

Moment StockEmpty() {
    Moment m = InPlay();
    m.record.cardsDealt = DECK_CARDS;
    m.record.stockLeft = 0;
    return m;
}

Moment OneInStock() {
    Moment m = InPlay();
    // With 51 cards dealt, the next draw is Deck[52]. No swap touched that slot, so it is card 52,
    // the king of diamonds.
    m.record.cardsDealt = DECK_CARDS - 1;
    m.record.stockLeft = 1;
    return m;
}

Moment KingNearestOnAce() {
    Moment m = InPlay();
    PutNearest(&m, 2, Spades(13));
    // The waste is set to the ace of hearts, with a rank of 1. The case expects the king of spades
    // to play on it, so king and ace count as next to each other.
    m.record.wasteRank = 1;
    m.waste = Hearts(1);
    return m;
}

// The moment a deal is coming, reached from `from`.
Moment Dealing(int replay, int carry, GameState from = GameState::Menu) {
    Moment m = WithState(InPlay(), GameState::Deal);
    m.record.replayDeal = replay;
    m.record.carryScore = carry;
    m.cameFrom = from;
    return m;
}

// The stock empty, the waste the 6 of diamonds; column 4's nearest card the
// 7 of hearts, under it the 9 of spades; the other nearest cards (A, 3, Q,
// 2) are next to neither 6 nor 7.
Moment LastPlayLeft() {
    Moment m = SevenOfHeartsNearest();
    // Column 3's 6 of spades becomes the queen of clubs, so no nearest card except column 4's 7
    // can go on the 6 of diamonds.
    PutNearest(&m, 3, Clubs(12));
    m.record.cardsDealt = DECK_CARDS;
    m.record.stockLeft = 0;
    return m;
}

// One card in the stock, the king of diamonds; no nearest card is next to a king.
Moment OneInStockNoAce() {
    Moment m = OneInStock();
    // The 5 of clubs replaces column 1's ace, so none of the nearest cards (5, 3, 6, 10, 2) is
    // next to the king drawn last.
    m.record.Tableau[1][1] = Clubs(5);
    return m;
}

// An empty table in the Deal state, with the given score. The cleared-table case goes from 4300 to
// 4820 through it.
Moment EmptyTable(uint32_t score) {
    Moment m = WithState(InPlay(), GameState::Deal);
    for (int col = 1; col <= COLUMNS; ++col)
        for (int row = 1; row <= ROWS; ++row) m.record.Tableau[col][row] = 0;
    m.record.score = score;
    return m;
}

// The attempt is left empty ({}), so only the change from before to after is put into words.
TEST(Words, OneSentenceForEachChange) {
    const Moment play = InPlay();
    const Case cases[] = {
        {"a play", SevenOfHeartsNearest(), AfterPlay(SevenOfHeartsNearest(), 4), {},
         "7 of hearts on 6 of diamonds. Score 80, SUPER 2."},
        {"a play in a streak", WithStreak(SevenOfHeartsNearest(), 4), AfterPlay(WithStreak(SevenOfHeartsNearest(), 4), 4),
         {}, "7 of hearts on 6 of diamonds. Score 80, SUPER 8."},
        {"a play that empties a column", ColumnOneLeft(), AfterPlay(ColumnOneLeft(), 1), {},
         "5 of hearts on 6 of diamonds. Column 1 is empty: 100 points. Score 150, SUPER 2."},
        {"king on ace, first word capitalised", KingNearestOnAce(), AfterPlay(KingNearestOnAce(), 2), {},
         "King of spades on ace of hearts. Score 60, SUPER 2."},
        {"the last card leaves the table", ColumnOneLeft(), WithState(AfterPlay(ColumnOneLeft(), 1), GameState::Cleared), {},
         "5 of hearts on 6 of diamonds. Column 1 is empty: 100 points. Score 150, SUPER 2."},
        {"a draw", play, AfterDraw(play), {}, "Drew 2 of clubs, 14 left."},
        {"a draw banks the streak", WithStreak(play, 8), AfterDraw(WithStreak(play, 8)), {},
         "Drew 2 of clubs, 14 left. SUPER banked: score 48."},
        {"the last stock card", OneInStock(), AfterDraw(OneInStock()), {}, "Drew king of diamonds, the stock is empty."},
        {"the menu opens", play, WithState(play, GameState::Menu), {},
         "Menu. Escape: back to the game, N: new deal, R: the same deal again."},
        {"back from the menu", WithState(play, GameState::Menu), play, {}, "Back to the game."},
        {"a new deal chosen: told once dealt", WithState(play, GameState::Menu), Dealing(0, 0), {}, ""},
        {"the title left: told once dealt", WithState(play, GameState::Title), Dealing(0, 0), {}, ""},
        {"a new deal", Dealing(0, 0), AfterDraw(InPlay()), {},
         "New deal, number 4711. Waste 2 of clubs, 14 in the stock. Score 40."},
        {"the same deal again", Dealing(1, 0), AfterDraw(InPlay()), {},
         "Same deal again, number 4711. Waste 2 of clubs, 14 in the stock. Score 40."},
        {"the first deal, from the title", Dealing(0, 0, GameState::Title), AfterDraw(InPlay()), {},
         "New deal, number 4711. Waste 2 of clubs, 14 in the stock. Score 40."},
        {"the first deal chosen by number", Dealing(1, 0, GameState::Title), AfterDraw(InPlay()), {},
         "Deal number 4711. Waste 2 of clubs, 14 in the stock. Score 40."},
        {"the deal after a cleared table", Dealing(0, 1), AfterDraw(InPlay()), {},
         "Next deal, number 4711. Waste 2 of clubs, 14 in the stock. Score 40."},
        {"the cleared table's bonus", WithState(EmptyTable(4300), GameState::Cleared), EmptyTable(4820), {}, "Table cleared. Score 4820."},
        {"the last play leaves no move", LastPlayLeft(), AfterPlay(LastPlayLeft(), 4), {},
         "7 of hearts on 6 of diamonds. Score 80, SUPER 2. No more moves: the stock is empty and no card plays. "
         "Score 80. M: menu for a new deal."},
        {"the last draw leaves no move", OneInStockNoAce(), AfterDraw(OneInStockNoAce()), {},
         "Drew king of diamonds, the stock is empty. No more moves: the stock is empty and no card plays. Score 40. "
         "M: menu for a new deal."},
        {"back to a deal that is over: said once already", WithState(AfterPlay(LastPlayLeft(), 4), GameState::Menu),
         AfterPlay(LastPlayLeft(), 4), {}, "Back to the game."},
        {"no change", play, play, {}, ""},
        {"a step on the title", WithState(play, GameState::Title), WithState(play, GameState::Title), {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Sentence(c.before, c.after, c.attempt), c.sentence) << c.what;
}

TEST(Words, KeysThatCannotPlaySayWhy) {
    const Moment play = InPlay();
    // Column 3's nearest card is the 6 of spades, the same rank as the waste, so it is not next to
    // it.
    const Case cases[] = {
        {"not next to the waste", play, play, {Attempt::Kind::Column, 3}, "Column 3: the 6 of spades is not next to the 6 of diamonds."},
        {"an empty column", play, play, {Attempt::Kind::Column, 7}, "Column 7 is empty."},
        {"a column that plays: told when played", SevenOfHeartsNearest(), SevenOfHeartsNearest(), {Attempt::Kind::Column, 4}, ""},
        {"a draw with the stock empty", StockEmpty(), StockEmpty(), {Attempt::Kind::Draw, 0}, "No cards left in the stock."},
        {"a draw that draws: told when drawn", play, play, {Attempt::Kind::Draw, 0}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Sentence(c.before, c.after, c.attempt), c.sentence) << c.what;
}

TEST(Words, TheWholePosition) {
    const Attempt position{Attempt::Kind::Position, 0};
    const std::string table =
        "Waste 6 of diamonds. Column 1: ace of spades, 1 card. Column 2: 3 of spades, 2 cards. Column 3: 6 of "
        "spades, 3 cards. Column 4: 10 of spades, 4 cards. Column 5: 2 of hearts, 5 cards. Column 6: empty. "
        "Column 7: empty. Stock 15. Score 40, SUPER 0.";
    EXPECT_EQ(Sentence(InPlay(), InPlay(), position), table);
    EXPECT_EQ(Sentence(InPlay(), WithState(InPlay(), GameState::Menu), position), "The menu is open. " + table);
    EXPECT_EQ(Sentence(InPlay(), WithState(InPlay(), GameState::Title), position),
              "Kestrel. Space or Enter starts a deal; W says the position.");
}

// The same deal dealt again with the stock as it was (no draw since): the
// waste is the deal's first waste card, not the card played before.
TEST(Words, TheWasteCardFollowsTheSameDealAgain) {
    Moment dealt = SevenOfHeartsNearest();
    // Dealt and untouched: the dealt count sits at the first waste position and 16 cards are in
    // the stock, as straight after a deal.
    dealt.record.cardsDealt = FIRST_WASTE_POSITION;
    dealt.record.stockLeft = 16;
    dealt.waste = dealt.record.Deck[FIRST_WASTE_POSITION];
    // NextMoment works out the new waste card from the change in the record; after the play it is
    // the 7 of hearts.
    const Moment played = assist::NextMoment(dealt, AfterPlay(dealt, 4).record);
    ASSERT_EQ(played.waste, Hearts(7));
    Moment menu = assist::NextMoment(played, WithState(played, GameState::Menu).record);
    Moment again = menu;
    again.record.gameState = GameState::Deal;
    again.record.replayDeal = 1;
    // This step reaches the replay through a Deal step with replayDeal set to 1, starting from the
    // menu.
    again = assist::NextMoment(menu, again.record);
    const struct {
        const char* what;
        Moment before;
    } cases[] = {{"through the Deal state", again}, {"the table refilled, the Deal step unseen", menu}};
    for (const auto& c : cases) {
        const Moment next = assist::NextMoment(c.before, dealt.record);
        EXPECT_EQ(next.waste, dealt.record.Deck[FIRST_WASTE_POSITION]) << c.what;
    }
    EXPECT_EQ(Sentence(again, assist::NextMoment(again, dealt.record)),
              "Same deal again, number 4711. Waste " + assist::CardName(dealt.record.Deck[FIRST_WASTE_POSITION]) +
                  ", 16 in the stock. Score 40.");
}

// The waste card follows plays, draws and deals, which the record keeps only by rank.
TEST(Words, TheWasteCardIsFollowed) {
    const Moment play = SevenOfHeartsNearest();
    EXPECT_EQ(assist::NextMoment(play, AfterPlay(play, 4).record).waste, Hearts(7));
    EXPECT_EQ(assist::NextMoment(play, AfterDraw(play).record).waste, Clubs(2));
    EXPECT_EQ(assist::NextMoment(play, play.record).waste, Diamonds(6));
    GameRecord dealt = play.record;
    // Swapping the 9 of clubs into the first waste position and setting the dealt count there
    // makes a fresh deal whose waste can only come from the deck.
    dealt.Deck[FIRST_WASTE_POSITION] = Clubs(9);
    dealt.Deck[Clubs(9)] = FIRST_WASTE_POSITION;
    dealt.cardsDealt = FIRST_WASTE_POSITION;
    EXPECT_EQ(assist::NextMoment(play, dealt).waste, Clubs(9));
}

// H's words: the move named with its card and the waste it goes on.
TEST(Words, HintsInWords) {
    using Next = assist::HintWords::Next;
    const Moment play = SevenOfHeartsNearest();  // column 4's 7 of hearts plays on the 6 of diamonds
    // Nothing plays on the 6 of diamonds here: the 9 of clubs replaces the 10 of spades, and the
    // other nearest cards are the ace, 3 and 6 of spades and the 2 of hearts.
    Moment none = InPlay();                       // nothing plays on the 6 of diamonds
    PutNearest(&none, 4, Clubs(9));
    const struct {
        const char* what;
        Moment now;
        assist::HintWords hint;
        const char* sentence;
    } cases[] = {
        {"a column", play, {Next::Column, 4, true}, "Hint: column 4, the 7 of hearts onto the 6 of diamonds."},
        {"a draw while a card plays", play, {Next::Draw, 0, true}, "Hint: draw."},
        {"a draw when nothing plays", none, {Next::Draw, 0, true}, "No card can be played: draw."},
        {"the best line's column", play, {Next::Column, 4, false},
         "Cannot be cleared any more. For the best score: column 4, the 7 of hearts onto the 6 of diamonds."},
        {"the best line's draw", play, {Next::Draw, 0, false}, "Cannot be cleared any more. For the best score: draw."},
        {"the best line's draw, nothing plays", none, {Next::Draw, 0, false},
         "Cannot be cleared any more. No card can be played: draw."},
        {"nothing left", StockEmpty(), {Next::Nothing, 0, false}, "Cannot be cleared any more. No card is left to play."},
        {"on the title", WithState(play, GameState::Title), {Next::Refused, 0, true}, "No hint: no deal on the table."},
        {"on a cleared table", WithState(play, GameState::Cleared), {Next::Refused, 0, true}, "No hint: the table is cleared."},
    };
    for (const auto& c : cases) EXPECT_EQ(assist::HintSentence(c.now, c.hint), c.sentence) << c.what;
}

TEST(Words, VerdictPanelAndQuitInWords) {
    EXPECT_EQ(assist::VerdictSentence(assist::Outlook::kClearable), "Can be cleared.");
    EXPECT_EQ(assist::VerdictSentence(assist::Outlook::kStuck), "Cannot be cleared any more.");
    EXPECT_EQ(assist::VerdictSentence(assist::Outlook::kUnknown), "");
    // Each line is trimmed and its runs of spaces collapsed, blank lines are dropped, and a full
    // stop is added only where one is missing. So "Won  3." keeps a single full stop.
    EXPECT_EQ(assist::PanelInWords({"  Deals   12 ", "", "Won  3.", "   "}), "Deals 12. Won 3.");
    EXPECT_EQ(assist::PanelInWords({}), "");
    EXPECT_EQ(assist::QuitSentence(InPlay()), "Kestrel closed. Score 40.");
    // On the title no deal is in play, so no score is given.
    EXPECT_EQ(assist::QuitSentence(WithState(InPlay(), GameState::Title)), "Kestrel closed.");
}

// Names follow the art: blocks of 13 are spades, hearts, clubs, diamonds.
TEST(Words, CardNamesFollowTheArt) {
    const struct {
        CardId card;
        const char* name;
    } cards[] = {{1, "ace of spades"},  {13, "king of spades"}, {14, "ace of hearts"},   {26, "king of hearts"},
                 {27, "ace of clubs"},  {39, "king of clubs"},  {40, "ace of diamonds"}, {52, "king of diamonds"},
                 {10, "10 of spades"},  {24, "jack of hearts"}, {38, "queen of clubs"},  {0, "no card"}};
    for (const auto& c : cards) EXPECT_EQ(assist::CardName(c.card), c.name) << c.card;
}

}  // namespace
