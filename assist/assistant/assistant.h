// The assistant: between the game's steps it reads the record (never
// writes it), keeps the status line true (deal number, hints taken, and the
// verdict when shown) and marks the next move when the player asks for a
// hint. It talks to the player only through the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "assist/assistant/analyst.h"
#include "assist/assistant/status_text.h"
#include "game/game_record.h"

namespace assist {

// A hint as it was shown (the mark set) or refused, for the words.
struct HintShown {
    bool refused = false;              // no dealt table with cards to hint on
    bool clearable = true;             // false: the move is the best-scoring line's
    std::optional<solver::Move> move;  // none: nothing is left to play
};

class Assistant {
public:
    // The analyst answers every question; it outlives the assistant.
    Assistant(Analyst& analyst, bool verdictShown);

    // Called by the host right before each game step: a new position (a deal,
    // a play, a draw) is noticed here, asked about, and what is known shown.
    void BetweenSteps(const GameRecord& record);
    // Called when the player asks for a hint (the H key): the next move of a
    // clearing line (else the best-scoring one) is marked as soon as it is
    // known for the position on the table, and counted once per position.
    void AskHint();
    // Called when the player turns the verdict on or off (the V key).
    void ToggleVerdict() { verdictShown_ = !verdictShown_; }
    // Called while a kept deal waits: the status line offers it on the title
    // (empty: nothing waits).
    void OfferOnTitle(std::string offer) { offer_ = std::move(offer); }
    // Called right after a kept deal was put back: its hints so far.
    void ResumeDeal(int hints) { hints_ = hints; }

    // Words the status line ends with (the desktop's " · F1: keys"); "" for none.
    void SetStatusEnd(const std::string& end) { statusEnd_ = end; }
    // The deal on the table (or coming) was drawn among the winnable ones.
    void SetDealWinnable(bool winnable) { winnableDeal_ = winnable; }

    bool VerdictShown() const { return verdictShown_; }
    int HintsThisDeal() const { return hints_; }
    bool HintPending() const { return hintAsked_ || hintWanted_; }  // asked for, neither shown nor refused
    const std::string& Status() const { return shown_; }
    // The verdict as the status line shows it after the last look.
    Outlook ShownOutlook() const { return outlook_; }
    // The hint shown or refused at the last look, once.
    std::optional<HintShown> TakeHintShown();

private:
    void NewPosition(std::optional<solver::Position> position);
    void TakeAnswers();
    void AskIfNeeded();
    void ShowHint(const GameRecord& record);
    StatusFacts Facts(const GameRecord& record) const;

    Analyst& analyst_;
    bool verdictShown_;
    bool winnableDeal_ = false;
    std::string statusEnd_;
    uint64_t generation_ = 0;                  // counts the positions seen
    std::optional<solver::Position> position_;  // the one on the table, when a table is dealt
    std::optional<Answer> known_;              // the answer about position_
    bool asked_ = false;                       // a question about position_ is out
    bool askedForHint_ = false;
    bool hintAsked_ = false;   // H pressed since the last look
    bool hintWanted_ = false;  // for position_, the move not yet known
    int hints_ = 0;
    uint64_t hintCountedFor_ = 0;  // the generation the last counted hint was about
    std::string shown_;
    std::string offer_;
    Outlook outlook_ = Outlook::kUnknown;
    std::optional<HintShown> hintShown_;
};

}  // namespace assist
