// The browser program's entry: the page passes "--deal N" when its address
// asks for deal N, read with the programs' one option table; the players'
// companion (keyboard play, words in the live region, the assistant with
// its solver in the page's worker, statistics in the page's storage) is registered; then the game runs as
// the device's start-up code ran it. When its loop
// ends, or the page goes, a deal still in play is recorded.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "assist/deal_request.h"
#include "assist/game_companion.h"
#include "assist/keep/deal_keeper.h"
#include "assist/keep/kept_stores.h"
#include "assist/settings/settings.h"
#include "assist/stats/stats_keeper.h"
#include "assist/stats/stats_keyed_store.h"
#include "assist/stats/stats_panel.h"
#include "host/players.h"
#include "host/web/web_page.h"
#include "platform/system.h"
#include "programs/common/options.h"
#include "programs/web/worker_analyst.h"

namespace {

int32_t shownDeal = -1;

assist::GameCompanion* playing = nullptr;

// The page's controls follow the verdict's state and the choices, whichever way they changed.
void ShowChoices() {
    static int shown = -1;
    if (playing == nullptr) return;
    const assist::Settings settings = playing->CurrentSettings();
    const bool verdict = playing->Helper().VerdictShown();
    const int now = verdict | settings.winnable << 1 | (settings.deck == assist::Deck::FourColour) << 2 |
                    settings.sound << 3;
    if (now == shown) return;
    shown = now;
    web::ShowChoices(verdict, settings.winnable, settings.deck == assist::Deck::FourColour, settings.sound);
}

void ChangeSettings(bool winnable, bool fourColour, bool sound) {
    if (playing == nullptr) return;
    assist::Settings wanted = playing->CurrentSettings();
    wanted.winnable = winnable;
    wanted.deck = fourColour ? assist::Deck::FourColour : assist::Deck::Classic;
    wanted.sound = sound;
    playing->ChangeSettings(wanted);
    ShowChoices();
}

void ShowDealOnTable() {
    ShowChoices();
    const int32_t deal = assist::DealOnTable();
    if (deal < 0 || deal == shownDeal) return;
    shownDeal = deal;
    web::ShowDealNumber(deal);
}

// The page passes what its address asks for (--deal N); a value that is no
// deal is said under the picture, anything else is the page's own fault.
void ReadArguments(int argc, char** argv) {
    programs::Options options;
    programs::OptionError error;
    if (programs::ParseOptions({argv + 1, argv + argc}, programs::Program::Web, &options, &error)) {
        if (options.deal >= 0) assist::RequestFirstDeal(options.deal);
        return;
    }
    if (error.refusedBy == nullptr) {
        web::ShowNotice("(unknown start-up argument ignored)");
        return;
    }
    const std::string notice =
        "No deal \"" + error.value.substr(0, 12) + "\": deals are numbered 0 to 64999. A fresh deal follows.";
    web::ShowNotice(notice.c_str());
}

// The page's localStorage as the statistics journal's storage.
class PageStorage final : public assist::KeyValueStorage {
public:
    bool Keys(const std::string& prefix, std::vector<std::string>* keys) override {
        return Done(web::StorageKeys(prefix, keys), "cannot be read");
    }
    bool Get(const std::string& key, std::string* value) override { return web::StorageGet(key, value); }
    bool Set(const std::string& key, const std::string& value) override { return web::StorageSet(key, value, &problem_); }
    bool Remove(const std::string& key) override { return Done(web::StorageRemove(key), "cannot remove a value"); }
    std::string Problem() const override { return problem_; }

private:
    bool Done(bool done, const char* problem) {
        if (!done) problem_ = problem;
        return done;
    }
    std::string problem_;
};

PageStorage& Storage() {
    static PageStorage storage;  // outlives the journal, the settings and the keeper
    return storage;
}

void Say(const std::string& sentence) { web::Announce(sentence.c_str()); }
// The journal's notices are phrases ("statistics are off: ..."); under the picture, sentences.
void Notice(const std::string& line) {
    std::string sentence = line;
    if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z') sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    if (!sentence.empty() && sentence.back() != '.') sentence += '.';
    web::ShowNotice(sentence.c_str());
}

// Closing the tab is the window closed on the desktop: a deal in play is kept
// (else ends as quit); the page marks it left once this returns.
void RecordDealInPlay() {
    if (playing != nullptr) playing->Finish();
}

// Shown over the picture; the companion says it in the live region.
void ShowStatsPanel(const uint16_t* pixels) {
    host::SetPanel(pixels, {assist::kPanelX, assist::kPanelY, assist::kPanelWidth, assist::kPanelHeight});
}

std::unique_ptr<assist::StatsKeeper> OpenStats() {
    PageStorage& storage = Storage();
    return std::make_unique<assist::StatsKeeper>(assist::OpenKeyedJournal(storage, web::PageName(), Notice),
                                                 ShowStatsPanel);
}

int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The deal in play, in the page's storage under this page's name.
std::unique_ptr<assist::DealKeeper> OpenKeeper() {
    return std::make_unique<assist::DealKeeper>(
        std::make_unique<assist::KeyedKeptStore>(Storage(), web::PageName(), WallMs), Notice);
}

}  // namespace

int main(int argc, char** argv) {
    ReadArguments(argc, argv);
    web::WorkerAnalyst analyst;  // the solver answers in the page's worker
    // The page fetched the four-colour pictures before the game starts when they were chosen.
    assist::SettingsKeeper settings(assist::KeyedSettingsStore(Storage()), {}, Notice);
    host::SetFourColourDeck(settings.Current().deck == assist::Deck::FourColour);
    assist::GameCompanion companion(Say, analyst, false, OpenStats);
    companion.KeepDealsWith(OpenKeeper);
    companion.UseSettings(&settings);
    host::SetCompanion(&companion);
    playing = &companion;
    web::OnSettingsChanged(ChangeSettings);
    web::OnBetweenSteps(ShowDealOnTable);
    web::OnPageLeaving(RecordDealInPlay);
    static WCHAR commandLine[1] = {0};
    const int code = WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    companion.Finish();
    host::SetCompanion(nullptr);
    playing = nullptr;
    web::GameEnded(code);
    return code;
}
