// The players' layer as the hosts meet it (host/players.h): keyboard play
// and every move in words. One is registered by the program's main.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "assist/access/words.h"
#include "host/players.h"

namespace assist {

class PlayerCompanion : public host::Companion {
public:
    // say: where each sentence goes, one call per sentence (never empty).
    using Say = std::function<void(const std::string&)>;
    explicit PlayerCompanion(Say say);

    // Keys as assist/keyboard_play.h lists them; W says the whole position.
    // A key that cannot play says why.
    std::vector<host::Event> OnPlayerKey(uint32_t key, bool stylusHeld) override;
    // Says what the last step changed.
    void BetweenSteps() override;
    // Title, play and menu read input; dealing and a cleared table do not.
    bool GameReadsInput() const override;

    // Tells what changed since the last look, so what is said next keeps the
    // game's order; the moment as the player now knows it.
    Moment CatchUp();
    // Says one more sentence (none when empty), after what changed.
    void Tell(const std::string& sentence);
    // Called after the game was put at another moment between steps (an undo
    // or a redo): words go on from there, saying nothing of the jump itself.
    void JumpedTo(const Moment& now) { last_ = now; }
    // The deal coming was drawn among the winnable ones: its words say so.
    void MarkDealWinnable() { last_.winnable = true; }
    // Called once the game has ended: says so, if the game ever ran; once.
    void Farewell();

private:
    void SayIfAny(const std::string& sentence);

    Say say_;
    Moment last_;         // the record at the last step boundary
    bool greeted_ = false;
    bool farewell_ = false;
};

}  // namespace assist
