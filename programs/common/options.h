// The programs' command line: one table of options, each with its help line,
// read by the desktop program (its real command line) and by the browser
// program (what the page passes from its address). To add an option, add a
// field to Options and a row to the table in options.cpp; the help text and
// the parsing follow from the row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assist/settings/settings.h"

namespace programs {

// What the command line asked for. Each option's row fills its own field.
struct Options {
    bool help = false;
    bool version = false;
    bool stats = false;     // print the statistics and exit
    bool json = false;      // with stats: as JSON
    bool announce = false;  // every move in words on standard output
    int32_t deal = -1;      // --deal N: the first deal's number; -1 for a fresh one
    bool verdict = false;   // --verdict: the verdict shown from the start
    assist::SettingsOverrides settings;  // --winnable, --deck, --mute: for this run only
};

// The program reading its arguments: the desktop takes every row; the page
// passes only the rows a link can ask for.
enum class Program { Desktop, Web };

// One row of the option table.
struct OptionRow {
    const char* name;       // "--version"
    const char* valueName;  // "N" for an option that takes a value, nullptr for a flag
    const char* help;       // one line for --help
    bool web;               // the browser program takes it too
    // Stores the option in *options; `value` is null for a flag. False, with
    // *why saying what is wrong with the value, when it cannot be taken.
    bool (*apply)(Options* options, const char* value, std::string* why);
};

// The table, in the order --help lists it.
const std::vector<OptionRow>& OptionTable();

// Why a command line was refused.
struct OptionError {
    std::string line;              // one line; bytes from the arguments shown escaped
    const OptionRow* refusedBy = nullptr;  // the row that refused its value, if that was the fault
    std::string value;             // that value as given, raw
};

// Called by each program's entry with the arguments after the program's
// name. True when every argument is a row the program takes, with a good
// value; otherwise false with *error filled. Arguments are taken in order
// and the first fault stops the reading.
bool ParseOptions(const std::vector<std::string>& arguments, Program program, Options* options, OptionError* error);

// One key of the desktop game, as --help and README.md's table name it.
struct KeyRow {
    const char* keys;  // "Escape, M"
    const char* does;  // one line
};

// Every key the desktop game answers (and the ones it pointedly ignores).
const std::vector<KeyRow>& KeyTable();

// The desktop's usage line, one line per table row and the keys, for --help.
std::string HelpText();

// "kestrel VERSION", for --version.
std::string VersionText();

}  // namespace programs
