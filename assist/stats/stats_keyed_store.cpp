/*
 * Keeps the statistics journal in shared key-value storage, one key per line. Read sorts the entry
 * keys and records each key with its value in known_. Append adds to known_ too. Replace and
 * SetAside work only from known_, so keys another page added since the last Read stay untouched.
 * Failures set problem_ through Fail.
 */
#include "assist/stats/stats_keyed_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace assist {

namespace {

// Read in place of a value that is not exactly one line: a damaged line.
constexpr std::string_view kNotALine = "?\n";

int64_t WallClockMs() {
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
}

// A value passes when it has 1 to kMaxLineBytes + 1 bytes and its first '\n' is its last byte:
// "abc\n" passes, "a\nb\n" does not.
bool IsOneLine(const std::string& value) {
    return !value.empty() && value.size() <= kMaxLineBytes + 1 && value.find('\n') == value.size() - 1;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        // With no '\n' left, min picks the last byte, so "a\nb" gives "a\n" and then "b".
        const std::size_t end = std::min(bytes.find('\n'), bytes.size() - 1);
        lines.emplace_back(bytes.substr(0, end + 1));
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

KeyedStore::KeyedStore(KeyValueStorage& storage, std::string writer, Clock clock)
    : storage_(storage), writer_(std::move(writer)), clock_(std::move(clock)) {}

KeyedStore::KeyedStore(KeyValueStorage& storage, std::string writer)
    : KeyedStore(storage, std::move(writer), WallClockMs) {}

bool KeyedStore::Fail(const std::string& what) {
    problem_ = what + ": " + storage_.Problem();
    return false;
}

// The time first, so that keys sort by when they were written; then the
// writer and its own count, so that no two are alike.
std::string KeyedStore::NewKey(const char* prefix) {
    char name[64];
    // Fifteen zero-padded digits make string order match time order, and a negative reading counts
    // as 0.
    std::snprintf(name, sizeof name, "%015lld.", static_cast<long long>(std::max<int64_t>(0, clock_())));
    char count[16];
    // The count separates keys made in the same millisecond; a page's first key ends ".000001".
    std::snprintf(count, sizeof count, ".%06u", ++written_);
    return prefix + std::string(name) + writer_ + count;
}

JournalStore::ReadResult KeyedStore::Read(std::size_t limit, std::string* bytes) {
    bytes->clear();
    known_.clear();
    std::vector<std::string> keys;
    if (!storage_.Keys(kEntryPrefix, &keys)) {
        Fail("cannot list the entries");
        return ReadResult::Failed;
    }
    // The fixed-width names sort oldest first.
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) {
        std::string value;
        if (!storage_.Get(key, &value)) continue;  // gone meanwhile
        known_.emplace_back(key, value);
        // known_ keeps the raw value even where kNotALine goes into the bytes.
        bytes->append(IsOneLine(value) ? std::string_view(value) : kNotALine);
        if (bytes->size() > limit) {
            bytes->resize(limit);
            return ReadResult::TooBig;
        }
    }
    return keys.empty() ? ReadResult::Missing : ReadResult::Read;
}

bool KeyedStore::Append(std::string_view line) {
    const std::string key = NewKey(kEntryPrefix);
    if (!storage_.Set(key, std::string(line))) return Fail("cannot add an entry");
    known_.emplace_back(key, std::string(line));
    return true;
}

bool KeyedStore::Replace(std::string_view bytes) {
    std::vector<bool> kept(known_.size(), false);
    std::vector<std::pair<std::string, std::string>> next;
    for (const std::string& line : SplitLines(bytes)) {
        // Each line takes the first known entry with the same value that is not taken yet, so two
        // equal lines keep two keys.
        std::size_t i = 0;
        while (i < known_.size() && (kept[i] || known_[i].second != line)) ++i;
        if (i < known_.size()) {
            kept[i] = true;
            next.push_back(known_[i]);
            continue;
        }
        const std::string key = NewKey(kEntryPrefix);
        if (!storage_.Set(key, line)) return Fail("cannot add an entry");
        next.emplace_back(key, line);
    }
    // Nothing is removed until every new key is set, so a failure leaves lines doubled rather than
    // lost, and known_ then stays as it was.
    for (std::size_t i = 0; i < known_.size(); ++i)
        if (!kept[i] && !storage_.Remove(known_[i].first)) return Fail("cannot remove an entry");
    known_ = std::move(next);
    return true;
}

bool KeyedStore::SetAside(const std::string& why, std::string* kept) {
    std::string values;
    for (const auto& entry : known_) values += entry.second.empty() || entry.second.back() != '\n' ? entry.second + "\n" : entry.second;
    // The aside prefix differs from kEntryPrefix, so Read never lists the set-aside key.
    const std::string key = NewKey((kAsidePrefix + why + ".").c_str());
    if (!storage_.Set(key, values)) return Fail("cannot keep the damaged entries");
    *kept = key;
    return true;
}

Journal OpenKeyedJournal(KeyValueStorage& storage, const std::string& writer, Journal::Notice notice) {
    const std::string probe = "kestrel.probe." + writer;
    // A value under this writer's own key tests whether the storage keeps anything; whether its
    // removal works is not checked.
    if (!storage.Set(probe, "1")) {
        return Journal::Off("no page storage (" + storage.Problem() + ")", std::move(notice));
    }
    storage.Remove(probe);
    return Journal(std::make_unique<KeyedStore>(storage, writer), Journal::Mode::ReadWrite, std::move(notice));
}

}  // namespace assist
