/*
 * Prints the statistics for the desktop's --stats. RunStatsCommand opens the journal read-only,
 * and WriteStatsTable or WriteStatsJson computes totals over all entries with ComputeTotals, then
 * prints them with the last kReportLastDeals entries, oldest first. The table shows dates in local
 * time and the JSON in UTC. The helpers format dates, durations and results, giving "?" for a date
 * they cannot convert.
 */
#include "assist/stats/stats_report.h"

#include <ctime>

#include "assist/files/player_files.h"
#include "assist/stats/stats.h"
#include "common/text_escape.h"

namespace assist {

namespace {

std::string LocalTime(int64_t date) {
    std::time_t when = static_cast<std::time_t>(date);
    std::tm local;
    char text[32];
    // A failed conversion or a result that does not fit in 32 bytes both yield "?".
    if (!files::LocalTime(when, &local) || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0) {
        return "?";
    }
    return text;
}

std::string UtcTime(int64_t date) {
    std::time_t when = static_cast<std::time_t>(date);
    std::tm utc;
    char text[32];
    if (!files::UtcTime(when, &utc) || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0) {
        return "?";
    }
    return text;
}

std::string Duration(uint32_t seconds) {
    char text[32];
    // Under an hour, minutes and seconds are shown, so 125 gives "2:05"; from an hour on, 3725
    // gives "1:02:05".
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
    }
    return text;
}

std::string ResultText(DealEnding ending, uint32_t left) {
    // A cleared deal has no cards left to report.
    return ending == DealEnding::Cleared ? "cleared" : std::to_string(left) + " left";
}

std::size_t FirstShown(const std::vector<DealEntry>& entries) {
    // With 25 entries, the last 10 start at index 15; with 10 or fewer, they start at 0.
    return entries.size() > kReportLastDeals ? entries.size() - kReportLastDeals : 0;
}

}  // namespace

void WriteStatsTable(const std::vector<DealEntry>& entries, const std::string& where, std::FILE* out) {
    StatsTotals totals = ComputeTotals(entries);
    // The journal's name is escaped before it goes to the terminal.
    std::fprintf(out, "Statistics of %s\n", text::Escaped(where).c_str());
    if (totals.played == 0) {
        std::fprintf(out, "No deals played yet.\n");
        // With nothing played, only this line is printed.
        return;
    }
    std::fprintf(out, "Deals played    %u, cleared %u (%.1f%%)\n", totals.played, totals.cleared,
                 totals.clearRate * 100);
    std::fprintf(out, "Cleared unaided %u (without an undo or a hint)\n", totals.clearedUnaided);
    if (totals.winnablePlayed > 0)
        std::fprintf(out, "Winnable deals  %u, cleared %u (drawn among the deals that can be cleared)\n",
                     totals.winnablePlayed, totals.winnableCleared);
    std::fprintf(out, "Best deal       %u points (deal %u)\n", totals.bestDealPoints, totals.bestDealNumber);
    std::fprintf(out, "Best chain      %u (scores carried over cleared tables)\n", totals.bestChainScore);
    std::fprintf(out, "Longest chain   %u cleared in a row; current chain %u\n", totals.longestChain,
                 totals.currentChain);
    // The header widths match the row format below, column by column.
    std::fprintf(out, "\nLast deals\n%-16s  %5s  %-7s  %10s  %10s  %4s  %5s  %5s  %5s  %7s  %s\n", "Date", "Deal",
                 "Ended", "Chain", "Points", "Left", "Moves", "Hints", "Undos", "Time", "Best of deal");
    for (std::size_t i = FirstShown(entries); i < entries.size(); ++i) {
        const DealEntry& e = entries[i];
        // Each row's last column is the best result seen for that deal number, not this entry's
        // own result.
        const DealBest& best = totals.bestByDeal.at(e.deal);
        std::fprintf(out, "%-16s  %5u  %-7s  %10u  %10u  %4u  %5u  %5u  %5u  %7s  %s\n", LocalTime(e.date).c_str(),
                     e.deal, EndingName(e.ending), e.score, DealPoints(e), e.left, e.moves, e.hints, e.undos,
                     Duration(e.seconds).c_str(), ResultText(best.ending, best.left).c_str());
    }
}

void WriteStatsJson(const std::vector<DealEntry>& entries, std::FILE* out) {
    StatsTotals totals = ComputeTotals(entries);
    // No deal played: no best deal to name (null, not a made-up deal 0).
    char bestDeal[64] = "null";
    // Two %u values and the keys stay well under the 64 bytes of bestDeal.
    if (totals.played > 0)
        std::snprintf(bestDeal, sizeof bestDeal, "{\"deal\":%u,\"points\":%u}", totals.bestDealNumber,
                      totals.bestDealPoints);
    std::fprintf(out,
                 "{\"played\":%u,\"cleared\":%u,\"clearedUnaided\":%u,\"clearRate\":%.4f,\"bestDeal\":%s,"
                 "\"bestChainScore\":%u,\"longestChain\":%u,\"currentChain\":%u",
                 totals.played, totals.cleared, totals.clearedUnaided, totals.clearRate, bestDeal, totals.bestChainScore,
                 totals.longestChain, totals.currentChain);
    // The winnable object appears only when a winnable deal was played, as in the table.
    if (totals.winnablePlayed > 0)
        std::fprintf(out, ",\"winnable\":{\"played\":%u,\"cleared\":%u}", totals.winnablePlayed,
                     totals.winnableCleared);
    std::fprintf(out, ",\"last\":[");
    for (std::size_t i = FirstShown(entries); i < entries.size(); ++i) {
        const DealEntry& e = entries[i];
        // There is no comma before the first listed entry, and the pick field is added only for a
        // winnable deal.
        std::fprintf(out,
                     "%s{\"deal\":%u,\"ended\":\"%s\",\"score\":%u,\"carried\":%u,\"points\":%u,\"left\":%u,"
                     "\"moves\":%u,\"hints\":%u,\"undos\":%u,\"seconds\":%u,\"date\":\"%s\"%s}",
                     i == FirstShown(entries) ? "" : ",", e.deal, EndingName(e.ending), e.score, e.carried,
                     DealPoints(e), e.left, e.moves, e.hints, e.undos, e.seconds, UtcTime(e.date).c_str(),
                     e.winnable ? ",\"pick\":\"winnable\"" : "");
    }
    std::fprintf(out, "],\"bestByDeal\":[");
    const char* separator = "";
    // Every deal number in the totals is written, in the container's order, with a comma before
    // all but the first.
    for (const auto& [deal, best] : totals.bestByDeal) {
        std::fprintf(out, "%s{\"deal\":%u,\"ended\":\"%s\",\"left\":%u,\"points\":%u,\"hints\":%u,\"played\":%u}",
                     separator, deal, EndingName(best.ending), best.left, best.points, best.hints, best.times);
        separator = ",";
    }
    std::fprintf(out, "]}\n");
}

int RunStatsCommand(bool json, const std::string& folder, std::FILE* out, std::FILE* err) {
    std::string where = folder.empty() ? DefaultStatsFolder() : folder;
    // ReadOnly leaves the journal as it is; any notice goes to err, prefixed "kestrel: ".
    Journal journal = OpenJournal(where, Journal::Mode::ReadOnly,
                                  [err](const std::string& line) { std::fprintf(err, "kestrel: %s\n", line.c_str()); });
    if (json) {
        WriteStatsJson(journal.Entries(), out);
    } else {
        // The table names the journal file inside the folder.
        WriteStatsTable(journal.Entries(), where + "/stats.journal", out);
    }
    // The exit code is 1 when out cannot be flushed, and 0 otherwise.
    return std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace assist
