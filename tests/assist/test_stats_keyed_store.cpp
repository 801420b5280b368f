// The journal over keyed storage (the browser's): pages playing at once keep
// each other's deals, through compaction too; values that are not good lines
// are never trusted; storage that refuses turns statistics off, said once.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assist/stats/stats_keyed_store.h"
#include "tests/assist/shared_storage.h"
#include "stats_fixture.h"

namespace {

using assist::DealEntry;
using assist::Journal;
using stats_test::EntryNumber;
using stats_test::SharedStorage;

// A page with its own journal over the storage; its clock is set by the test.
struct Page {
    Page(SharedStorage& storage, const std::string& writer, const int64_t* clockMs)
        : journal(std::make_unique<assist::KeyedStore>(storage, writer, [clockMs] { return *clockMs; }),
                  Journal::Mode::ReadWrite, [this](const std::string& line) { notices.push_back(line); }) {}
    std::vector<std::string> notices;
    Journal journal;
};

std::vector<std::string> Lines(const std::vector<DealEntry>& entries) {
    std::vector<std::string> lines;
    for (const DealEntry& entry : entries) lines.push_back(assist::FormatEntry(entry));
    return lines;
}

TEST(StatsKeyedStore, PagesPlayingAtOnceKeepEachOthersDealsThroughCompaction) {
    SharedStorage storage;
    int64_t now = 1700000000000;
    Page first(storage, "a1", &now), second(storage, "b2", &now);
    // Both in the same millisecond, and one page twice in it: every key its own.
    first.journal.Record(EntryNumber(1));
    second.journal.Record(EntryNumber(2));
    first.journal.Record(EntryNumber(3));
    ++now;
    second.journal.Record(EntryNumber(4));
    // The first compacts what it knows (its own deals): the second's stay.
    ASSERT_TRUE(first.journal.Compact());
    ++now;
    first.journal.Record(EntryNumber(5));
    ASSERT_TRUE(second.journal.Compact());
    EXPECT_EQ(storage.EntryValues().size(), 5u);

    Page later(storage, "c3", &now);
    EXPECT_TRUE(later.notices.empty());
    ASSERT_EQ(later.journal.Entries().size(), 5u);
    std::vector<std::string> read = Lines(later.journal.Entries());
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, ([] {
                  std::vector<std::string> all = Lines({EntryNumber(1), EntryNumber(2), EntryNumber(3), EntryNumber(4),
                                                        EntryNumber(5)});
                  std::sort(all.begin(), all.end());
                  return all;
              })());
    // In the order they were written, as far as the clock tells it.
    EXPECT_EQ(later.journal.Entries().back(), EntryNumber(5));
    EXPECT_EQ(later.journal.Entries()[3], EntryNumber(4));
}

TEST(StatsKeyedStore, DamagedValuesAreSetAsideAndNeverTrusted) {
    const std::string good1 = assist::FormatEntry(EntryNumber(1)), good2 = assist::FormatEntry(EntryNumber(2));
    std::string flipped = good1;
    flipped[20] ^= 0x04;
    const struct {
        const char* name;
        std::string value;
    } cases[] = {
        {"a bit flipped", flipped},
        {"no line end", good1.substr(0, good1.size() - 1)},
        {"two good lines in one value", good1 + good2},
        {"a line and garbage", good1 + "x"},
        {"empty", ""},
        {"overlong", std::string(300, 'k') + "\n"},
        {"foreign text", "{\"deal\":4711}"},
        {"another version", "kestrel-stats 2 deal=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedStorage storage;
        int64_t now = 1700000000000;
        storage.values[std::string(assist::kEntryPrefix) + "000001690000000000.x.000001"] = good1;
        storage.values[std::string(assist::kEntryPrefix) + "000001690000000001.x.000001"] = c.value;
        storage.values[std::string(assist::kEntryPrefix) + "000001690000000002.y.000001"] = good2;
        Page page(storage, "p", &now);
        EXPECT_EQ(Lines(page.journal.Entries()), (std::vector<std::string>{good1, good2}));
        ASSERT_EQ(page.notices.size(), 1u);
        EXPECT_NE(page.notices[0].find("not trusted (1 damaged or foreign line(s))"), std::string::npos)
            << page.notices[0];
        // The damaged value is kept aside whole, and gone from the journal.
        EXPECT_EQ(storage.EntryValues(), (std::vector<std::string>{good1, good2}));
        int aside = 0;
        for (const auto& [key, value] : storage.values) {
            if (key.rfind(assist::kAsidePrefix, 0) != 0) continue;
            ++aside;
            EXPECT_EQ(key.rfind(std::string(assist::kAsidePrefix) + "damaged.", 0), 0u) << key;
            EXPECT_NE(value.find(c.value), std::string::npos) << value;
        }
        EXPECT_EQ(aside, 1);
        // Read again, it is clean.
        Page again(storage, "q", &now);
        EXPECT_TRUE(again.notices.empty());
        EXPECT_EQ(again.journal.Entries().size(), 2u);
    }
}

TEST(StatsKeyedStore, ACompactionDuringDamageKeepsWhatAnotherPageAddsMeanwhile) {
    SharedStorage storage;
    int64_t now = 1700000000000;
    Page other(storage, "o", &now);
    other.journal.Record(EntryNumber(1));
    storage.values[std::string(assist::kEntryPrefix) + "000001600000000000.z.000001"] = "garbage\n";
    // A page that reads the damage; the other page records before it compacts.
    auto store = std::make_unique<assist::KeyedStore>(storage, "n", [&now] { return now; });
    std::string bytes;
    ASSERT_EQ(store->Read(assist::kMaxJournalBytes, &bytes), assist::JournalStore::ReadResult::Read);
    other.journal.Record(EntryNumber(2));
    std::string kept;
    ASSERT_TRUE(store->SetAside("damaged", &kept));
    ASSERT_TRUE(store->Replace(assist::FormatEntry(EntryNumber(1))));
    EXPECT_EQ(storage.EntryValues(),
              (std::vector<std::string>{assist::FormatEntry(EntryNumber(1)), assist::FormatEntry(EntryNumber(2))}));
}

TEST(StatsKeyedStore, StorageThatRefusesTurnsStatisticsOffOnce) {
    SharedStorage storage;
    storage.refusing = true;
    std::vector<std::string> notices;
    Journal off = assist::OpenKeyedJournal(storage, "w", [&notices](const std::string& line) { notices.push_back(line); });
    EXPECT_FALSE(off.On());
    off.Record(EntryNumber(1));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "statistics are off: no page storage (QuotaExceededError)");
    EXPECT_TRUE(storage.values.empty());

    // Storage that fills up while the game plays: the deal kept so far stays, said once.
    storage.refusing = false;
    notices.clear();
    Journal journal = assist::OpenKeyedJournal(storage, "w", [&notices](const std::string& line) { notices.push_back(line); });
    ASSERT_TRUE(journal.On());
    journal.Record(EntryNumber(1));
    storage.refusing = true;
    journal.Record(EntryNumber(2));
    journal.Record(EntryNumber(3));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind("statistics are off: cannot write the page's storage (cannot add an entry", 0), 0u)
        << notices[0];
    EXPECT_EQ(storage.EntryValues(), std::vector<std::string>{assist::FormatEntry(EntryNumber(1))});
    EXPECT_EQ(storage.values.count("kestrel.probe.w"), 0u);
}

}  // namespace
