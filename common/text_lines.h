// The lines of a text file as any system writes it: a leading UTF-8
// byte-order mark is dropped, and LF, CR LF and a lone CR each end a line.
// A mark anywhere else is text. Tools that read scripts split them here,
// so that a file saved on Windows reads as one saved on Linux.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text {

// The lines, without their ends; a last line without an end counts, an
// empty text has none.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace text
