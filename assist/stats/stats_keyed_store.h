// The statistics journal over a store of text values by key (the browser's
// localStorage): one key per finished deal, so that pages playing at once
// each add their own keys and never write over each other's. Keys sort by
// when they were written. Each value is one journal line; anything else
// reads as a damaged line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "assist/stats/stats_journal.h"

namespace assist {

// Text values by key, shared with other pages of the same site. Each call
// is whole: no other page sees half of it.
class KeyValueStorage {
public:
    virtual ~KeyValueStorage() = default;
    // Every key beginning with `prefix`, in any order; false when the storage cannot be read.
    virtual bool Keys(const std::string& prefix, std::vector<std::string>* keys) = 0;
    // False when the key is not there (another page may have removed it) or cannot be read.
    virtual bool Get(const std::string& key, std::string* value) = 0;
    // False when refused (full, or the browser keeps nothing for the page).
    virtual bool Set(const std::string& key, const std::string& value) = 0;
    virtual bool Remove(const std::string& key) = 0;
    // What went wrong in the last call that failed, one short phrase.
    virtual std::string Problem() const = 0;
};

// The journal's keys begin with this; entries set aside with kAsidePrefix.
constexpr const char* kEntryPrefix = "kestrel.stats.";
constexpr const char* kAsidePrefix = "kestrel.stats-";

class KeyedStore final : public JournalStore {
public:
    using Clock = std::function<int64_t()>;  // milliseconds since 1970
    // writer: this page's own name among the pages that share the storage
    // (random, a few letters or digits), so that keys never collide.
    KeyedStore(KeyValueStorage& storage, std::string writer, Clock clock);
    // The browser's store: the wall clock.
    KeyedStore(KeyValueStorage& storage, std::string writer);

    // Every entry key's value, oldest first, each as one line ('\n'-ended).
    ReadResult Read(std::size_t limit, std::string* bytes) override;
    // A new key of its own for the line.
    bool Append(std::string_view line) override;
    // Keys of this page's last Read and Appends whose lines are gone from
    // `bytes` are removed, lines new in `bytes` get new keys (added before
    // anything is removed); keys another page added meanwhile are kept.
    bool Replace(std::string_view bytes) override;
    // The values read last, under one key with `why` in it.
    bool SetAside(const std::string& why, std::string* kept) override;
    std::string Where() const override { return "the page's storage"; }
    std::string Problem() const override { return problem_; }

private:
    std::string NewKey(const char* prefix);
    bool Fail(const std::string& what);

    KeyValueStorage& storage_;
    std::string writer_;
    Clock clock_;
    uint32_t written_ = 0;  // keys made so far, for their names
    std::vector<std::pair<std::string, std::string>> known_;  // key and value, as read or appended
    std::string problem_;
};

// Opens the journal of a page over `storage`: statistics are off, said once
// through `notice`, when the storage cannot keep a value.
Journal OpenKeyedJournal(KeyValueStorage& storage, const std::string& writer, Journal::Notice notice);

}  // namespace assist
