/*
 * Converts between UTF-8 and UTF-16. NextCodePoint decodes one code point, or U+FFFD for a bad
 * sequence; Utf8ToUtf16 splits values above U+FFFF into surrogate pairs. Utf16ToUtf8 joins valid
 * pairs, turns each lone surrogate into U+FFFD and encodes through AppendUtf8.
 */
#include "common/utf16.h"

#include <cstdint>

namespace text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at utf8[*i], moving *i past it; a malformed or
// cut-short sequence is one U+FFFD for its first byte.
char32_t NextCodePoint(const std::string& utf8, std::size_t* i) {
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(utf8[k]); };
    const uint8_t lead = byte(*i);
    // 110xxxxx takes 1 continuation byte, 1110xxxx 2, 11110xxx 3; a continuation byte or F8..FF as
    // a lead gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++*i;
        return lead;
    }
    // The last continuation byte must lie inside the string.
    if (extra < 0 || *i + static_cast<std::size_t>(extra) >= utf8.size()) {
        ++*i;
        return kReplacement;
    }
    // The mask keeps the lead's payload bits: 0x1F for 1 extra, 0x0F for 2, 0x07 for 3.
    char32_t c = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const uint8_t next = byte(*i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Only the lead is consumed, so the byte that broke the sequence decodes afresh;
            // "\xC3A" gives U+FFFD then 'A'.
            ++*i;
            return kReplacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    *i += static_cast<std::size_t>(extra) + 1;
    // Overlong forms fail the minimum, e.g. C0 80 decodes to 0, below 0x80, and becomes U+FFFD.
    // UTF-8-encoded surrogates fail too.
    const bool valid = c >= kLeast[extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    return valid ? c : kReplacement;
}

void AppendUtf8(char32_t c, std::string* out) {
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (c >> 18));
        *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, &i);
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // U+1F600: 0x1F600 - 0x10000 = 0xF600; 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 &
            // 0x3FF = 0x200 gives DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool lowNext = i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF;
        if (high && lowNext) {
            // The ++i consumes the low unit of the pair.
            AppendUtf8(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[++i] - 0xDC00), &out);
        } else {
            // A lone surrogate becomes U+FFFD, written as EF BF BD.
            AppendUtf8(unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit, &out);
        }
    }
    return out;
}

}  // namespace text
