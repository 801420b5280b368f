/*
 * Keeps the deal's bytes in one of two places behind one interface. FileKeptStore hands each call
 * to keep_file and keeps its words of failure. KeyedKeptStore works on a key-value storage shared
 * by pages. Take moves the newest deal another page left under this page's own key, Write and
 * Remove act on that key, and SetAside copies it under an aside name before removing it. Base64
 * and FromBase64 turn the bytes into the text that storage holds and back, and only the one
 * spelling Base64 writes is accepted.
 */
#include "assist/keep/kept_stores.h"

#include <algorithm>
#include <cstdio>

#include "assist/files/player_files.h"
#include "assist/keep/keep_file.h"

namespace assist {

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A linear search of the 64 digits; any other character, '=' included, gives -1.
int DigitValue(char c) {
    const char* at = std::find(kDigits, kDigits + 64, c);
    return at == kDigits + 64 ? -1 : static_cast<int>(at - kDigits);
}

}  // namespace

// ---- The file ----

FileKeptStore::FileKeptStore(const std::string& folder) : path_(files::Join(folder, "deal.kept")) {}

KeptStore::ReadResult FileKeptStore::Take(std::size_t limit, std::vector<uint8_t>* bytes) {
    switch (keep_file::ReadWhole(path_, limit, bytes, &problem_)) {
        case keep_file::ReadResult::Read: return ReadResult::Read;
        case keep_file::ReadResult::Missing: return ReadResult::Missing;
        case keep_file::ReadResult::TooBig: return ReadResult::TooBig;
        case keep_file::ReadResult::Failed: return ReadResult::Failed;
    }
    // Reached only for a value outside the four the switch names.
    return ReadResult::Failed;
}

bool FileKeptStore::Write(const std::vector<uint8_t>& bytes) { return keep_file::Replace(path_, bytes, &problem_); }

bool FileKeptStore::Remove() { return keep_file::Remove(path_, &problem_); }

bool FileKeptStore::SetAside(const std::string& why, std::string* kept) {
    return keep_file::SetAside(path_, why, kept, &problem_);
}

// ---- The page's storage ----

KeyedKeptStore::KeyedKeptStore(KeyValueStorage& storage, std::string page, Clock clock)
    : storage_(storage), own_(kKeptPrefix + page), clock_(std::move(clock)) {}

// Always returns false, so a call can end with `|| Fail(...)` and still return the failure.
bool KeyedKeptStore::Fail(const std::string& what) {
    problem_ = storage_.Problem().empty() ? what : storage_.Problem();  // the browser's own words, when it gave some
    return false;
}

KeptStore::ReadResult KeyedKeptStore::Take(std::size_t limit, std::vector<uint8_t>* bytes) {
    std::vector<std::string> left;
    if (!storage_.Keys(kKeptLeftPrefix, &left)) {
        Fail("cannot list it");
        return ReadResult::Failed;
    }
    // The time is zero-padded to 13 digits, so sorting the keys as text also sorts them by time.
    std::sort(left.begin(), left.end());  // the time leads the name: the newest last
    std::string text;
    while (!left.empty() && !storage_.Get(left.back(), &text)) left.pop_back();  // taken meanwhile
    if (left.empty()) return ReadResult::Missing;
    // The deal is copied under this page's key before the left key is removed, so a failed copy
    // leaves the left deal where it was.
    if (!storage_.Set(own_, text)) {
        Fail("cannot take it");
        return ReadResult::Failed;
    }
    storage_.Remove(left.back());
    // Four characters hold at most three bytes, so this is an upper bound: 8 characters give at
    // most 6 bytes.
    if (text.size() / 4 * 3 > limit) return ReadResult::TooBig;
    if (!FromBase64(text, bytes)) bytes->assign(text.begin(), text.end());  // judged as bytes: foreign
    return ReadResult::Read;
}

bool KeyedKeptStore::Write(const std::vector<uint8_t>& bytes) {
    return storage_.Set(own_, Base64(bytes)) || Fail("cannot keep it");
}

bool KeyedKeptStore::Remove() { return storage_.Remove(own_) || Fail("cannot remove it"); }

bool KeyedKeptStore::SetAside(const std::string& why, std::string* kept) {
    std::string text;
    if (!storage_.Get(own_, &text)) return Fail("cannot read it again");
    char time[24];
    // Zero-padded to 13 digits; the buffer also fits the longest negative long long.
    std::snprintf(time, sizeof time, "%013lld", static_cast<long long>(clock_()));
    *kept = kKeptAsidePrefix + why + "." + time;
    if (!storage_.Set(*kept, text)) return Fail("cannot set it aside");
    return storage_.Remove(own_) || Fail("cannot remove it");
}

std::string Base64(const std::vector<uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
        if (n > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) group |= bytes[i + 2];
        // For n bytes, n + 1 digits then '=' up to four: the one byte 0x4D gives 19 'T', 16 'Q',
        // then "==", so "TQ==".
        for (std::size_t k = 0; k < 4; ++k) text += k <= n ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

bool FromBase64(const std::string& text, std::vector<uint8_t>* bytes) {
    if (text.size() % 4 != 0) return false;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Only the last group may carry '='. A '=' elsewhere reaches DigitValue and fails, and
        // "AB=C" counts one pad, so its '=' also fails.
        const std::size_t pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int value = k >= 4 - pad ? 0 : DigitValue(text[i + k]);
            if (value < 0) return false;
            group = group << 6 | static_cast<uint32_t>(value);
        }
        for (std::size_t k = 0; k < 3 - pad; ++k) out.push_back(static_cast<uint8_t>(group >> (16 - 8 * k)));
    }
    // This refuses digits whose unused bits are not zero: "TR==" decodes to 0x4D like "TQ==" but
    // encodes back as "TQ==". Empty text gives no bytes and true.
    if (Base64(out) != text) return false;  // only the one spelling counts
    *bytes = std::move(out);
    return true;
}

}  // namespace assist
