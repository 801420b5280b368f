// `kestrel --stats`: the totals and the last deals, as a small table or as JSON.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "assist/stats/stats_journal.h"

namespace assist {

constexpr std::size_t kReportLastDeals = 10;

// The totals and the last kReportLastDeals deals of `entries` (oldest first),
// as text for a terminal; `where` names the journal.
void WriteStatsTable(const std::vector<DealEntry>& entries, const std::string& where, std::FILE* out);
// The same as one JSON object, with the best result of every deal number.
void WriteStatsJson(const std::vector<DealEntry>& entries, std::FILE* out);

// Called by the desktop program for --stats [--json]: reads the journal in
// `folder` (the user's when empty) without changing it, prints, returns the exit code.
int RunStatsCommand(bool json, const std::string& folder, std::FILE* out, std::FILE* err);

}  // namespace assist
