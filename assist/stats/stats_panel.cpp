/*
 * Builds the statistics panel in three steps. PanelParagraphs turns the entries' totals into one
 * string per thing said, WrapParagraphs breaks them to kPanelColumns (26) characters with
 * WrapText, and DrawPanel paints the lines in the 8 x 8 font onto a bordered RGB565 box.
 * PanelParagraphs counts the rows the lines will take, so the list of last deals shrinks to fit
 * the kPanelRows (21) lines the box holds.
 */
#include "assist/stats/stats_panel.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "assist/stats/stats.h"
#include "gfx/font_table.h"

namespace assist {

namespace {

constexpr int kLineHeight = 10;
constexpr int kMargin = 8;

// Cuts a line to kPanelColumns so it never wraps; PanelParagraphs relies on this for every
// formatted line.
std::string Fit(std::string line) {
    if (line.size() > static_cast<std::size_t>(kPanelColumns)) line.resize(static_cast<std::size_t>(kPanelColumns));
    return line;
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return Fit(text);
}

void DrawChar(std::vector<uint16_t>& pixels, int x, int y, unsigned char code) {
    // Each code has 64 bytes, one per pixel, row by row; only bytes equal to 1 are inked, and the
    // rest leave the paper showing.
    const uint8_t* glyph = FontTable + code * 64;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (glyph[col + row * 8] == 1) pixels[static_cast<std::size_t>((y + row) * kPanelWidth + x + col)] = kPanelInk;
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string rest = text;
    // A width of 0 skips wrapping and returns the text as one line.
    while (rest.size() > width && width > 0) {
        // The longest head that ends before a space or after a slash.
        std::size_t take = 0, skip = 0;
        // The last break at or before width wins: for "ab cd ef" at width 5, the space at 5 gives
        // "ab cd", and that space is dropped.
        for (std::size_t i = 1; i <= width; ++i) {
            if (rest[i] == ' ') take = i, skip = 1;
            if (rest[i - 1] == '/') take = i, skip = 0;
        }
        if (take == 0) take = width, skip = 0;  // one word longer than a line
        lines.push_back(rest.substr(0, take));
        // The head and the space broken at are erased; the loop below drops any further leading
        // spaces.
        rest.erase(0, take + skip);
        while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
    // Empty text still yields one empty line, so a blank paragraph keeps its row.
    if (!rest.empty() || lines.empty()) lines.push_back(rest);
    return lines;
}

std::vector<std::string> WrapParagraphs(const std::vector<std::string>& paragraphs) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs) {
        std::vector<std::string> wrapped = WrapText(paragraph, kPanelColumns);
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
    }
    return lines;
}

std::vector<std::string> PanelLines(const std::vector<DealEntry>& entries, int32_t dealOnTable,
                                    const std::string& off) {
    return WrapParagraphs(PanelParagraphs(entries, dealOnTable, off));
}

std::vector<std::string> PanelParagraphs(const std::vector<DealEntry>& entries, int32_t dealOnTable,
                                         const std::string& off) {
    StatsTotals totals = ComputeTotals(entries);
    std::vector<std::string> lines = {"STATISTICS", ""};
    std::size_t extraRows = 0;  // the rows wrapping adds
    if (!off.empty()) {
        lines.push_back("New deals are not kept: " + off);
        // Only this line can wrap, since every other line goes through Printf's Fit or is shorter
        // than 26 characters; its extra rows count against the room for the last deals.
        extraRows = WrapText(lines.back(), kPanelColumns).size() - 1;
    }
    if (totals.played == 0) {
        lines.push_back("No deals played yet.");
    } else {
        lines.push_back(Printf("Played %u, cleared %u", totals.played, totals.cleared));
        lines.push_back(Printf("Clear rate %.0f%%", totals.clearRate * 100));
        lines.push_back(Printf("Cleared unaided: %u", totals.clearedUnaided));  // no undo, no hint
        if (totals.winnablePlayed > 0)
            lines.push_back(Printf("Winnable %u, cleared %u", totals.winnablePlayed, totals.winnableCleared));
        lines.push_back(Printf("Best deal %u (no. %u)", totals.bestDealPoints, totals.bestDealNumber));
        lines.push_back(Printf("Best chain %u", totals.bestChainScore));
        lines.push_back(Printf("Cleared in a row: %u, now %u", totals.longestChain, totals.currentChain));
    }
    auto best = totals.bestByDeal.find(static_cast<uint32_t>(dealOnTable));
    // No line is added for a negative dealOnTable or for a deal with no result yet.
    if (dealOnTable >= 0 && best != totals.bestByDeal.end()) {
        const DealBest& b = best->second;
        lines.push_back(b.ending == DealEnding::Cleared ? Printf("Deal %d: cleared before", dealOnTable)
                                                        : Printf("Deal %d: best %u left", dealOnTable, b.left));
    }
    const std::vector<std::string> closing = {"", "Any key or tap closes."};
    // The last deals, newest first, each with the points it made itself; as
    // many as the box holds beside the rest.
    const std::size_t listed = lines.size() + extraRows + 2 + closing.size();
    const std::size_t room = listed < static_cast<std::size_t>(kPanelRows) ? kPanelRows - listed : 0;
    const std::size_t shown = std::min({entries.size(), kPanelLastDeals, room});
    if (shown > 0) {
        lines.push_back("");
        lines.push_back("Deal   Ended     Points");
        // Counts down from the newest entry, so the shown entries are listed newest first.
        for (std::size_t i = entries.size(); i-- > entries.size() - shown;) {
            const DealEntry& e = entries[i];
            lines.push_back(Printf("%5u  %-8s %7u", e.deal, EndingName(e.ending), DealPoints(e)));
        }
    }
    lines.insert(lines.end(), closing.begin(), closing.end());
    return lines;
}

std::vector<uint16_t> DrawPanel(const std::vector<std::string>& lines) {
    std::vector<uint16_t> pixels(static_cast<std::size_t>(kPanelWidth * kPanelHeight), kPanelPaper);
    // A one-pixel kPanelEdge border runs along all four sides; the text starts inside kMargin.
    for (int x = 0; x < kPanelWidth; ++x) {
        pixels[static_cast<std::size_t>(x)] = kPanelEdge;
        pixels[static_cast<std::size_t>((kPanelHeight - 1) * kPanelWidth + x)] = kPanelEdge;
    }
    for (int y = 0; y < kPanelHeight; ++y) {
        pixels[static_cast<std::size_t>(y * kPanelWidth)] = kPanelEdge;
        pixels[static_cast<std::size_t>(y * kPanelWidth + kPanelWidth - 1)] = kPanelEdge;
    }
    int y = kMargin;
    for (const std::string& line : lines) {
        // Lines start at y = 8 and step by 10; the last that fits starts at y = 208, so at most 21
        // lines are drawn.
        if (y + 8 > kPanelHeight - kMargin) break;
        for (std::size_t k = 0; k < line.size() && k < static_cast<std::size_t>(kPanelColumns); ++k) {
            DrawChar(pixels, kMargin + 8 * static_cast<int>(k), y, static_cast<unsigned char>(line[k]));
        }
        y += kLineHeight;
    }
    return pixels;
}

}  // namespace assist
