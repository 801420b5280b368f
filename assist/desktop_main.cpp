// The desktop program's entry: reads the command line, registers the
// players' companion (keyboard play, words), then hands over to WinMain as the
// device's start-up code did, with the program's own instance.
#include <cstdio>
#include <string>
#include <vector>

#include "assist/deal_request.h"
#include "assist/options.h"
#include "assist/player_companion.h"
#include "assist/stats_report.h"
#include "platform/system.h"

namespace {

constexpr int kBadCommandLineExitCode = 2;

// --announce: each sentence one line, flushed, for a terminal's screen reader.
void PrintLine(const std::string& sentence) {
    std::fputs((sentence + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    assist::Options options;
    std::string error;
    if (!assist::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "kestrel: %s (kestrel --help lists the options)\n", error.c_str());
        return kBadCommandLineExitCode;
    }
    if (options.help) {
        std::fputs(assist::HelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(assist::VersionText().c_str(), stdout);
        return 0;
    }
    if (options.stats) return assist::RunStatsCommand(options.json, "", stdout, stderr);
    static assist::PlayerCompanion companion(options.announce ? PrintLine : assist::PlayerCompanion::Say());
    host::SetCompanion(&companion);
    if (options.deal >= 0) assist::RequestFirstDeal(options.deal);
    static WCHAR commandLine[1] = {0};
    return WinMain(nullptr, nullptr, commandLine, SW_SHOW);
}
