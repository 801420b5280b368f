#include "assist/access/player_companion.h"

#include <utility>

#include "assist/access/keyboard_play.h"

namespace assist {

namespace {

constexpr int kKeySlotA = 4;  // in the device's key list: Up Down Left Right A B C Start

uint32_t ButtonACode() {
    uint16_t codes[8];
    host::DefaultKeyCodes(codes);
    return codes[kKeySlotA];
}

Attempt AttemptOf(uint32_t key) {
    if (key == 'W') return {Attempt::Kind::Position, 0};
    if (ColumnOfKey(key) != 0) return {Attempt::Kind::Column, ColumnOfKey(key)};
    if (IsDrawKey(key)) return {Attempt::Kind::Draw, 0};
    return {};
}

}  // namespace

PlayerCompanion::PlayerCompanion(Say say) : say_(std::move(say)) { last_.record = gameRecord; }

std::vector<host::Event> PlayerCompanion::OnPlayerKey(uint32_t key, bool stylusHeld) {
    const Moment now = CatchUp();
    const Attempt attempt = AttemptOf(key);
    const bool tellsWhy = attempt.kind != Attempt::Kind::Position && now.record.gameState == GameState::Play;
    if (attempt.kind == Attempt::Kind::Position || (tellsWhy && !stylusHeld)) SayIfAny(Sentence(now, now, attempt));
    return KeyboardPlay(key, now.record, stylusHeld, ButtonACode());
}

void PlayerCompanion::BetweenSteps() {
    if (!greeted_) {
        greeted_ = true;
        SayIfAny(Sentence(last_, last_, {Attempt::Kind::Position, 0}));
    }
    CatchUp();
}

// A key may come before the boundary after the step that changed the record:
// what changed is told first, so the sentences keep the order of the game.
Moment PlayerCompanion::CatchUp() {
    const Moment now = NextMoment(last_, gameRecord);
    SayIfAny(Sentence(last_, now));
    last_ = now;
    return now;
}

void PlayerCompanion::Tell(const std::string& sentence) {
    CatchUp();
    SayIfAny(sentence);
}

void PlayerCompanion::Farewell() {
    if (!greeted_ || farewell_) return;
    farewell_ = true;
    SayIfAny(QuitSentence(CatchUp()));
}

bool PlayerCompanion::GameReadsInput() const {
    const GameState state = gameRecord.gameState;
    return state == GameState::Title || state == GameState::Play || state == GameState::Menu;
}

void PlayerCompanion::SayIfAny(const std::string& sentence) {
    if (!sentence.empty() && say_) say_(sentence);
}

}  // namespace assist
