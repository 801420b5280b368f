// The programs' command line: every row of the table parses, is listed in the
// help, and every malformed use gives one line naming what is wrong.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "host/common/key_table.h"
#include "programs/common/options.h"

namespace {

using programs::Options;
using programs::Program;

// The desktop's reading of a command line; *error gets its one line.
bool Parse(const std::vector<std::string>& arguments, Options* options, std::string* error) {
    // Parses as the desktop program would. refused.line is copied out whatever the result.
    programs::OptionError refused;
    const bool taken = programs::ParseOptions(arguments, Program::Desktop, options, &refused);
    *error = refused.line;
    return taken;
}

// A command line, whether it is taken, and a substring the refusal line must contain.
struct Case {
    std::vector<std::string> arguments;
    bool accepted;
    std::string errorHas;  // part of the one-line reason when refused
};

TEST(Options, EachCommandLineIsTakenOrRefusedWithItsReason) {
    // Control bytes and non-ASCII bytes in an argument show up escaped as \xNN in the refusal,
    // e.g. ESC as \x1b and é as \xc3\xa9. 64999 is the largest accepted deal, and the spelling
    // four-color is refused.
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
        {{"--\x1b[31mred"}, false, "unknown option '--\\x1b[31mred'"},
        {{"caf\xc3\xa9"}, false, "unexpected argument 'caf\\xc3\\xa9'"},
        {{"--deal", "4711"}, true, ""},
        {{"--deal=0", "--verdict"}, true, ""},
        {{"--verdict", "--deal", "64999"}, true, ""},
        {{"--deal"}, false, "--deal needs a value: --deal N"},
        {{"--deal", "65000"}, false, "--deal '65000': not a deal number (a whole number from 0 to 64999)"},
        {{"--deal", "-1"}, false, "--deal '-1': not a deal number"},
        {{"--deal="}, false, "--deal '': not a deal number"},
        {{"--deal", "12x"}, false, "--deal '12x': not a deal number"},
        {{"--deal", "\x1b[2J"}, false, "--deal '\\x1b[2J': not a deal number"},
        {{"--verdict=yes"}, false, "--verdict takes no value"},
        {{"--winnable", "--deck", "four-colour", "--mute"}, true, ""},
        {{"--deck=classic"}, true, ""},
        {{"--winnable=yes"}, false, "--winnable takes no value"},
        {{"--mute=1"}, false, "--mute takes no value"},
        {{"--deck"}, false, "--deck needs a value: --deck NAME"},
        {{"--deck", "four-color"}, false, "--deck 'four-color': not a deck (four-colour or classic)"},
        {{"--deck="}, false, "--deck '': not a deck"},
        {{"--deck", "\x1b]0;title\x07"}, false, "--deck '\\x1b]0;title\\x07': not a deck"},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        // Only the first argument labels a failure.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(Parse(c.arguments, &options, &error), c.accepted) << shown;
        if (!c.accepted) {
            // Checked on refusal only; the substring may match anywhere in the line.
            EXPECT_NE(error.find(c.errorHas), std::string::npos) << shown << ": " << error;
            // The reason must be a single line with no newline.
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            // Every byte must be printable ASCII, 0x20 to 0x7E, which is why the escape bytes in
            // the table's arguments must come back escaped.
            for (const char byte : error) EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << error;
        }
    }
}

// Each flag sets its own field and leaves the others at their defaults: deal -1 and verdict false.
TEST(Options, FlagsSetTheirFieldsAndNothingElse) {
    Options none, help, version;
    std::string error;
    ASSERT_TRUE(Parse({}, &none, &error));
    ASSERT_TRUE(Parse({"--help"}, &help, &error));
    ASSERT_TRUE(Parse({"--version"}, &version, &error));
    EXPECT_FALSE(none.help || none.version);
    EXPECT_TRUE(help.help && !help.version);
    EXPECT_TRUE(version.version && !version.help);
    Options stats, json;
    ASSERT_TRUE(Parse({"--stats"}, &stats, &error));
    ASSERT_TRUE(Parse({"--stats", "--json"}, &json, &error));
    EXPECT_TRUE(stats.stats && !stats.json && !stats.help && !stats.version);
    EXPECT_TRUE(json.stats && json.json);
    EXPECT_FALSE(none.stats || none.json || help.stats || version.stats);
    Options announce;
    ASSERT_TRUE(Parse({"--announce"}, &announce, &error));
    EXPECT_FALSE(none.announce || help.announce || version.announce || stats.announce);
    EXPECT_TRUE(announce.announce && !announce.help && !announce.version && !announce.stats);
    EXPECT_EQ(none.deal, -1);
    EXPECT_FALSE(none.verdict);
}

// The choices for one run: only those given are set.
TEST(Options, ChoicesForOneRunAreStored) {
    // The settings fields act as optionals. EXPECT_FALSE on them checks that none is set, not that
    // each holds false.
    Options options;
    std::string error;
    ASSERT_TRUE(Parse({}, &options, &error)) << error;
    EXPECT_FALSE(options.settings.winnable || options.settings.deck || options.settings.sound);
    ASSERT_TRUE(Parse({"--winnable", "--deck", "four-colour", "--mute"}, &options, &error)) << error;
    EXPECT_EQ(options.settings.winnable, true);
    EXPECT_EQ(options.settings.deck, assist::Deck::FourColour);
    // --mute stores a set value of false, which is not the same as leaving sound unset.
    EXPECT_EQ(options.settings.sound, false);
    Options classic;
    ASSERT_TRUE(Parse({"--deck=classic"}, &classic, &error)) << error;
    EXPECT_EQ(classic.settings.deck, assist::Deck::Classic);
    // A row that is not given stays unset even when others are.
    EXPECT_FALSE(classic.settings.winnable.has_value());
}

TEST(Options, DealAndVerdictAreStored) {
    Options options;
    std::string error;
    ASSERT_TRUE(Parse({"--deal", "4711", "--verdict"}, &options, &error)) << error;
    EXPECT_EQ(options.deal, 4711);
    EXPECT_TRUE(options.verdict);
    // The same Options is parsed again, and the second parse overwrites the deal.
    ASSERT_TRUE(Parse({"--deal=0"}, &options, &error)) << error;
    EXPECT_EQ(options.deal, 0);
}

// Every row is in the help, on its own line with its help text, and no two
// rows share a name.
TEST(Options, HelpListsEveryRowOnce) {
    // rfind from position 0 is a prefix test: the help must begin with the usage line.
    const std::string help = programs::HelpText();
    EXPECT_EQ(help.rfind("usage: kestrel", 0), 0u) << help;
    std::vector<std::string> names;
    for (const programs::OptionRow& row : programs::OptionTable()) {
        // The expected listing is two spaces, the name and, for rows that take a value, a space
        // and the value name.
        std::string line = std::string("  ") + row.name;
        if (row.valueName != nullptr) line += std::string(" ") + row.valueName;
        const size_t at = help.find(line);
        ASSERT_NE(at, std::string::npos) << row.name;
        // rest runs from the match to the end of that line, so the help text must be on the same
        // line as the name.
        const std::string rest = help.substr(at, help.find('\n', at) - at);
        EXPECT_NE(rest.find(row.help), std::string::npos) << rest;
        // Each name is compared with all earlier ones, so a repeated row name fails.
        for (const std::string& seen : names) EXPECT_NE(seen, row.name);
        names.push_back(row.name);
    }
}

// The help's Keys section comes after the options and names every letter
// the keyboard table gives the game or the players' layer, and Ctrl+Q.
TEST(Options, HelpNamesEveryKeyTheGameAnswers) {
    const std::string help = programs::HelpText();
    // The Keys heading must sit on its own line and come after --verdict in the help.
    const size_t keys = help.find("\nKeys:\n");
    ASSERT_NE(keys, std::string::npos) << help;
    EXPECT_GT(keys, help.find("--verdict"));
    std::vector<std::string> named;
    for (const programs::KeyRow& row : programs::KeyTable()) {
        // A row's line is a newline, two spaces, the keys and two more spaces, searched for only
        // from the Keys heading onward.
        const size_t at = help.find(std::string("\n  ") + row.keys + "  ", keys);
        ASSERT_NE(at, std::string::npos) << row.keys;
        EXPECT_NE(help.substr(at + 1, help.find('\n', at + 1) - at - 1).find(row.does), std::string::npos) << row.keys;
        // The trailing ", " lets the loop cut off every item, the last included; "Q, Ctrl+Q"
        // yields "Q" and "Ctrl+Q".
        std::string list = std::string(row.keys) + ", ";
        for (size_t from = 0, comma; (comma = list.find(", ", from)) != std::string::npos; from = comma + 2)
            named.push_back(list.substr(from, comma - from));
    }
    auto isNamed = [&](const std::string& key) { return std::find(named.begin(), named.end(), key) != named.end(); };
    // Every plain letter that MeaningOf answers must be listed by itself.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        host::NeutralKey key;
        key.name = host::NeutralKey::Name::Letter;
        key.symbol = letter;
        if (!host::MeaningOf(key).Nothing()) {
            EXPECT_TRUE(isNamed(std::string(1, letter))) << letter << " is not in --help";
        }
    }
    for (const char* key : {"1-7", "Space", "Enter", "Escape", "F11", "Ctrl+Q", "the arrows"})
        EXPECT_TRUE(isNamed(key)) << key << " is not in --help";
    // Every letter the table answers with Ctrl, with Shift or with both.
    for (const bool ctrl : {false, true})
        for (const bool shift : {false, true})
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                // Plain letters were checked above.
                if (!ctrl && !shift) continue;
                host::NeutralKey key;
                key.name = host::NeutralKey::Name::Letter;
                key.symbol = letter;
                key.ctrl = ctrl;
                key.shift = shift;
                const host::KeyMeaning meaning = host::MeaningOf(key);
                host::NeutralKey unshifted = key;
                unshifted.shift = false;
                const host::KeyMeaning plain = host::MeaningOf(unshifted);
                // A Shift that gives the same button and player key as the unshifted letter needs
                // no name of its own.
                const bool shiftChangesNothing = shift && plain.button == meaning.button && plain.playerKey == meaning.playerKey;
                // Meanings of button B are not required in the help.
                if (meaning.Nothing() || shiftChangesNothing || meaning.button == host::Button::B) continue;
                // Names are built as in the help, e.g. "Ctrl+Shift+Z".
                const std::string name = std::string(ctrl ? "Ctrl+" : "") + (shift ? "Shift+" : "") + letter;
                EXPECT_TRUE(isNamed(name)) << name << " is not in --help";
            }
}

TEST(Options, VersionNamesTheProgramAndItsVersion) {
    // The version line is exactly "kestrel ", the version and a newline.
    EXPECT_EQ(programs::VersionText(), std::string("kestrel ") + KESTREL_VERSION + "\n");
}

// The page passes only what a link asks for: --deal, whose refused value it
// names itself; every desktop-only row is unknown there.
TEST(Options, TheBrowserTakesOnlyItsRowsAndNamesARefusedDeal) {
    // valueRefused says refusedBy is set; value is the raw refused value.
    struct WebCase {
        std::vector<std::string> arguments;
        bool accepted;
        int32_t deal;
        bool valueRefused;  // a row refused its value (rather than an unknown argument)
        std::string value;
    };
    // "--deal --verdict" takes "--verdict" as the deal value and names it. A bare "--deal" and
    // every desktop row are refused without refusedBy.
    const WebCase cases[] = {
        {{}, true, -1, false, ""},
        {{"--deal", "4711"}, true, 4711, false, ""},
        {{"--deal=0"}, true, 0, false, ""},
        {{"--deal", "65000"}, false, -1, true, "65000"},
        {{"--deal", ""}, false, -1, true, ""},
        {{"--deal", "--verdict"}, false, -1, true, "--verdict"},
        {{"--deal", "\x1b[2J"}, false, -1, true, "\x1b[2J"},
        {{"--deal"}, false, -1, false, ""},
        {{"--verdict"}, false, -1, false, ""},
        {{"--help"}, false, -1, false, ""},
        {{"--stats", "--json"}, false, -1, false, ""},
        {{"4711"}, false, -1, false, ""},
    };
    for (const WebCase& c : cases) {
        Options options;
        programs::OptionError error;
        // The last argument labels a failure here, so the refused value is shown.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.back();
        EXPECT_EQ(programs::ParseOptions(c.arguments, Program::Web, &options, &error), c.accepted) << shown;
        if (c.accepted) {
            EXPECT_EQ(options.deal, c.deal) << shown;
            continue;
        }
        // refusedBy must be set exactly when a value was refused.
        EXPECT_EQ(error.refusedBy != nullptr, c.valueRefused) << shown << ": " << error.line;
        if (c.valueRefused) {
            EXPECT_STREQ(error.refusedBy->name, "--deal");
            // error.value keeps the raw bytes, ESC included, while error.line must still be
            // printable.
            EXPECT_EQ(error.value, c.value);
        }
        for (const char byte : error.line) EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << error.line;
    }
}

}  // namespace
