// A question and its answer as 32-bit words, for an analyst that runs in
// another instance of the program (the page's worker): plain numbers cross
// between the two, and what comes in is checked before the solver sees it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "assist/assistant/analyst.h"

namespace assist {

// The generation (two words), whether a hint is wanted, the streak, the
// waste's rank, the stock (its size, then its cards), then each column
// (its size, then its cards, buried first).
std::vector<int32_t> QuestionWords(const Question& question);
// False, with *question untouched, for words that are no question the
// solver takes (cut short, too long, a count or card out of range).
bool QuestionFromWords(const int32_t* words, size_t count, Question* question);

// The generation (two words), clearable, hinted, the hint (-1 for none,
// 0 for a draw, 1..7 for a column).
constexpr size_t kAnswerWords = 5;
std::array<int32_t, kAnswerWords> AnswerWords(const Answer& answer);
bool AnswerFromWords(const int32_t* words, size_t count, Answer* answer);

}  // namespace assist
