// The desktop command line: every row of the table parses, is listed in the
// help, and every malformed use gives one line naming what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assist/options.h"

namespace {

using assist::Options;

// One row per command line: the arguments as main would pass them after the program name, whether
// parsing should succeed, and a fragment the refusal message must contain.
struct Case {
    std::vector<std::string> arguments;
    bool accepted;
    std::string errorHas;  // part of the one-line reason when refused
};

// Rows with raw control bytes or non-ASCII bytes expect them echoed back as uppercase \xHH
// escapes, so a refused argument can never put terminal control sequences into the message.
TEST(Options, EachCommandLineIsTakenOrRefusedWithItsReason) {
    const Case cases[] = {
        {{}, true, ""},
        {{"--help"}, true, ""},
        {{"--version"}, true, ""},
        {{"--version", "--help"}, true, ""},
        {{"--stats"}, true, ""},
        {{"--stats", "--json"}, true, ""},
        {{"--json", "--stats"}, true, ""},
        {{"--json"}, false, "--json goes with --stats"},
        {{"--stats=1"}, false, "--stats takes no value"},
        {{"--bogus"}, false, "unknown option '--bogus'"},
        {{"-h"}, false, "unknown option '-h'"},
        {{"-"}, false, "unknown option '-'"},
        {{"--"}, false, "unknown option '--'"},
        {{"--HELP"}, false, "unknown option '--HELP'"},
        {{"--help", "extra"}, false, "unexpected argument 'extra'"},
        {{""}, false, "unexpected argument ''"},
        {{"--help=yes"}, false, "--help takes no value"},
        {{"--version="}, false, "--version takes no value"},
        {{"--announce"}, true, ""},
        {{"--announce=1"}, false, "--announce takes no value"},
        {{"--announce", "yes"}, false, "unexpected argument 'yes'"},
        {{"--\x1b[31mred"}, false, "unknown option '--\\x1B[31mred'"},
        {{"caf\xc3\xa9"}, false, "unexpected argument 'caf\\xC3\\xA9'"},
        {{"--deal", "4711"}, true, ""},
        {{"--deal=0", "--verdict"}, true, ""},
        {{"--verdict", "--deal", "64999"}, true, ""},
        {{"--deal"}, false, "--deal needs a value: --deal N"},
        {{"--deal", "65000"}, false, "--deal '65000': not a deal number (a whole number from 0 to 64999)"},
        {{"--deal", "-1"}, false, "--deal '-1': not a deal number"},
        {{"--deal="}, false, "--deal '': not a deal number"},
        {{"--deal", "12x"}, false, "--deal '12x': not a deal number"},
        {{"--deal", "\x1b[2J"}, false, "--deal '\\x1B[2J': not a deal number"},
        {{"--verdict=yes"}, false, "--verdict takes no value"},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        // Only the first argument labels a failing row; an empty list is shown as "(none)" so that
        // front() is never called on it.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(assist::ParseOptions(c.arguments, &options, &error), c.accepted) << shown;
        // The error text is checked only for refused rows; its content after a success is not
        // looked at.
        if (!c.accepted) {
            EXPECT_NE(error.find(c.errorHas), std::string::npos) << shown << ": " << error;
            // The reason must fit on one line, with no embedded newline.
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            // char may be signed, so a byte of 0x80 or above reads as negative and fails the lower
            // bound; the check therefore rejects any non-ASCII byte as well as control bytes and
            // DEL.
            for (const char byte : error) EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << error;
        }
    }
}

// Each flag is parsed into a fresh Options so that a field left set by an earlier parse cannot
// hide a flag setting more than its own field.
TEST(Options, FlagsSetTheirFieldsAndNothingElse) {
    Options none, help, version;
    std::string error;
    ASSERT_TRUE(assist::ParseOptions({}, &none, &error));
    ASSERT_TRUE(assist::ParseOptions({"--help"}, &help, &error));
    ASSERT_TRUE(assist::ParseOptions({"--version"}, &version, &error));
    EXPECT_FALSE(none.help || none.version);
    EXPECT_TRUE(help.help && !help.version);
    EXPECT_TRUE(version.version && !version.help);
    Options stats, json;
    ASSERT_TRUE(assist::ParseOptions({"--stats"}, &stats, &error));
    ASSERT_TRUE(assist::ParseOptions({"--stats", "--json"}, &json, &error));
    EXPECT_TRUE(stats.stats && !stats.json && !stats.help && !stats.version);
    EXPECT_TRUE(json.stats && json.json);
    EXPECT_FALSE(none.stats || none.json || help.stats || version.stats);
    Options announce;
    ASSERT_TRUE(assist::ParseOptions({"--announce"}, &announce, &error));
    EXPECT_FALSE(none.announce || help.announce || version.announce || stats.announce);
    EXPECT_TRUE(announce.announce && !announce.help && !announce.version && !announce.stats);
    // With no --deal given, deal holds -1, which lies outside the accepted range of 0 to 64999.
    EXPECT_EQ(none.deal, -1);
    EXPECT_FALSE(none.verdict);
}

TEST(Options, DealAndVerdictAreStored) {
    Options options;
    std::string error;
    ASSERT_TRUE(assist::ParseOptions({"--deal", "4711", "--verdict"}, &options, &error)) << error;
    EXPECT_EQ(options.deal, 4711);
    EXPECT_TRUE(options.verdict);
    // The same Options is parsed a second time, so this also checks that the second parse
    // overwrites the earlier 4711 with 0.
    ASSERT_TRUE(assist::ParseOptions({"--deal=0"}, &options, &error)) << error;
    EXPECT_EQ(options.deal, 0);
}

// Every row is in the help, on its own line with its help text, and no two
// rows share a name.
TEST(Options, HelpListsEveryRowOnce) {
    const std::string help = assist::HelpText();
    EXPECT_EQ(help.rfind("usage: kestrel", 0), 0u) << help;
    std::vector<std::string> names;
    // Each row is sought as two spaces, its name and, when it has one, a space and its value name,
    // so a row missing its value name in the help would not match.
    for (const assist::OptionRow& row : assist::OptionTable()) {
        std::string line = std::string("  ") + row.name;
        if (row.valueName != nullptr) line += std::string(" ") + row.valueName;
        const size_t at = help.find(line);
        ASSERT_NE(at, std::string::npos) << row.name;
        // The row's line runs from the match to the next newline; if it is the last line and has
        // none, substr clamps the length and takes the rest of the text.
        const std::string rest = help.substr(at, help.find('\n', at) - at);
        EXPECT_NE(rest.find(row.help), std::string::npos) << rest;
        // Names are compared as strings against every earlier row, so a repeated name fails once
        // for each earlier copy.
        for (const std::string& seen : names) EXPECT_NE(seen, row.name);
        names.push_back(row.name);
    }
}

TEST(Options, VersionNamesTheProgramAndItsVersion) {
    EXPECT_EQ(assist::VersionText(), std::string("kestrel ") + KESTREL_VERSION + "\n");
}

TEST(Options, EscapedShowsOnlyPrintableBytes) {
    EXPECT_EQ(assist::Escaped("plain text"), "plain text");
    // The explicit length of 3 keeps the NUL inside the string; built from a plain literal, it
    // would stop after 'a'.
    EXPECT_EQ(assist::Escaped(std::string("a\0b", 3)), "a\\x00b");
    // The backslash is escaped too, as \x5C, so an escaped backslash can never be mistaken for the
    // start of an escape; newline, DEL and 0xFF show the other non-printable classes.
    EXPECT_EQ(assist::Escaped("\\\n\x7f\xff"), "\\x5C\\x0A\\x7F\\xFF");
}

}  // namespace
