// The statistics journal: one line per finished deal, each with its own
// check value, appended and flushed as the deal ends. Nothing in it is
// trusted: a cut-off last line is dropped, a damaged or foreign journal is
// kept aside under a name that says so and a fresh one starts with its good
// lines. Where the bytes live is a JournalStore (a file on the desktop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace assist {

enum class DealEnding { Cleared, NewDeal, Replay, Quit };

// One finished deal. Ranges are checked when a line is read back.
struct DealEntry {
    uint32_t deal = 0;      // the deal's number, 0..64999
    DealEnding ending = DealEnding::Quit;
    uint32_t score = 0;     // SCORE when the deal ended (carried points included)
    uint32_t carried = 0;   // SCORE the deal started with (carried from a cleared table)
    uint32_t left = 0;      // cards left on the table, 0..35 (0 when cleared)
    uint32_t moves = 0;     // plays and draws, 35 - left .. 35 - left + 16
    uint32_t hints = 0;     // hints asked for, at most kMaxHints
    uint32_t undos = 0;     // moves taken back, at most kMaxUndos; written only when not 0
    uint32_t seconds = 0;   // time played, at most kMaxSeconds
    int64_t date = 0;       // when it ended: seconds since 1970 (UTC), 0..kMaxDate
    bool winnable = false;  // drawn among the winnable deals ("pick=winnable", written only when set)
};

bool operator==(const DealEntry& a, const DealEntry& b);

constexpr uint32_t kMaxHints = 999999;
constexpr uint32_t kMaxUndos = 999999;
constexpr uint32_t kMaxSeconds = 9999999;
constexpr int64_t kMaxDate = 253402300799;    // the last second of the year 9999
constexpr std::size_t kMaxLineBytes = 255;    // a longer line is damage
constexpr std::size_t kMaxJournalBytes = 8u << 20;  // read no further; a larger journal is damage

// The name of an ending as the journal and --stats write it: cleared, new, replay, quit.
const char* EndingName(DealEnding ending);

// CRC-32 (the zip/PNG polynomial) of bytes; the check value of each line.
uint32_t Crc32(std::string_view bytes);

// One journal line of an entry, ending in '\n'. Values out of range are
// clamped to their limits first, so a written line always reads back.
std::string FormatEntry(const DealEntry& entry);

// Reads one line (without its '\n'): true and *entry only when the line is
// exactly what FormatEntry writes, its check value matches and every value
// is in range.
bool ParseEntry(std::string_view line, DealEntry* entry);

// What a journal's bytes hold.
struct JournalScan {
    std::vector<DealEntry> entries;  // every good line, in order
    std::size_t badLines = 0;        // complete lines that failed ParseEntry
    bool tornTail = false;           // the last line has no '\n' (a write cut short): dropped
    bool damagedTail = false;        // no '\n' at the end, and longer than any line
};
JournalScan ScanJournal(std::string_view bytes);

// Where the journal's bytes live. Each call either does all it says or
// reports false (and leaves the journal as it was, or, for Append, with at
// most a cut-off last line).
class JournalStore {
public:
    virtual ~JournalStore() = default;
    enum class ReadResult { Read, Missing, TooBig, Failed };
    // The whole journal into *bytes; TooBig (with the first `limit` bytes) when it is longer.
    virtual ReadResult Read(std::size_t limit, std::string* bytes) = 0;
    // Adds one line at the end and makes it durable before returning true.
    virtual bool Append(std::string_view line) = 0;
    // Replaces the whole journal by `bytes` at once: a reader sees the old or the new.
    virtual bool Replace(std::string_view bytes) = 0;
    // Keeps the journal as it is now under a name with `why` in it; *kept names it.
    virtual bool SetAside(const std::string& why, std::string* kept) = 0;
    // Where the journal lives, for messages.
    virtual std::string Where() const = 0;
    // What went wrong in the last call that failed, one short phrase.
    virtual std::string Problem() const = 0;
};

// The desktop's store: the file `folder`/stats.journal, created with its
// folder when missing. Folder names come from the caller.
class FileStore : public JournalStore {
public:
    explicit FileStore(std::string folder);
    // Makes the folder and the file (if missing) and checks that both can be
    // written; false with *why (one phrase) when not.
    bool Prepare(std::string* why);
    ReadResult Read(std::size_t limit, std::string* bytes) override;
    bool Append(std::string_view line) override;
    bool Replace(std::string_view bytes) override;
    bool SetAside(const std::string& why, std::string* kept) override;
    std::string Where() const override;
    std::string Problem() const override { return problem_; }

private:
    bool Fail(const char* what);  // records what failed with errno; false
    std::string folder_;
    std::string path_;
    std::string problem_;
};

// The statistics folder of this user: $XDG_DATA_HOME/kestrel, else
// $HOME/.local/share/kestrel; empty when neither is set (or not absolute).
std::string DefaultStatsFolder();

// The journal of one run of the game: reads and judges the store once, then
// appends. Every message is one line handed to `notice`.
class Journal {
public:
    using Notice = std::function<void(const std::string&)>;
    enum class Mode { ReadWrite, ReadOnly };
    // Reads the store; in ReadWrite mode also repairs it (drops a cut-off
    // line, sets a damaged journal aside and starts a fresh one with its
    // good lines). A store that cannot be read or repaired turns statistics off.
    Journal(std::unique_ptr<JournalStore> store, Mode mode, Notice notice);
    // A journal that records nothing, saying once why (e.g. the folder cannot be made).
    static Journal Off(const std::string& why, Notice notice);
    // A journal that cannot be written: what the store holds is read (good
    // lines only, changing nothing), new deals are not kept, and `why` is said once.
    static Journal ReadOnlyOff(std::unique_ptr<JournalStore> store, const std::string& why, Notice notice);

    bool On() const { return store_ != nullptr; }
    // Why statistics are off, one phrase; "" while they are on.
    const std::string& OffReason() const { return offReason_; }
    const std::vector<DealEntry>& Entries() const { return entries_; }
    // Appends and flushes one entry; on failure says once that statistics are off.
    void Record(const DealEntry& entry);
    // Rewrites the store with the entries read so far (a new file renamed over the old).
    bool Compact();

private:
    explicit Journal(Notice notice) : notice_(std::move(notice)) {}
    void Load(Mode mode);
    void TurnOff(const std::string& why);
    void KeepNewest(std::size_t bytes);  // drops the oldest entries until the rest fit in `bytes`

    std::unique_ptr<JournalStore> store_;
    Notice notice_;
    std::vector<DealEntry> entries_;
    std::string offReason_;
};

// Opens the journal in `folder` (DefaultStatsFolder() when empty) for a run
// of the game or, read-only, for --stats.
Journal OpenJournal(const std::string& folder, Journal::Mode mode, Journal::Notice notice);

}  // namespace assist
