/*
 * Turns outside bytes into printable text for messages, cutting long input at kShownBytes; Quoted
 * wraps the escaped text in single quotes.
 */
#include "common/text_escape.h"

namespace text {

namespace {
constexpr size_t kShownBytes = 240;  // a long path still shows whole
}  // namespace

std::string Escaped(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    // The cap counts input bytes, so the result can be up to four times 240 characters plus "...".
    for (size_t i = 0; i < bytes.size() && i < kShownBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0xF];
        }
    }
    if (bytes.size() > kShownBytes) shown += "...";
    return shown;
}

std::string Quoted(std::string_view bytes) {
    std::string quoted = "'";
    // Quotes are replaced after escaping, so the added backslash is not doubled; "it's" becomes
    // 'it\x27s'.
    for (const char c : Escaped(bytes)) quoted += c == '\'' ? std::string("\\x27") : std::string(1, c);
    return quoted + "'";
}

}  // namespace text
