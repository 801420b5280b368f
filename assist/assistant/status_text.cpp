/*
 * Builds the status line from the facts and joins its parts with a middle dot; a title offer
 * stands alone in place of the whole line.
 */
#include "assist/assistant/status_text.h"

namespace assist {

namespace {

constexpr const char* kSeparator = " \u00b7 ";

const char* OutlookWords(Outlook outlook) {
    switch (outlook) {
        // There are no words for an unknown outlook, so StatusText adds no part for it.
        case Outlook::kUnknown: return nullptr;
        case Outlook::kClearable: return "can be cleared";
        case Outlook::kStuck: return "cannot be cleared any more";
        case Outlook::kCleared: return "cleared";
    }
    return nullptr;
}

}  // namespace

std::string StatusText(const StatusFacts& facts) {
    if (!facts.titleOffer.empty()) return facts.titleOffer;
    std::string text = "Kestrel";
    if (facts.dealKnown) text += kSeparator + std::string(facts.winnable ? "winnable deal " : "deal ") + std::to_string(facts.deal);
    if (const char* words = OutlookWords(facts.outlook)) text += kSeparator + std::string(words);
    if (facts.noMoreMoves) text += kSeparator + std::string("no more moves");
    // Hints are added only when above zero: 1 gives "1 hint", 2 gives "2 hints".
    if (facts.hints > 0) text += kSeparator + std::to_string(facts.hints) + (facts.hints == 1 ? " hint" : " hints");
    return text;
}

}  // namespace assist
