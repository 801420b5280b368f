// Bytes from outside, shown in a message by every program and tool: nothing
// that reaches a terminal may move its cursor or change its state, and a
// long input is cut so that a message stays one readable line.
#include <gtest/gtest.h>

#include <string>

#include "common/text_escape.h"

namespace {

TEST(TextEscape, EachByteIsShownPrintable) {
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\\", "\\\\"},
        {"\n\r\t", "\\n\\r\\t"},
        {"\x1b[2J", "\\x1b[2J"},
        {"\x7f\xff", "\\x7f\\xff"},
        {"caf\xc3\xa9", "caf\\xc3\\xa9"},
        {"it's", "it's"},
    };
    for (const auto& c : cases) EXPECT_EQ(text::Escaped(c.bytes), c.shown) << c.shown;
}

TEST(TextEscape, ALongInputIsCutAfter240Bytes) {
    EXPECT_EQ(text::Escaped(std::string(240, 'x')), std::string(240, 'x'));
    EXPECT_EQ(text::Escaped(std::string(241, 'x')), std::string(240, 'x') + "...");
    EXPECT_EQ(text::Escaped(std::string(1000, '\x1b')).size(), 240u * 4 + 3);
}

TEST(TextEscape, QuotedKeepsItsQuotesUnambiguous) {
    EXPECT_EQ(text::Quoted("--deal"), "'--deal'");
    EXPECT_EQ(text::Quoted(""), "''");
    EXPECT_EQ(text::Quoted("it's"), "'it\\x27s'");
    EXPECT_EQ(text::Quoted("a\nb"), "'a\\nb'");
}

}  // namespace
