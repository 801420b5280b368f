// The one way every program, tool and library shows bytes that came from
// outside (arguments, scripts, file names, deal notation) in a message: what
// it returns never moves a terminal's cursor or changes its state.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Printable ASCII kept, a backslash doubled, \n \r \t named, every other byte
// as \xNN (lower-case hex); past 240 bytes the rest is cut and "..." added.
// Called wherever input bytes go into a message.
std::string Escaped(std::string_view bytes);

// Escaped, in single quotes (a quote inside shown as \x27). Called to name a
// value in a message: "unknown option '--x'".
std::string Quoted(std::string_view bytes);

}  // namespace text
