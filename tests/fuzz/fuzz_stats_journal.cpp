// The statistics journal's reader on arbitrary bytes: every entry it keeps
// is in range and was a whole line of the input, written back it reads the
// same, every line is either kept or counted as bad, and opening a journal of
// these bytes leaves exactly the kept entries behind, with at most one notice.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assist/stats/stats_journal.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The journal's bytes in memory, so that the fuzzer touches no file.
class MemoryStore : public assist::JournalStore {
public:
    // replaced and asides point at the caller's variables, which must outlive the store; they see
    // every write and every setting aside.
    explicit MemoryStore(std::string bytes, std::string* replaced, int* asides)
        : bytes_(std::move(bytes)), replaced_(replaced), asides_(asides) {}
    // Hands back at most limit bytes and reports TooBig when more remain, so the journal's size
    // limit can be reached from fuzz input.
    ReadResult Read(std::size_t limit, std::string* bytes) override {
        *bytes = bytes_.substr(0, limit);
        return bytes_.size() > limit ? ReadResult::TooBig : ReadResult::Read;
    }
    // Every write is copied into *replaced_, so CheckOpen sees the store's bytes as they finally
    // stand.
    bool Append(std::string_view line) override {
        bytes_ += line;
        *replaced_ = bytes_;
        return true;
    }
    bool Replace(std::string_view bytes) override {
        bytes_ = bytes;
        *replaced_ = bytes_;
        return true;
    }
    // Leaves bytes_ as it is; it only counts the call and writes "aside" into kept.
    bool SetAside(const std::string&, std::string* kept) override {
        ++*asides_;
        *kept = "aside";
        return true;
    }
    std::string Where() const override { return "memory"; }
    // Nothing in memory fails, so there is never a problem to report.
    std::string Problem() const override { return ""; }

private:
    std::string bytes_;
    std::string* replaced_;
    int* asides_;
};

void CheckScan(const std::string& input) {
    assist::JournalScan scan = assist::ScanJournal(input);
    std::size_t lines = 0;
    // Counts newline bytes only, so a final piece with no newline is not a line and is judged only
    // as the tail: "a\nb" has one line, and "b" must be flagged as cut short or damaged.
    for (char c : input) lines += c == '\n';
    if (scan.entries.size() + scan.badLines != lines) {
        fuzz::Fail("%zu entries and %zu bad lines from %zu lines", scan.entries.size(), scan.badLines, lines);
    }
    if (scan.tornTail && scan.damagedTail) fuzz::Fail("a tail both cut short and damaged");
    // The tail must be flagged exactly when the input does not end in a newline; empty input
    // counts as ending in one.
    bool endsInLine = input.empty() || input.back() == '\n';
    if (endsInLine == (scan.tornTail || scan.damagedTail)) fuzz::Fail("the tail judged wrongly");
    std::string written;
    for (const assist::DealEntry& entry : scan.entries) {
        std::string line = assist::FormatEntry(entry);
        // The formatted line ends in '\n', which the length limit does not count.
        if (line.size() - 1 > assist::kMaxLineBytes) fuzz::Fail("a line of %zu bytes", line.size());
        if (entry.deal >= 65000 || entry.left > 35 || entry.hints > assist::kMaxHints ||
            entry.seconds > assist::kMaxSeconds || entry.date < 0 || entry.date > assist::kMaxDate) {
            fuzz::Fail("an entry out of range kept: %s", line.c_str());
        }
        // The formatted text, newline included, must stand at the very start of the input or right
        // after a newline, so only whole, ended lines can be kept.
        if ((input.rfind(line, 0) != 0 && input.find("\n" + line) == std::string::npos)) {
            fuzz::Fail("an entry that was not a whole line of the input: %s", line.c_str());
        }
        written += line;
    }
    // The kept entries written out one after another must scan with no bad line and no cut-short
    // tail.
    assist::JournalScan again = assist::ScanJournal(written);
    if (again.entries.size() != scan.entries.size() || again.badLines != 0 || again.tornTail) {
        fuzz::Fail("the kept entries do not read back");
    }
    for (std::size_t i = 0; i < scan.entries.size(); ++i) {
        if (!(again.entries[i] == scan.entries[i])) fuzz::Fail("entry %zu reads back different", i);
    }
}

void CheckOpen(const std::string& input) {
    // Starts as the input, so a journal that writes nothing leaves it equal to the input.
    std::string stored = input;
    int asides = 0;
    std::vector<std::string> notices;
    assist::Journal journal(std::make_unique<MemoryStore>(input, &stored, &asides), assist::Journal::Mode::ReadWrite,
                            [&notices](const std::string& line) { notices.push_back(line); });
    if (!journal.On()) fuzz::Fail("a journal in memory turned off");
    if (notices.size() > 1) fuzz::Fail("%zu notices on opening", notices.size());
    if (asides > 1) fuzz::Fail("set aside %d times", asides);
    std::string expected;
    for (const assist::DealEntry& entry : journal.Entries()) expected += assist::FormatEntry(entry);
    // After opening, the store holds exactly the formatted kept entries, so bad lines and a bad
    // tail were dropped.
    if (stored != expected) fuzz::Fail("after opening, the journal holds more or less than its good entries");
    // Any rewrite of the store must come with a notice.
    if (notices.empty() && stored != input) fuzz::Fail("the journal changed without a notice");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    CheckScan(input);
    CheckOpen(input);
    // Up to the first newline, or the whole input when it has none, since substr clamps the npos
    // length.
    std::string_view first = std::string_view(input).substr(0, input.find('\n'));
    assist::DealEntry entry;
    // A line that ParseEntry accepts must format back to the same bytes plus one '\n'.
    if (assist::ParseEntry(first, &entry) && assist::FormatEntry(entry) != std::string(first) + "\n") {
        fuzz::Fail("a line read that is not written the same way");
    }
    return 0;
}
