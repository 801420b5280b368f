// What every tool does with its command line and its files: a mistake is
// told in one line with any bytes from the input escaped, inputs are read
// with a bound, and output places are proven writable before any work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

// Exit code of a tool given a bad argument or input.
constexpr int BAD_INPUT = 2;

// Prints "TOOL: WHAT" as one line on standard error and exits with code.
// WHAT must hold no input bytes that were not escaped.
[[noreturn]] void Fail(const char* tool, const std::string& what, int code = BAD_INPUT);

// Reads a whole input of at most limit bytes into text: a regular file at
// path, or standard input when path is empty (whatever it is). A folder, a
// device, a pipe by name or anything larger is refused. Returns "" or what is
// wrong, in one line that names the path escaped.
std::string ReadBounded(const std::string& path, size_t limit, std::string* text);

// Makes folder (and its parents) when missing and proves a file can be
// created in it. Returns "" or what is wrong, in one line.
std::string PrepareOutputFolder(const std::string& folder);

// For a file about to be written: it is not a folder or device, and the
// folder it goes in exists and takes a new file. Returns "" or what is wrong.
std::string CheckOutputFile(const std::string& path);

// A whole decimal number from low to high: digits only, no sign or blanks.
bool ParseNumber(std::string_view text, uint64_t low, uint64_t high, uint64_t* value);

}  // namespace cli
