// Tests for the solver: its answers against a plain exhaustive search on
// small positions, its move lists replayed through the game's own rules,
// the position notation, and kestrel-solve's error handling.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "game/board.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/plays.h"
#include "solver/game_deal.h"
#include "solver/notation.h"
#include "solver/solver.h"
#include "tests/support/test_support.h"

namespace {

using solver::Move;
using solver::Position;

// ---------------------------------------------------------------------------
// The rules, written out plainly, apart from the solver.

int Rank(int card) { return (card - 1) % 13 + 1; }
// One apart on the circle of thirteen ranks: king and ace are neighbours.
bool OneApart(int r, int w) { return (r - w + 13) % 13 == 1 || (w - r + 13) % 13 == 1; }

// A position in play: the cards of the starting position, how many are left
// in each column, how many were drawn, the waste, the streak and the score.
struct Table {
    const Position* p;
    int height[7];
    size_t drawn = 0;
    int waste = 0;
    uint32_t streak = 0;
    uint64_t score = 0;  // exact, as Best counts it

    explicit Table(const Position& position) : p(&position), waste(position.wasteRank), streak(position.superBonus) {
        for (int c = 0; c < 7; ++c) height[c] = static_cast<int>(position.columns[c].size());
    }
    bool Empty() const { return std::all_of(height, height + 7, [](int h) { return h == 0; }); }
    int Nearest(int c) const { return Rank(p->columns[c][height[c] - 1]); }
    bool CanPlay(int c) const { return height[c] > 0 && OneApart(Nearest(c), waste); }
    void Play(int c) {
        waste = Nearest(c);
        const uint64_t row = static_cast<uint64_t>(height[c]--);
        streak *= 2;
        if (streak == 0) streak = 2;
        score += row * 10 + (height[c] == 0 ? 100u * static_cast<uint64_t>(c + 1) : 0);
    }
    bool CanDraw() const { return drawn < p->stock.size(); }
    void Draw() {
        waste = Rank(p->stock[drawn++]);
        score += streak;
        streak = 0;
    }
    // The cleared-table bonus: the streak, and 4 while stock is left.
    void Finish() { score += streak + (CanDraw() ? 4 : 0); }
};

// Applies a move list; "" or the first move that breaks the rules.
std::string Replay(Table& t, const std::vector<Move>& moves) {
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move m = moves[i];
        if (t.Empty()) return "move " + std::to_string(i) + " after the table is cleared";
        if (m.IsDraw()) {
            if (!t.CanDraw()) return "move " + std::to_string(i) + " draws from an empty stock";
            t.Draw();
        } else {
            if (m.column < 1 || m.column > 7 || !t.CanPlay(m.column - 1))
                return "move " + std::to_string(i) + " plays column " + std::to_string(m.column) + ", which does not match";
            t.Play(m.column - 1);
        }
    }
    if (t.Empty()) t.Finish();
    return "";
}

// Exhaustive answers with nothing but the rules and a memo of whole states.
class Brute {
public:
    explicit Brute(const Position& p) : start_(p) {}

    bool Clearable() { return CanClear(Table(start_)); }
    uint64_t BestScore() { return MostFrom(Table(start_)); }

private:
    // Heights (3 bits each), waste, cards drawn and the streak, packed.
    using Key = uint64_t;
    static Key KeyOf(const Table& t, bool withStreak) {
        Key key = 0;
        for (int h : t.height) key = key << 3 | static_cast<Key>(h);
        key = (key << 4 | static_cast<Key>(t.waste)) << 5 | t.drawn;
        return key << 32 | (withStreak ? t.streak : 0);
    }

    bool CanClear(const Table& t) {
        if (t.Empty()) return true;
        if (!dead_.insert(KeyOf(t, false)).second) return false;
        for (int c = 0; c < 7; ++c)
            if (t.CanPlay(c)) {
                Table next = t;
                next.Play(c);
                if (CanClear(next)) return true;
            }
        if (t.CanDraw()) {
            Table next = t;
            next.Draw();
            if (CanClear(next)) return true;
        }
        return false;
    }

    // Points still to bank from t (t.score is what was banked before).
    uint64_t MostFrom(const Table& t) {
        if (t.Empty()) {
            Table end = t;
            end.Finish();
            return end.score - t.score;
        }
        const Key key = KeyOf(t, true);
        auto found = best_.find(key);
        if (found != best_.end()) return found->second;
        uint64_t best = 0;  // stuck: the streak is lost
        for (int c = 0; c < 7; ++c)
            if (t.CanPlay(c)) {
                Table next = t;
                next.Play(c);
                best = std::max(best, next.score - t.score + MostFrom(next));
            }
        if (t.CanDraw()) {
            Table next = t;
            next.Draw();
            best = std::max(best, next.score - t.score + MostFrom(next));
        }
        best_[key] = best;
        return best;
    }

    Position start_;
    std::unordered_set<Key> dead_;
    std::unordered_map<Key, uint64_t> best_;
};

Position Parse(const std::string& text) {
    Position p;
    const std::string problem = solver::ParsePosition(text, &p);
    EXPECT_EQ(problem, "") << text;
    return p;
}

// Checks every answer the solver gives for p against the brute force and
// the rules; returns the verdict so callers can count the kinds they saw.
// Deals `cards` random cards (repeats allowed) into random columns of at
// most five.
void PlaceRandomCards(Position* p, int cards, std::mt19937& random) {
    for (int placed = 0; placed < cards;) {
        auto& column = p->columns[random() % 7];
        if (column.size() < 5) {
            column.push_back(static_cast<int>(random() % 52) + 1);
            ++placed;
        }
    }
}

bool CheckAgainstBrute(const Position& p, const std::string& label) {
    Brute brute(p);
    const bool clearable = brute.Clearable();
    const uint64_t best = brute.BestScore();

    const solver::Verdict solved = solver::Solve(p);
    EXPECT_EQ(solved.clearable, clearable) << label;
    EXPECT_EQ(solver::SolveBySearch(p).clearable, clearable) << label;
    const solver::Verdict byTable = solver::SolveByTable(p);
    EXPECT_EQ(byTable.clearable, clearable) << label;
    for (const solver::Verdict* v : {&solved, &byTable}) {
        if (!v->clearable) continue;
        Table t(p);
        EXPECT_EQ(Replay(t, v->moves), "") << label;
        EXPECT_TRUE(t.Empty()) << label << " moves " << solver::MovesText(v->moves);
    }

    const solver::BestLine line = solver::Best(p);
    EXPECT_EQ(line.score, best) << label;
    Table t(p);
    EXPECT_EQ(Replay(t, line.moves), "") << label;
    EXPECT_EQ(t.score, line.score) << label << " moves " << solver::MovesText(line.moves);
    EXPECT_EQ(t.Empty(), line.clears) << label;
    return clearable;
}

// ---------------------------------------------------------------------------

// Hand-made positions whose answers show the rules and the meaning of best.
TEST(SolverRules, SmallPositions) {
    struct Case {
        const char* deal;
        uint32_t superBonus;
        bool clearable;
        uint64_t best;
        const char* why;
    };
    const Case cases[] = {
        {"||AS||||;K;", 0, true, 310 + 2, "ace on king: 10 + 300, the streak 2 banked, no stock so no 4"},
        {"||KS||||;A;", 0, true, 310 + 2, "king on ace"},
        {"||KS||||;A;5C", 0, true, 310 + 2 + 4, "stock left at the clear: the flat 4"},
        {"||7S||||;7;", 0, false, 0, "equal ranks never match"},
        {"||7S||||;7;8C", 0, true, 310 + 2, "draw the 8 (banks 0), then play; the stock is empty"},
        {"2D 6C 5H||||||;4;", 0, false, 30 + 20, "two plays, then stuck: the streak of 4 is lost"},
        {"2D 6C 5H||||||;4;9S 3S KD", 0, true, 30 + 20 + 4 + 110 + 2 + 4,
         "bank the streak with the useless 9, draw the 3 for the deuce, clear with stock left"},
        {"||||||TC;9;", 0x80000000u, true, 710 + 2, "the streak doubles past 2^31 to 0, which shows as 2"},
        {"||||||TC;9;", 6, true, 710 + 12, "a carried streak keeps doubling"},
        {"||||||;9;4C", 8, true, 8 + 4, "an empty table: bank the carried streak, plus 4 for stock"},
    };
    for (const Case& c : cases) {
        Position p = Parse(c.deal);
        p.superBonus = c.superBonus;
        EXPECT_EQ(solver::Solve(p).clearable, c.clearable) << c.deal << ": " << c.why;
        EXPECT_EQ(solver::Best(p).score, c.best) << c.deal << ": " << c.why;
        CheckAgainstBrute(p, c.deal);
    }
}

// A full table that is one chain of 35 ranks, 1, 2, 3, ... round and round,
// laid so that it plays out column by column once a king is drawn. One run
// of all 35 would end on a streak of 16 (2^32 wraps to 2 at play 32); the
// best line banks 2^31 with a draw after 31 plays, then takes the last four
// for 16 and clears with a card still in the stock.
TEST(SolverRules, LongestRunBanksBeforeTheStreakWraps) {
    Position p;
    for (int c = 0; c < 7; ++c)
        for (int i = 5 * c + 5; i > 5 * c; --i) p.columns[c].push_back((i - 1) % 13 + 1);  // rank of chain card i
    p.wasteRank = 3;       // matches no nearest card
    p.stock = {13, 5, 9};  // king starts the chain; 5 goes on the 6 that follows card 31
    EXPECT_TRUE(solver::Solve(p).clearable);
    const solver::BestLine line = solver::Best(p);
    EXPECT_EQ(line.score, (uint64_t{1} << 31) + 16 + 4 + 3850);
    EXPECT_TRUE(line.clears);
    Table t(p);
    EXPECT_EQ(Replay(t, line.moves), "");
    EXPECT_EQ(t.score, line.score);
}

// Random positions, every column length 0..5, carried streaks near the
// wrap: solver and brute force must agree on every verdict and every best
// score. Small tables with little stock, then fewer, deeper positions with
// a long stock, where the stock arguments of the search and the table do
// their work.
TEST(SolverAgainstBruteForce, RandomPositions) {
    std::mt19937 random(20240611);
    const uint32_t streaks[] = {0, 0, 0, 2, 1u << 20, 1u << 30, 0x80000000u, 0x40000001u};
    struct Tier {
        int count, minCards, maxCards, minStock, maxStock;
    };
    for (const Tier& tier : {Tier{2500, 0, 13, 0, 6}, Tier{100, 10, 14, 8, 16}}) {
        int clearable = 0, stuck = 0;
        for (int n = 0; n < tier.count && !HasFailure(); ++n) {
            Position p;
            const int cards = tier.minCards + static_cast<int>(random() % (tier.maxCards - tier.minCards + 1));
            PlaceRandomCards(&p, cards, random);
            p.wasteRank = static_cast<int>(random() % 13) + 1;
            const int stock = tier.minStock + static_cast<int>(random() % (tier.maxStock - tier.minStock + 1));
            for (int i = 0; i < stock; ++i) p.stock.push_back(static_cast<int>(random() % 52) + 1);
            p.superBonus = streaks[random() % 8];
            const bool clears =
                CheckAgainstBrute(p, solver::PositionText(p) + " streak " + std::to_string(p.superBonus));
            (clears ? clearable : stuck) += 1;
        }
        // Both kinds must be common, or the comparison proves little.
        EXPECT_GT(clearable, tier.count / 10) << "tier of " << tier.count;
        EXPECT_GT(stuck, tier.count / 10) << "tier of " << tier.count;
    }
}

// The search and the table are two independent routes to the verdict.
// Random positions too large for the brute force, then full deals; the
// listed seeds include deals that cannot be cleared and deals hard enough
// that Solve hands over to the table.
TEST(SolverEngines, AgreeOnLargerPositions) {
    std::mt19937 random(7);
    int clearable = 0;
    for (int n = 0; n < 600; ++n) {
        Position p;
        const int cards = 12 + static_cast<int>(random() % 19);
        PlaceRandomCards(&p, cards, random);
        p.wasteRank = static_cast<int>(random() % 13) + 1;
        for (int i = 0; i < 16; ++i) p.stock.push_back(static_cast<int>(random() % 52) + 1);
        const bool bySearch = solver::SolveBySearch(p).clearable;
        ASSERT_EQ(bySearch, solver::SolveByTable(p).clearable) << solver::PositionText(p);
        clearable += bySearch;
    }
    EXPECT_GT(clearable, 60);
    EXPECT_LT(clearable, 540);
}

TEST(SolverEngines, AgreeOnFullDeals) {
    int clearable = 0;
    for (int seed : {2, 3, 4, 5, 41, 49, 103, 155, 362, 445, 641, 949}) {
        const Position p = solver::DealPosition(seed);
        const bool bySearch = solver::SolveBySearch(p).clearable;
        EXPECT_EQ(bySearch, solver::SolveByTable(p).clearable) << "seed " << seed;
        EXPECT_EQ(bySearch, solver::Solve(p).clearable) << "seed " << seed;
        clearable += bySearch;
    }
    EXPECT_GT(clearable, 0);
    EXPECT_LT(clearable, 12);
}

// ---------------------------------------------------------------------------
// Replay through the game itself: the real StartDeal, PlayColumn and
// DrawFromStock on the headless device.

int CardsOnTable() {
    int cards = 0;
    for (int col = 1; col <= COLUMNS; ++col)
        for (int row = 1; row <= ROWS; ++row) cards += gameRecord.Tableau[col][row] > 0;
    return cards;
}

// Deals seed with StartDeal and plays the moves; "" or the first problem.
std::string PlayInGame(int seed, const std::vector<Move>& moves) {
    testing_support::ResetAll();
    gameRecord = GameRecord{};
    gameRecord.dealSeed = seed;
    gameRecord.replayDeal = 1;
    StartDeal();
    const Position p = solver::DealPosition(seed);  // deals again: the same cards
    for (int c = 0; c < COLUMNS; ++c)
        for (int row = 1; row <= ROWS; ++row)
            if (gameRecord.Tableau[c + 1][row] != p.columns[c][row - 1]) return "the bridge read another deal";
    for (size_t i = 0; i < moves.size(); ++i) {
        const int cards = CardsOnTable(), dealt = gameRecord.cardsDealt;
        if (moves[i].IsDraw()) {
            if (dealt >= DECK_CARDS) return "draw " + std::to_string(i) + " from an empty stock";
            DrawFromStock();
            if (gameRecord.cardsDealt != dealt + 1) return "draw " + std::to_string(i) + " drew nothing";
        } else {
            PlayColumn(ColumnX(moves[i].column) + 16);
            if (CardsOnTable() != cards - 1) return "move " + std::to_string(i) + ": the game refused the play";
        }
    }
    return "";
}

TEST(SolverReplayInGame, ClearingLinesClearTheTable) {
    int clearable = 0;
    for (int seed = 0; seed < 250; ++seed) {
        const Position p = solver::DealPosition(seed);
        const solver::Verdict v = solver::Solve(p);
        if (!v.clearable) continue;
        ++clearable;
        ASSERT_EQ(PlayInGame(seed, v.moves), "") << "seed " << seed;
        EXPECT_EQ(CardsOnTable(), 0) << "seed " << seed;
        EXPECT_EQ(gameRecord.gameState, GameState::Cleared) << "seed " << seed;
    }
    EXPECT_GT(clearable, 200);
}

TEST(SolverReplayInGame, BestLinesScoreWhatTheyClaim) {
    int cleared = 0;
    for (int seed = 0; seed < 250; ++seed) {
        const Position p = solver::DealPosition(seed);
        const solver::BestLine line = solver::Best(p);
        ASSERT_EQ(PlayInGame(seed, line.moves), "") << "seed " << seed;
        EXPECT_EQ(gameRecord.gameState == GameState::Cleared, line.clears) << "seed " << seed;
        if (line.clears) {
            ++cleared;
            FinishClearedTable();  // banks the streak and adds the 4 on the game's clock
        }
        EXPECT_EQ(gameRecord.score, static_cast<uint32_t>(line.score)) << "seed " << seed;
    }
    EXPECT_GT(cleared, 0);
}

// ---------------------------------------------------------------------------
// Notation and kestrel-solve.

TEST(SolverNotation, RoundTripsDeals) {
    for (int seed : {0, 7, 64999}) {
        const Position p = solver::DealPosition(seed);
        Position back;
        ASSERT_EQ(solver::ParsePosition(solver::PositionText(p), &back), "");
        EXPECT_EQ(back.columns, p.columns);
        EXPECT_EQ(back.wasteRank, p.wasteRank);
        EXPECT_EQ(back.stock, p.stock);
    }
    Position p;
    ASSERT_EQ(solver::ParsePosition(" 2C 5D\tKH | ||||| ; 7h ;  TS jd", &p), "");
    EXPECT_EQ(p.columns[0], (std::vector<int>{28, 44, 26}));
    EXPECT_EQ(p.wasteRank, 7);
    EXPECT_EQ(p.stock, (std::vector<int>{10, 50}));
    EXPECT_EQ(solver::MovesText({Move{3}, Move{0}, Move{7}}), "3 D 7");
}

TEST(SolverNotation, MalformedDealsNameTheFault) {
    const std::pair<const char*, const char*> cases[] = {
        {"||||||;5", "three parts"},
        {"|||||;5;2C", "7 columns"},
        {"|||||||;5;2C", "7 columns"},
        {"1C||||||;5;", "column 1: '1C' is not a card"},
        {"|||||7X|;5;", "column 6: '7X' is not a card"},
        {"|||||7|;5;", "column 6: '7' is not a card"},
        {"2D6C||||||;4;", "column 1: '2D6C' is not a card"},
        {"2D 6C,5H||||||;4;", "column 1: '6C,5H' is not a card"},
        {"||||||;4;9S\x1b[2J", "stock: '9S\\x1b[2J' is not a card"},
        {"AC 2C 3C 4C 5C 6C||||||;5;", "column 1 has 6 cards"},
        {"||||||;;", "the waste is empty"},
        {"||||||;Z;", "waste: 'Z' is not a rank"},
        {"||||||;5C 6C;", "waste: '5C 6C' is not one card"},
        {"||||||;5C6C;", "waste: '5C6C' is not a card"},
        {"||||||;5;2C 3Q", "stock: '3Q' is not a card"},
        {"||||||;5;AC 2C 3C 4C 5C 6C 7C 8C 9C TC JC QC KC AD 2D 3D 4D", "stock has 17 cards"},
        {"7H||||||;5;7H", "card 7H appears twice"},
        {"||||||;7H;7H", "card 7H appears twice"},
    };
    for (const auto& [text, expected] : cases) {
        Position p;
        const std::string problem = solver::ParsePosition(text, &p);
        EXPECT_NE(problem.find(expected), std::string::npos) << text << " gave: " << problem;
    }
}

struct ToolRun {
    int code = -1;
    std::string out, err;
};

ToolRun RunTool(const std::string& arguments) {
    static int runs = 0;
    const std::string folder = testing_support::TempFolder("solve" + std::to_string(++runs));
    const char* tool = std::getenv("KESTREL_SOLVE");
    EXPECT_NE(tool, nullptr);
    const std::string command = std::string(tool ? tool : "kestrel-solve") + " " + arguments + " >" + folder +
                                "/out 2>" + folder + "/err";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    run.out = slurp(folder + "/out");
    run.err = slurp(folder + "/err");
    return run;
}

TEST(SolverTool, BadArgumentsGiveOneLineAndCode2) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "nothing to solve"},
        {"abc", "seed 'abc' is not a seed"},
        {"-5", "seed '-5' is not a seed"},
        {"65000", "seed '65000' is not a seed"},
        {"--frobnicate 3", "unknown option '--frobnicate'"},
        {"--deal", "--deal needs a deal"},
        {"--deal '||||||;5'", "--deal: a deal has three parts"},
        {"--deal '||||||;K;' --deal 'XX||||||;K;'", "column 1: 'XX' is not a card"},
        {"--range 10", "--range needs two seeds"},
        {"--range 9 3", "the start is after the end"},
        {"--range 0 x9", "--range end 'x9' is not a seed"},
        {"--range 0 9 12", "--range takes no other seeds"},
    };
    for (const auto& [arguments, expected] : cases) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.code, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << ": " << run.err;
        EXPECT_NE(run.err.find(expected), std::string::npos) << arguments << " gave: " << run.err;
    }
}

TEST(SolverTool, SeedAndWrittenDealGiveTheSameAnswers) {
    const ToolRun bySeed = RunTool("--json --best --moves 41 3");
    ASSERT_EQ(bySeed.code, 0) << bySeed.err;
    std::istringstream lines(bySeed.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_NE(first.find("\"seed\":41,"), std::string::npos) << first;
    EXPECT_NE(first.find("\"clearable\":false"), std::string::npos) << first;
    EXPECT_NE(first.find("\"best\":" + std::to_string(solver::Best(solver::DealPosition(41)).score) + ","),
              std::string::npos)
        << first;
    EXPECT_NE(second.find("\"clearable\":true"), std::string::npos) << second;

    const std::string deal = solver::PositionText(solver::DealPosition(3));
    const ToolRun byText = RunTool("--json --best --moves --deal '" + deal + "'");
    ASSERT_EQ(byText.code, 0) << byText.err;
    // The same object, less the seed and the timings.
    auto strip = [](std::string line) {
        for (const char* field : {"\"solve_ms\":", "\"best_ms\":"}) {
            const size_t at = line.find(field);
            line.erase(at, line.find(',', at) - at);
        }
        return line.substr(line.find("\"deal\""));
    };
    EXPECT_EQ(strip(byText.out), strip(second + "\n"));

    const ToolRun range = RunTool("--range 0 9");
    ASSERT_EQ(range.code, 0) << range.err;
    EXPECT_NE(range.out.find("seeds 0..9: 10 deals"), std::string::npos) << range.out;
}

}  // namespace
