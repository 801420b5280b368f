/*
 * Checks that text::SplitLines turns a whole file's bytes into its lines. It accepts LF, CR LF and
 * lone CR ends in any mix, drops a UTF-8 byte-order mark only when it opens the text, and keeps
 * blank lines so that line numbers still match the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_lines.h"

namespace {

using Lines = std::vector<std::string>;

TEST(TextLines, ReadsFilesAsEverySystemWritesThem) {
    const struct {
        const char* name;
        std::string text;
        Lines lines;
    } cases[] = {
        {"empty", "", {}},
        {"LF", "step\nstep 2\n", {"step", "step 2"}},
        {"CR LF", "step\r\nstep 2\r\n", {"step", "step 2"}},
        {"lone CR", "step\rstep 2\r", {"step", "step 2"}},
        {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"no end on the last line", "step", {"step"}},
        {"byte-order mark", "\xEF\xBB\xBFstep\r\n", {"step"}},
        {"a mark alone", "\xEF\xBB\xBF", {}},
        {"blank lines kept, so numbers stay right", "\n\r\n\rx", {"", "", "", "x"}},
        {"a mark past the start is text", "a\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}},
        {"a part of a mark is text", "\xEF\xBBstep", {"\xEF\xBBstep"}},
        {"CR CR LF is two ends", "a\r\r\nb", {"a", "", "b"}},
    };
    // An end after the last line adds no empty line: "step\n" gives one line, while "a\r\r\nb" is
    // read as CR then CR LF, so an empty line sits between a and b.
    for (const auto& c : cases) EXPECT_EQ(text::SplitLines(c.text), c.lines) << c.name;
}

}  // namespace
