// The statistics panel the S key shows over the picture: a box of lines in
// the game's own 8 x 8 font, drawn by the players' layer into a picture of
// its own (never into the game's frame) for the host to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assist/stats/stats_journal.h"

namespace assist {

constexpr int kPanelX = 8;  // where the box lies on the 240 x 320 screen
constexpr int kPanelY = 28;
constexpr int kPanelWidth = 224;
constexpr int kPanelHeight = 228;
constexpr int kPanelColumns = (kPanelWidth - 16) / 8;  // characters a line holds
constexpr int kPanelRows = (kPanelHeight - 16 + 2) / 10;  // lines the box holds
constexpr std::size_t kPanelLastDeals = 8;
constexpr uint16_t kPanelPaper = 0x0000;  // black
constexpr uint16_t kPanelInk = 0xFFFF;    // white
constexpr uint16_t kPanelEdge = 0xFEA0;   // gold

// The panel's text for the entries (oldest first) and the deal on the table
// (its best result so far is shown); `off` names why new deals are not kept
// ("" when they are). No line is longer than kPanelColumns, and there are
// at most kPanelRows lines: the list of last deals gives way first.
std::vector<std::string> PanelLines(const std::vector<DealEntry>& entries, int32_t dealOnTable,
                                    const std::string& off);
// The same text before it is wrapped: one string for each thing said, for
// a host that also says the panel in words.
std::vector<std::string> PanelParagraphs(const std::vector<DealEntry>& entries, int32_t dealOnTable,
                                         const std::string& off);
// Paragraphs wrapped into the panel's lines.
std::vector<std::string> WrapParagraphs(const std::vector<std::string>& paragraphs);

// `text` in lines of at most `width` characters, broken after a space (which
// goes) or a slash (which stays); a word longer than a line is broken where
// the line ends. Nothing but the spaces at the breaks is lost.
std::vector<std::string> WrapText(const std::string& text, std::size_t width);

// The box with the lines drawn in, kPanelWidth x kPanelHeight RGB565 pixels,
// rows top to bottom.
std::vector<uint16_t> DrawPanel(const std::vector<std::string>& lines);

}  // namespace assist
