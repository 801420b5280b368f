// The desktop program's command line: a table of options, each with its help
// line. To add an option, add a field to Options and a row to the table in
// options.cpp; the help text and the parsing follow from the row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assist {

// What the command line asked for. Each option's row fills its own field.
struct Options {
    bool help = false;
    bool version = false;
    bool stats = false;  // print the statistics and exit
    bool json = false;   // with stats: as JSON
    bool announce = false;  // every move in words on standard output
    int32_t deal = -1;     // --deal N: the first deal's number; -1 for a fresh one
    bool verdict = false;  // --verdict: the verdict shown from the start
};

// One row of the option table.
struct OptionRow {
    const char* name;       // "--version"
    const char* valueName;  // "N" for an option that takes a value, nullptr for a flag
    const char* help;       // one line for --help
    // Stores the option in *options; `value` is null for a flag. False, with
    // *why saying what is wrong with the value, when it cannot be taken.
    bool (*apply)(Options* options, const char* value, std::string* why);
};

// The table, in the order --help lists it.
const std::vector<OptionRow>& OptionTable();

// Called by the desktop entry with the arguments after the program name.
// True when every argument is a known option with a good value; otherwise
// false with *error a one-line reason, any bytes from the arguments shown escaped.
bool ParseOptions(const std::vector<std::string>& arguments, Options* options, std::string* error);

// The usage line and one line per table row, for --help.
std::string HelpText();

// "kestrel VERSION", for --version.
std::string VersionText();

// The text with every byte outside printable ASCII (and the backslash)
// written as \xHH, so that nothing from the input reaches a terminal raw.
std::string Escaped(const std::string& text);

}  // namespace assist
