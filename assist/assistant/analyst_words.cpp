/*
 * Turns a question into a flat run of 32-bit words and an answer into five words, and reads both
 * back. Each reader checks every word before it writes its result, so a run that is cut short, too
 * long or out of range leaves the caller's question or answer as it was. A question must also pass
 * the solver's position check. The generation always fills the first two words, low half first.
 */
#include "assist/assistant/analyst_words.h"

namespace assist {

namespace {

void PutGeneration(uint64_t generation, int32_t* words) {
    // The low half goes first: generation 0x100000002 becomes words 2 and 1.
    words[0] = static_cast<int32_t>(static_cast<uint32_t>(generation));
    words[1] = static_cast<int32_t>(static_cast<uint32_t>(generation >> 32));
}

// Each word goes through uint32_t first so a negative word is not sign-extended: a word 0 of -1
// gives 0xFFFFFFFF in the low half and leaves the upper bits alone.
uint64_t GenerationOf(const int32_t* words) {
    return static_cast<uint64_t>(static_cast<uint32_t>(words[0])) |
           static_cast<uint64_t>(static_cast<uint32_t>(words[1])) << 32;
}

bool IsFlag(int32_t word) { return word == 0 || word == 1; }

// Reads a count no larger than most, then that many cards; false past the end.
bool ReadCards(const int32_t* words, size_t count, size_t* at, int most, std::vector<solver::Card>* cards) {
    if (*at >= count) return false;
    const int32_t size = words[(*at)++];
    // The size is compared with the words left rather than with *at + size, so the sum cannot
    // overflow; a size of 3 with only 2 words left is refused.
    if (size < 0 || size > most || count - *at < static_cast<size_t>(size)) return false;
    cards->assign(words + *at, words + *at + size);
    *at += static_cast<size_t>(size);
    return true;
}

}  // namespace

std::vector<int32_t> QuestionWords(const Question& question) {
    const solver::Position& position = question.position;
    std::vector<int32_t> words(6);
    PutGeneration(question.generation, words.data());
    words[2] = question.wantHint ? 1 : 0;
    words[3] = static_cast<int32_t>(position.superBonus);
    words[4] = position.wasteRank;
    words[5] = static_cast<int32_t>(position.stock.size());
    words.insert(words.end(), position.stock.begin(), position.stock.end());
    for (const std::vector<solver::Card>& column : position.columns) {
        words.push_back(static_cast<int32_t>(column.size()));
        words.insert(words.end(), column.begin(), column.end());
    }
    return words;
}

bool QuestionFromWords(const int32_t* words, size_t count, Question* question) {
    // Words 0 to 4 are read below without further bounds checks, so fewer than five words are
    // refused here; the stock's size at word 5 onward is read through ReadCards.
    if (words == nullptr || count < 5 || !IsFlag(words[2])) return false;
    Question read;
    read.generation = GenerationOf(words);
    read.wantHint = words[2] == 1;
    read.position.superBonus = static_cast<uint32_t>(words[3]);
    read.position.wasteRank = words[4];
    size_t at = 5;
    if (!ReadCards(words, count, &at, solver::kMaxStockCards, &read.position.stock)) return false;
    for (std::vector<solver::Card>& column : read.position.columns)
        if (!ReadCards(words, count, &at, solver::kMaxColumnCards, &column)) return false;
    // Words left over after the last column also refuse the question.
    if (at != count || !solver::CheckPosition(read.position).empty()) return false;
    *question = std::move(read);
    return true;
}

std::array<int32_t, kAnswerWords> AnswerWords(const Answer& answer) {
    std::array<int32_t, kAnswerWords> words{};
    PutGeneration(answer.generation, words.data());
    words[2] = answer.clearable ? 1 : 0;
    words[3] = answer.hinted ? 1 : 0;
    words[4] = answer.hint ? answer.hint->column : -1;
    return words;
}

bool AnswerFromWords(const int32_t* words, size_t count, Answer* answer) {
    if (words == nullptr || count != kAnswerWords || !IsFlag(words[2]) || !IsFlag(words[3])) return false;
    // A hint needs the hinted flag: word 4 of 2 with word 3 of 0 is refused.
    if (words[4] < -1 || words[4] > solver::kColumns || (words[4] >= 0 && words[3] == 0)) return false;
    answer->generation = GenerationOf(words);
    answer->clearable = words[2] == 1;
    answer->hinted = words[3] == 1;
    answer->hint.reset();
    if (words[4] >= 0) answer->hint = solver::Move{words[4]};
    return true;
}

}  // namespace assist
