/*
 * Parses the programs' arguments against one static option table and builds the help and version
 * text from that table and the key table. ParseOptions walks the arguments through ApplyOne, which
 * finds each "--name" row with FindRow, takes its value and calls the row's apply function to fill
 * Options. Reading stops at the first bad argument, with OptionError filled; when a row refuses
 * its value, the error also keeps that row and the raw value. HelpText pads the left part of each
 * row to one column before its help line.
 */
#include "programs/common/options.h"

#include <algorithm>

#include "assist/deal_request.h"
#include "common/text_escape.h"

namespace programs {

namespace {

constexpr int kHelpColumn = 22;  // where the help lines start

bool SetHelp(Options* options, const char*, std::string*) {
    options->help = true;
    return true;
}

bool SetVersion(Options* options, const char*, std::string*) {
    options->version = true;
    return true;
}

bool SetStats(Options* options, const char*, std::string*) {
    options->stats = true;
    return true;
}

bool SetJson(Options* options, const char*, std::string*) {
    options->json = true;
    return true;
}

bool SetAnnounce(Options* options, const char*, std::string*) {
    options->announce = true;
    return true;
}

// A value that fails to parse leaves deal at -1, the same as asking for no deal, and sets why; the
// result says whether the number was taken.
bool SetDeal(Options* options, const char* value, std::string* why) {
    const std::optional<int32_t> deal = assist::ParseDealNumber(value);
    if (!deal) *why = "not a deal number (a whole number from 0 to 64999)";
    options->deal = deal.value_or(-1);
    return deal.has_value();
}

bool SetVerdict(Options* options, const char*, std::string*) {
    options->verdict = true;
    return true;
}

bool SetWinnable(Options* options, const char*, std::string*) {
    options->settings.winnable = true;
    return true;
}

// A name that does not parse leaves settings.deck empty, and that emptiness is the failure
// returned.
bool SetDeck(Options* options, const char* value, std::string* why) {
    options->settings.deck = assist::ParseDeck(value);
    if (!options->settings.deck) *why = "not a deck (four-colour or classic)";
    return options->settings.deck.has_value();
}

bool SetMute(Options* options, const char*, std::string*) {
    options->settings.sound = false;
    return true;
}

// Names must match exactly. For Program::Web only rows marked web are found, so "--help" from the
// page is refused as an unknown option.
const OptionRow* FindRow(const std::string& name, Program program) {
    for (const OptionRow& row : OptionTable())
        if (name == row.name && (program == Program::Desktop || row.web)) return &row;
    return nullptr;
}

// Applies the row for arguments[*at] ("--name", "--name=value" or "--name value"),
// moving *at past what it used.
bool ApplyOne(const std::vector<std::string>& arguments, size_t* at, Program program, Options* options,
              OptionError* error) {
    const std::string& argument = arguments[*at];
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    // Only arguments starting with "--" are looked up. Anything else fails: "-x" reads "unknown
    // option", while "7" reads "unexpected argument".
    const OptionRow* row = name.rfind("--", 0) == 0 ? FindRow(name, program) : nullptr;
    if (row == nullptr) {
        error->line = (argument.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + text::Quoted(argument);
        return false;
    }
    std::string value;
    // A flag refuses "=value". A row with a value takes the text after '=', which may be empty
    // ("--deal=" hands "" to apply). Otherwise it takes the next argument whatever it looks like,
    // so "--deal --mute" gives "--mute" to SetDeal.
    if (row->valueName == nullptr) {
        if (equals != std::string::npos) {
            error->line = name + " takes no value";
            return false;
        }
    } else if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
    } else if (*at + 1 < arguments.size()) {
        value = arguments[++*at];
    } else {
        error->line = name + " needs a value: " + name + " " + row->valueName;
        return false;
    }
    // Moves past the option, and past a value taken from the next argument. For example, with
    // ["--deal", "7"], at goes 0 to 1 at the value and then to 2.
    ++*at;
    std::string why;
    // Flags get a null value; a refused value is quoted in the error line, ahead of the row's
    // reason.
    if (row->apply(options, row->valueName != nullptr ? value.c_str() : nullptr, &why)) return true;
    error->line = name + " " + text::Quoted(value) + ": " + why;
    error->refusedBy = row;
    error->value = value;
    return false;
}

}  // namespace

const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> table = {
        {"--help", nullptr, "print this help and exit", false, SetHelp},
        {"--version", nullptr, "print the version and exit", false, SetVersion},
        {"--stats", nullptr, "print the statistics (totals and the last deals) and exit", false, SetStats},
        {"--json", nullptr, "with --stats: print them as JSON", false, SetJson},
        {"--announce", nullptr, "say every move in words, one line each on standard output", false, SetAnnounce},
        {"--deal", "N", "play deal N (0 to 64999) first, after the title", true, SetDeal},
        {"--verdict", nullptr, "say whether the table can still be cleared (V: on and off)", false, SetVerdict},
        {"--winnable", nullptr, "this run, new deals only among those that can be cleared", false, SetWinnable},
        {"--deck", "NAME", "this run, the deck: four-colour (clubs green, diamonds blue) or classic", false,
         SetDeck},
        {"--mute", nullptr, "this run, no move sound", false, SetMute},
    };
    return table;
}

bool ParseOptions(const std::vector<std::string>& arguments, Program program, Options* options, OptionError* error) {
    for (size_t at = 0; at < arguments.size();)
        if (!ApplyOne(arguments, &at, program, options, error)) return false;
    // This is checked only after every argument is read, so "--json --stats" in either order is
    // accepted.
    if (options->json && !options->stats) {
        error->line = "--json goes with --stats";
        return false;
    }
    return true;
}

std::string HelpText() {
    std::string text = "usage: kestrel [OPTION]...\nThe patience game in a window.\n\n";
    for (const OptionRow& row : OptionTable()) {
        std::string left = std::string("  ") + row.name;
        if (row.valueName != nullptr) left += std::string(" ") + row.valueName;
        // The left part is padded to 22 characters, or to two spaces past its end when longer. "
        // --deal N" (10 characters) becomes 22 wide, while "  Ctrl+Y, Ctrl+Shift+Z, Shift+U" (31)
        // becomes 33.
        left.resize(std::max<size_t>(left.size() + 2, kHelpColumn), ' ');
        text += left + row.help + "\n";
    }
    text += "\nKeys:\n";
    for (const KeyRow& row : KeyTable()) {
        std::string left = std::string("  ") + row.keys;
        left.resize(std::max<size_t>(left.size() + 2, kHelpColumn), ' ');
        text += left + row.does + "\n";
    }
    return text;
}

// Built once on first use and shared by every later call, as OptionTable is.
const std::vector<KeyRow>& KeyTable() {
    static const std::vector<KeyRow> table = {
        {"1-7", "play a column (top row or keypad)"},
        {"Space, Enter", "draw from the stock; on the title, deal"},
        {"Escape, M", "the menu (Escape again goes back)"},
        {"N, R", "in the menu: a new deal, the same deal again"},
        {"W", "say the whole position in words"},
        {"H", "a hint: the column or the stock to play next"},
        {"V", "the verdict (can the table still be cleared) on and off"},
        {"S", "the statistics over the picture"},
        {"Ctrl+Z, U", "take back the last play or draw of the deal"},
        {"Ctrl+Y, Ctrl+Shift+Z, Shift+U", "do again what was taken back"},
        {"F1, ?", "every key, in a panel"},
        {"right button", "the controls in a panel (a long press on a touch screen)"},
        {"F11", "full screen on and off"},
        {"Ctrl+Q", "quit at once"},
        {"B, the arrows", "nothing (the game ignores them)"},
    };
    return table;
}

std::string VersionText() { return std::string("kestrel ") + KESTREL_VERSION + "\n"; }

}  // namespace programs
