// The statistics panel: its lines for a known journal, and the box drawn
// with the game's own font, each character where its cell says.
#include <gtest/gtest.h>

#include "assist/stats/stats_panel.h"
#include "gfx/font_table.h"

namespace {

using assist::DealEnding;
using assist::DealEntry;

// Derives moves from the cards left, so each entry stays consistent: a cleared deal (0 left) has
// 35 moves and an untouched quit (35 left) has 0.
DealEntry Entry(uint32_t deal, DealEnding ending, uint32_t carried, uint32_t score, uint32_t left) {
    DealEntry e;
    e.deal = deal;
    e.ending = ending;
    e.carried = carried;
    e.score = score;
    e.left = left;
    e.moves = 35 - left;
    return e;
}

TEST(StatsPanel, LinesOfAKnownJournal) {
    std::vector<DealEntry> entries = {Entry(100, DealEnding::Cleared, 0, 900, 0),
                                      Entry(200, DealEnding::Cleared, 900, 2100, 0),
                                      Entry(300, DealEnding::NewDeal, 2100, 2400, 9)};
    // Only the first clear stays unaided, which gives "Cleared unaided: 1".
    entries[1].undos = 3;  // a clear with an undo is not unaided
    // Points per deal are score minus carried: 900-0=900, 2100-900=1200 (the best, deal 200),
    // 2400-2100=300. The clear rate 2/3 rounds to 67%, and the chain of two clears is broken by
    // the newest, non-cleared deal.
    EXPECT_EQ(assist::PanelLines(entries, 300, ""),
              (std::vector<std::string>{"STATISTICS", "", "Played 3, cleared 2", "Clear rate 67%", "Cleared unaided: 1",
                                        "Best deal 1200 (no. 200)", "Best chain 2400", "Cleared in a row: 2, now 0",
                                        "Deal 300: best 9 left", "", "Deal   Ended     Points",
                                        "  300  new          300", "  200  cleared     1200",
                                        "  100  cleared      900", "", "Any key or tap closes."}))
        << "each deal shows the points it made, not the score it carried";
    // With no entries but a reason, the reason lines come before the "no deals" line.
    EXPECT_EQ(assist::PanelLines({}, 5, "cannot write /x"),
              (std::vector<std::string>{"STATISTICS", "", "New deals are not kept:", "cannot write /x",
                                        "No deals played yet.", "", "Any key or tap closes."}));
    std::vector<DealEntry> many;
    // Thirty deals numbered 64999 down to 64970, each with the largest 32-bit score, so the points
    // column must fit ten digits.
    for (uint32_t n = 0; n < 30; ++n) many.push_back(Entry(64999 - n, DealEnding::Quit, 0, 4294967295u, 35));
    std::vector<std::string> lines = assist::PanelLines(many, 64999, "");
    // Only kPanelLastDeals of the thirty entries get a row in the table.
    EXPECT_EQ(lines.size(), 2u + 6 + 1 + 2 + assist::kPanelLastDeals + 2);
    // Index 11 is the first table row (2 + 6 + 1 + 2 lines before it), and it holds 64970, the
    // last entry pushed.
    EXPECT_EQ(lines[11], "64970  quit     4294967295") << "the newest first";
}

// Text joined back from its lines, each break as the wrap made it.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // A space goes back between wrapped lines unless the previous line ended on '/', where a
        // path was broken without one, or the line is empty.
        if (!text.empty() && text.back() != '/' && line.size() > 0) text += ' ';
        text += line;
    }
    return text;
}

TEST(StatsPanel, LongLinesWrapAndNothingIsCut) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;  // at 26 columns
    } cases[] = {
        {"words", "statistics are off: no folder for them (HOME is not set)",
         {"statistics are off: no", "folder for them (HOME is", "not set)"}},
        {"a path breaks after its slashes",
         "cannot write /tmp/kestrel-data/player/kestrel (cannot open the journal: Permission denied)",
         {"cannot write /tmp/", "kestrel-data/player/", "kestrel (cannot open the", "journal: Permission", "denied)"}},
        {"a name longer than a line", "cannot write /abcdefghijklmnopqrstuvwxyz0123456789/x",
         {"cannot write /", "abcdefghijklmnopqrstuvwxyz", "0123456789/x"}},
        {"exactly a line", "abcdefghijklmnopqrstuvwxyz", {"abcdefghijklmnopqrstuvwxyz"}},
        {"empty", "", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = assist::WrapText(c.text, assist::kPanelColumns);
        EXPECT_EQ(lines, c.lines);
        // No wrapped line may run past the panel's width, even when one word fills it.
        for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<std::size_t>(assist::kPanelColumns));
    }

    // On the panel, with as many deals as it lists: the whole reason is there,
    // the list gives way, and the box holds every line.
    std::vector<DealEntry> many;
    for (uint32_t n = 0; n < 30; ++n) many.push_back(Entry(64999 - n, DealEnding::Quit, 0, 4294967295u, 35));
    const std::string off =
        "cannot write /home/a-player-with-a-long-name/.local/share/kestrel (cannot open the journal: Read-only file "
        "system)";
    std::vector<std::string> lines = assist::PanelLines(many, 64999, off);
    // The reason and the deal list together must not run past the panel's row count.
    ASSERT_LE(lines.size(), static_cast<std::size_t>(assist::kPanelRows));
    // Line k starts at y = 8 + 10k and its glyph is 8 high, so n lines end at 10n + 6, and the
    // bottom margin of 8 must still fit the height.
    EXPECT_LE(lines.size() * 10 + 16, static_cast<std::size_t>(assist::kPanelHeight) + 2) << "every line fits the box";
    for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<std::size_t>(assist::kPanelColumns)) << line;
    // The header "New deals are not kept:" and the long reason wrap into the six lines after the
    // title.
    std::vector<std::string> reason(lines.begin() + 2, lines.begin() + 2 + 6);
    EXPECT_EQ(Joined(reason), "New deals are not kept: " + off);
    EXPECT_EQ(lines.back(), "Any key or tap closes.");
    // The reason's room leaves only two deal rows above the blank line and the closing line, and
    // they are the two newest, 64970 then 64971.
    EXPECT_EQ(lines[lines.size() - 4], "64970  quit     4294967295") << "the newest deals are kept";
    EXPECT_EQ(lines[lines.size() - 3], "64971  quit     4294967295");
}

TEST(StatsPanel, TheBoxIsDrawnInTheGamesFont) {
    std::vector<uint16_t> pixels = assist::DrawPanel({"Ab", "", "9%"});
    // One 16-bit value per pixel, in rows of kPanelWidth.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(assist::kPanelWidth * assist::kPanelHeight));
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * assist::kPanelWidth + x)]; };
    EXPECT_EQ(at(0, 0), assist::kPanelEdge);
    EXPECT_EQ(at(assist::kPanelWidth - 1, assist::kPanelHeight - 1), assist::kPanelEdge);
    EXPECT_EQ(at(1, 1), assist::kPanelPaper);
    // Line k's cell c starts at (8 + 8c, 8 + 10k).
    const struct {
        int line, cell;
        unsigned char code;
    } cells[] = {{0, 0, 'A'}, {0, 1, 'b'}, {2, 0, '9'}, {2, 1, '%'}, {0, 2, ' '}, {1, 0, ' '}};
    int ink = 0;
    for (const auto& c : cells) {
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                // Each code has 64 font bytes, one per pixel of its 8x8 cell, read row by row, and
                // 1 marks ink. A space is never inked.
                bool set = c.code != ' ' && FontTable[c.code * 64 + col + row * 8] == 1;
                ink += set;
                EXPECT_EQ(at(8 + 8 * c.cell + col, 8 + 10 * c.line + row), set ? assist::kPanelInk : assist::kPanelPaper)
                    << c.code << " at " << col << "," << row;
            }
    }
    // Requiring some ink keeps the check from passing on a blank box.
    EXPECT_GT(ink, 40);
    int inked = 0;
    for (uint16_t pixel : pixels) inked += pixel == assist::kPanelInk;
    // Ink found anywhere outside the checked glyphs, the edge included, would break this count.
    EXPECT_EQ(inked, ink) << "nothing else is drawn";
}

}  // namespace
