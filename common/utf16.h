// UTF-8 to UTF-16 and back, for the wide calls of systems whose text is
// UTF-16 (Windows). Bytes that are not UTF-8 become U+FFFD, as do lone
// surrogates going back; nothing is ever dropped silently.
#pragma once

#include <string>

namespace text {

std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);

}  // namespace text
