/*
 * Checks the converters between UTF-8 bytes and UTF-16 units. Well-formed text must go both ways
 * unchanged, including a four-byte character that becomes a surrogate pair. Malformed UTF-8 and
 * unpaired surrogates must turn into U+FFFD, never vanish.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/utf16.h"

namespace {

// A named row: the same text as UTF-8 bytes and as UTF-16 units.
struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Each row both ways, unless its UTF-8 is malformed (then one way only).
const Case kWellFormed[] = {
    {"empty", "", u""},
    {"ascii", "Kestrel", u"Kestrel"},
    {"middle dot", "Kestrel \xC2\xB7 deal 42", u"Kestrel \u00B7 deal 42"},
    {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
    {"beyond the plane", "\xF0\x9F\x83\x81", u"\U0001F0C1"},
};

TEST(Utf16, WellFormedTextGoesBothWays) {
    for (const Case& c : kWellFormed) {
        EXPECT_EQ(text::Utf8ToUtf16(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(text::Utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
}

// The replacements are counted per case: a stray continuation byte gives one; a three-byte lead
// cut off after two bytes gives two; an overlong or surrogate encoding gives one for the whole
// sequence; a bad lead gives one and the following "!" is kept.
TEST(Utf16, MalformedBytesBecomeReplacementsNeverDropped) {
    const Case malformed[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"cut short at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"bad lead", "\xFF!", u"\uFFFD!"},
    };
    for (const Case& c : malformed) EXPECT_EQ(text::Utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

TEST(Utf16, LoneSurrogatesBecomeReplacements) {
    // EF BF BD is U+FFFD in UTF-8: a high surrogate not followed by a low one, or a low one with
    // no high before it, each become it, and the x beside it is kept.
    EXPECT_EQ(text::Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(text::Utf16ToUtf8(u"x" + std::u16string(1, char16_t(0xDC00))), "x\xEF\xBF\xBD");
}

}  // namespace
