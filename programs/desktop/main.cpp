// The desktop program's entry: reads the command line, registers the
// players' companion (keyboard play, words, the assistant, statistics), then
// hands over to WinMain as the device's start-up code did, with the program's
// own instance. When the game ends, a deal still in play is kept for the next
// run (else recorded).
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "assist/assistant/analyst.h"
#include "assist/controls/controls_menu.h"
#include "assist/deal_request.h"
#include "assist/game_companion.h"
#include "assist/keep/deal_keeper.h"
#include "assist/settings/settings.h"
#include "assist/stats/stats_journal.h"
#include "assist/stats/stats_keeper.h"
#include "assist/stats/stats_panel.h"
#include "assist/stats/stats_report.h"
#include "host/players.h"
#include "host/common/running_game.h"
#include "platform/system.h"
#include "programs/common/options.h"

namespace {

constexpr int kBadCommandLineExitCode = 2;

// --announce: each sentence one line, flushed, for a terminal's screen reader.
// A reader that went away (a closed pipe) ends the words, never the game.
void PrintLine(const std::string& sentence) {
    static bool readerGone = false;
    if (readerGone) return;
    if (std::fputs((sentence + "\n").c_str(), stdout) == EOF || std::fflush(stdout) == EOF) {
        readerGone = true;
        std::clearerr(stdout);
    }
}

void SayOnStderr(const std::string& line) { std::fprintf(stderr, "kestrel: %s\n", line.c_str()); }

void ShowStatsPanel(const uint16_t* pixels) {
    host::SetPanel(pixels, {assist::kPanelX, assist::kPanelY, assist::kPanelWidth, assist::kPanelHeight});
}

std::unique_ptr<assist::StatsKeeper> OpenStats() {
    return std::make_unique<assist::StatsKeeper>(
        assist::OpenJournal("", assist::Journal::Mode::ReadWrite, SayOnStderr), ShowStatsPanel);
}

}  // namespace

int main(int argc, char** argv) {
    programs::Options options;
    programs::OptionError error;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!programs::ParseOptions(arguments, programs::Program::Desktop, &options, &error)) {
        std::fprintf(stderr, "kestrel: %s (kestrel --help lists the options)\n", error.line.c_str());
        return kBadCommandLineExitCode;
    }
    if (options.help) {
        std::fputs(programs::HelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(programs::VersionText().c_str(), stdout);
        return 0;
    }
    if (options.stats) return assist::RunStatsCommand(options.json, "", stdout, stderr);
    // A write to a pipe whose reader has gone fails instead of ending the game.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    assist::ThreadAnalyst analyst(host::WakeGame);  // an answer ends the game's wait for input
    const std::string settingsFolder = assist::DefaultSettingsFolder();
    assist::SettingsKeeper settings(
        settingsFolder.empty() ? nullptr : assist::FileSettingsStore(settingsFolder), options.settings, SayOnStderr);
    host::SetFourColourDeck(settings.Current().deck == assist::Deck::FourColour);
    assist::GameCompanion companion(options.announce ? PrintLine : assist::PlayerCompanion::Say(), analyst,
                                    options.verdict, OpenStats);
    companion.KeepDealsWith([] { return assist::OpenFileKeeper("", SayOnStderr); });
    companion.UseSettings(&settings);
    companion.PointAtKeys();
    assist::ControlsMenu controls(companion);  // the right button, a long press, F1 and ?
    companion.UsePanels(&controls);
    host::SetCompanion(&companion);
    if (options.deal >= 0) assist::RequestFirstDeal(options.deal);
    static WCHAR commandLine[1] = {0};
    const int exitCode = WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    if (desktop::RaisedRunningGame()) {
        SayOnStderr(desktop::RunningGameNotice(options.deal));
    }
    companion.Finish();
    host::SetCompanion(nullptr);
    return exitCode;
}
