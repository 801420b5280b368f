/*
 * Writes, reads and repairs the statistics journal, one checked text line per finished deal.
 * FormatEntry clamps an entry and appends a CRC; ParseEntry accepts a line only if reformatting
 * what it read reproduces it byte for byte; ScanJournal sorts a file into good entries, bad lines
 * and a torn or damaged tail. FileStore maps the store calls onto files in one folder, replacing
 * by write, sync and rename. Journal reads and judges the store once, repairs it in ReadWrite
 * mode, then appends each recorded entry; a store failure turns statistics off.
 */
#include "assist/stats/stats_journal.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "assist/files/player_files.h"

namespace assist {

namespace {

constexpr const char* kVersionTag = "kestrel-stats 1";
constexpr const char* kJournalName = "stats.journal";
// Cards on the table and in the stock; InRange and Clamped bound moves by these.
constexpr uint32_t kTableCards = 35;
constexpr uint32_t kStockCards = 16;
constexpr uint32_t kDealNumbers = 65000;

// Builds at compile time the 256-entry table for the reflected CRC-32: each byte value is shifted
// eight times, XORing the polynomial whenever the low bit is set.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Indexed by the DealEnding value, so this order must match the enum; EndingName and ReadEnding
// both rely on it.
constexpr const char* kEndingNames[] = {"cleared", "new", "replay", "quit"};

// Splits "key=value" and reads value as a decimal without sign or spaces.
template <typename T>
bool ReadField(std::string_view token, std::string_view key, T* value) {
    // Requires at least one character after the '=', so "deal=" or a token for another key is
    // refused.
    if (token.size() <= key.size() + 1 || token.substr(0, key.size()) != key || token[key.size()] != '=') {
        return false;
    }
    std::string_view digits = token.substr(key.size() + 1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), *value);
    // The whole value must be consumed, so "12x" fails. Leading zeros, and a minus on the signed
    // date, pass here and are caught later by InRange and the round-trip comparison.
    return error == std::errc() && end == digits.data() + digits.size();
}

bool ReadEnding(std::string_view token, DealEnding* ending) {
    constexpr std::string_view key = "end=";
    if (token.substr(0, key.size()) != key) return false;
    // The text after "end=" must equal one of the four names exactly; the matching index becomes
    // the enum value.
    for (int i = 0; i < 4; ++i) {
        if (token.substr(key.size()) == kEndingNames[i]) {
            *ending = static_cast<DealEnding>(i);
            return true;
        }
    }
    return false;
}

bool InRange(const DealEntry& e) {
    // A cleared deal must have no cards left.
    if (e.deal >= kDealNumbers || e.left > kTableCards) return false;
    if (e.ending == DealEnding::Cleared && e.left != 0) return false;
    // plays is the number of cards removed, and each stock draw adds one move, so moves lies in
    // plays..plays+16. For example, left 5 gives plays 30 and moves 30..46.
    uint32_t plays = kTableCards - e.left;
    return e.moves >= plays && e.moves <= plays + kStockCards && e.hints <= kMaxHints && e.undos <= kMaxUndos &&
           e.seconds <= kMaxSeconds && e.date >= 0 && e.date <= kMaxDate;
}

// Forces each field into the range InRange checks, so whatever FormatEntry writes parses back. For
// example, left 5 with moves 10 becomes moves 30; a cleared entry gets left 0 before moves is
// bounded.
DealEntry Clamped(DealEntry e) {
    e.deal = std::min(e.deal, kDealNumbers - 1);
    e.left = std::min(e.left, kTableCards);
    if (e.ending == DealEnding::Cleared) e.left = 0;
    uint32_t plays = kTableCards - e.left;
    e.moves = std::max(plays, std::min(e.moves, plays + kStockCards));
    e.hints = std::min(e.hints, kMaxHints);
    e.undos = std::min(e.undos, kMaxUndos);
    e.seconds = std::min(e.seconds, kMaxSeconds);
    e.date = std::max<int64_t>(0, std::min(e.date, kMaxDate));
    return e;
}

// All entries as consecutive journal lines: the bytes Compact hands to Replace.
std::string Lines(const std::vector<DealEntry>& entries) {
    std::string bytes;
    for (const DealEntry& entry : entries) bytes += FormatEntry(entry);
    return bytes;
}

// Must run right after the failing call, before anything else, such as Close, can change errno.
std::string ErrnoPhrase(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The current time as YYYYMMDD-HHMMSS in UTC, used in the name of a journal that is set aside.
std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    files::UtcTime(now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

}  // namespace

bool operator==(const DealEntry& a, const DealEntry& b) {
    return a.deal == b.deal && a.ending == b.ending && a.score == b.score && a.carried == b.carried &&
           a.left == b.left && a.moves == b.moves && a.hints == b.hints && a.undos == b.undos &&
           a.seconds == b.seconds && a.date == b.date && a.winnable == b.winnable;
}

const char* EndingName(DealEnding ending) { return kEndingNames[static_cast<int>(ending)]; }

// Starts from all ones, folds each byte through the table, and inverts the result at the end.
uint32_t Crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) c = kCrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// " undos=N" only when some were taken back: a line without undos reads as
// it did before they were counted.
std::string FormatEntry(const DealEntry& raw) {
    // Clamping first keeps the line within the ranges ParseEntry accepts.
    DealEntry e = Clamped(raw);
    char undos[24] = "";
    if (e.undos != 0) std::snprintf(undos, sizeof undos, " undos=%u", e.undos);
    char body[kMaxLineBytes + 1];
    int length = std::snprintf(body, sizeof body,
                               "%s deal=%u end=%s score=%u carried=%u left=%u moves=%u hints=%u%s seconds=%u date=%lld",
                               kVersionTag, e.deal, EndingName(e.ending), e.score, e.carried, e.left, e.moves,
                               e.hints, undos, e.seconds, static_cast<long long>(e.date));
    std::string line(body, static_cast<std::size_t>(length));
    // The pick word follows the date and precedes the check value, the order ParseEntry expects.
    if (e.winnable) line += " pick=winnable";
    char check[24];
    // The check covers every byte before " crc=" and is written as eight lower-case hex digits,
    // the only spelling the round trip accepts.
    std::snprintf(check, sizeof check, " crc=%08x\n", Crc32(line));
    return line + check;
}

namespace {

// The words of a line between single spaces; at most `most`, else none.
std::vector<std::string_view> Words(std::string_view rest, std::size_t most) {
    std::vector<std::string_view> words;
    while (words.size() <= most) {
        std::size_t space = rest.find(' ');
        words.push_back(rest.substr(0, space));
        if (space == std::string_view::npos) return words;
        rest = rest.substr(space + 1);
    }
    return {};
}

// Accepts exactly "crc=" plus eight hex digits, twelve characters in all.
bool ReadCheck(std::string_view token, uint32_t* crc) {
    if (token.size() != 12 || token.substr(0, 4) != "crc=") return false;
    std::string_view hex = token.substr(4);
    auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), *crc, 16);
    return error == std::errc() && end == hex.data() + hex.size();
}

}  // namespace

bool ParseEntry(std::string_view line, DealEntry* entry) {
    // Oversized lines are refused before any splitting.
    if (line.size() > kMaxLineBytes) return false;
    std::string_view tag = kVersionTag;
    // The tag must be followed by a space and more text.
    if (line.substr(0, tag.size()) != tag || line.size() == tag.size() || line[tag.size()] != ' ') return false;
    // Fields written only when set: the undos after the hints, the pick after the date.
    const std::vector<std::string_view> tokens = Words(line.substr(tag.size() + 1), 12);
    // Token 7 is undos only when it starts with "undos="; otherwise it is seconds, and every later
    // index shifts back by one.
    const std::size_t undos = tokens.size() > 7 && tokens[7].substr(0, 6) == "undos=" ? 1 : 0;
    const std::size_t pick = tokens.size() > 9 + undos && tokens[9 + undos] == "pick=winnable" ? 1 : 0;
    // The minimal line has ten tokens: deal, end, score, carried, left, moves, hints, seconds,
    // date and crc. Undos and pick add one each, so any missing or extra word fails.
    if (tokens.size() != 10 + undos + pick) return false;
    DealEntry e;
    uint32_t crc = 0;
    // Reading stops at the first field that fails.
    bool read = ReadField(tokens[0], "deal", &e.deal) && ReadEnding(tokens[1], &e.ending) &&
                ReadField(tokens[2], "score", &e.score) && ReadField(tokens[3], "carried", &e.carried) &&
                ReadField(tokens[4], "left", &e.left) && ReadField(tokens[5], "moves", &e.moves) &&
                ReadField(tokens[6], "hints", &e.hints) && (undos == 0 || ReadField(tokens[7], "undos", &e.undos)) &&
                ReadField(tokens[7 + undos], "seconds", &e.seconds) && ReadField(tokens[8 + undos], "date", &e.date) &&
                ReadCheck(tokens[9 + undos + pick], &crc);
    // winnable must be set before the round trip because FormatEntry writes pick=winnable from it.
    // The check value read into crc is compared only through that round trip: FormatEntry
    // recomputes it from the parsed fields, so a wrong check value, like any non-canonical field,
    // makes the strings differ.
    e.winnable = pick == 1;
    // Only the canonical spelling counts: no leading zeros, signs, upper-case digits or undos=0.
    if (!read || !InRange(e) || FormatEntry(e) != std::string(line) + "\n") return false;
    *entry = e;
    // The result is written only on success, so *entry is untouched for a refused line.
    return true;
}

// Parses every '\n'-terminated line in order; a bad line is counted and skipped, so good lines
// after it still load.
JournalScan ScanJournal(std::string_view bytes) {
    JournalScan scan;
    while (!bytes.empty()) {
        std::size_t newline = bytes.find('\n');
        // Only the final piece can lack a newline. It counts as torn when it is no longer than a
        // line may be, for example 40 bytes, and as damaged beyond 255 bytes.
        if (newline == std::string_view::npos) {
            // A write cut short leaves part of one line; anything longer is damage.
            (bytes.size() <= kMaxLineBytes ? scan.tornTail : scan.damagedTail) = true;
            break;
        }
        DealEntry entry;
        if (ParseEntry(bytes.substr(0, newline), &entry)) {
            scan.entries.push_back(entry);
        } else {
            ++scan.badLines;
        }
        bytes.remove_prefix(newline + 1);
    }
    return scan;
}

// ---- The file on the desktop ----

FileStore::FileStore(std::string folder) : folder_(std::move(folder)), path_(files::Join(folder_, kJournalName)) {}

// Returns false so callers can write return Fail(...); the errno phrase is taken at once.
bool FileStore::Fail(const char* what) {
    problem_ = ErrnoPhrase(what);
    return false;
}

// Opening for appending and then closing tests that the journal can be opened and is a regular
// file, without writing to it.
bool FileStore::Prepare(std::string* why) {
    if (!files::MakeFolders(folder_)) {
        *why = ErrnoPhrase("cannot make the folder");
        return false;
    }
    const int fd = files::OpenForAppending(path_);
    const bool regular = fd >= 0 && files::IsRegularFile(fd);
    // The phrase is built before Close, which could change errno.
    if (fd < 0) *why = ErrnoPhrase("cannot open the journal");
    if (fd >= 0 && !regular) *why = "the journal is not a regular file";
    if (fd >= 0) files::Close(fd);
    if (!regular) return false;
    // The folder itself must be writable, because Replace creates stats.journal.new there and
    // SetAside adds another name beside the journal.
    if (!files::FolderWritable(folder_)) {
        *why = ErrnoPhrase("cannot write the folder");
        return false;
    }
    return true;
}

JournalStore::ReadResult FileStore::Read(std::size_t limit, std::string* bytes) {
    bytes->clear();
    const int fd = files::OpenForReading(path_);
    if (fd < 0) {
        // Only a missing file counts as Missing; any other open error is a failure with its errno
        // phrase.
        if (errno == ENOENT) return ReadResult::Missing;
        Fail("cannot open the journal");
        return ReadResult::Failed;
    }
    if (!files::IsRegularFile(fd)) {
        files::Close(fd);
        problem_ = "the journal is not a regular file";
        return ReadResult::Failed;
    }
    // In pieces, so that a small journal costs little and a huge one no more than limit.
    char piece[65536];
    // Reads at most limit + 1 bytes; the one byte past the limit is how an oversized file is told
    // apart. For example, with the 8 MiB limit, a 9 MiB file stops after 8 MiB + 1 bytes and is
    // cut back to 8 MiB as TooBig.
    while (bytes->size() <= limit) {
        const long n = files::ReadSome(fd, piece, std::min(sizeof piece, limit + 1 - bytes->size()));
        if (n < 0) {
            Fail("cannot read the journal");
            files::Close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        bytes->append(piece, static_cast<std::size_t>(n));
    }
    files::Close(fd);
    if (bytes->size() <= limit) return ReadResult::Read;
    bytes->resize(limit);
    return ReadResult::TooBig;
}

// Each line gets its own open, write, sync and close, so nothing is held open between deals. A
// failure is recorded before Close can alter errno.
bool FileStore::Append(std::string_view line) {
    const int fd = files::OpenForAppending(path_);
    if (fd < 0) return Fail("cannot open the journal");
    const bool written = files::WriteAll(fd, line) && files::Sync(fd);
    if (!written) Fail("cannot write the journal");
    files::Close(fd);
    return written;
}

// Writes the whole journal to a sibling .new file, syncs it and renames it over the journal. On
// any failure the .new file is removed and the journal is left as it was.
bool FileStore::Replace(std::string_view bytes) {
    const std::string fresh = path_ + ".new";
    const int fd = files::CreateFresh(fresh);
    if (fd < 0) return Fail("cannot make a new journal");
    bool written = files::WriteAll(fd, bytes) && files::Sync(fd);
    if (!written) Fail("cannot write a new journal");
    files::Close(fd);
    // Fail returns false, so this both records the rename's errno and marks the attempt as failed.
    if (written && !files::RenameOver(fresh, path_)) written = Fail("cannot put the new journal in place");
    if (!written) {
        files::Remove(fresh);
        return false;
    }
    // The folder is synced after the rename; the result of that sync does not change the return
    // value.
    files::SyncFolder(folder_);
    return true;
}

bool FileStore::SetAside(const std::string& why, std::string* kept) {
    const std::string base = path_ + "." + why + "-" + TimeStamp();
    // Tries the plain name, then the suffixes -2 up to -99, skipping names that already exist.
    for (int n = 1; n < 100; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (files::Exists(name)) continue;
        // A second name for the same bytes keeps the journal readable until it
        // is replaced; where links are not allowed, the journal is renamed.
        if (!files::KeepAs(path_, name)) return Fail("cannot keep the damaged journal");
        files::SyncFolder(folder_);
        *kept = name;
        return true;
    }
    problem_ = "too many damaged journals kept already";
    return false;
}

std::string FileStore::Where() const { return path_; }

// The reason DataFolder gives for finding no folder is dropped here; OpenJournal asks for it
// again.
std::string DefaultStatsFolder() {
    std::string missing;
    return files::DataFolder(&missing);
}

// ---- The journal of one run ----

Journal::Journal(std::unique_ptr<JournalStore> store, Mode mode, Notice notice)
    : store_(std::move(store)), notice_(std::move(notice)) {
    // Reading and judging happen once, here; after that only Record and Compact touch the store.
    Load(mode);
}

// There is no store, so On() is false and Record only keeps entries in memory.
Journal Journal::Off(const std::string& why, Notice notice) {
    Journal journal(std::move(notice));
    journal.offReason_ = why;
    journal.notice_("statistics are off: " + why);
    return journal;
}

// Reads through the store but never calls Append, Replace or SetAside. The store is destroyed when
// this returns, so the journal stays off.
Journal Journal::ReadOnlyOff(std::unique_ptr<JournalStore> store, const std::string& why, Notice notice) {
    Journal journal(std::move(notice));
    std::string bytes;
    JournalStore::ReadResult read = store->Read(kMaxJournalBytes, &bytes);
    // A Missing or Failed read leaves no entries; an oversized file keeps only the newest entries
    // that fit in half the limit.
    if (read == JournalStore::ReadResult::Read || read == JournalStore::ReadResult::TooBig) {
        journal.entries_ = ScanJournal(bytes).entries;
        if (read == JournalStore::ReadResult::TooBig) journal.KeepNewest(kMaxJournalBytes / 2);
    }
    journal.offReason_ = why;
    journal.notice_("statistics are off: " + why +
                    (journal.entries_.empty() ? "" : "; " + std::to_string(journal.entries_.size()) +
                                                         " deals read, new deals are not kept"));
    return journal;
}

void Journal::Load(Mode mode) {
    std::string bytes;
    JournalStore::ReadResult read = store_->Read(kMaxJournalBytes, &bytes);
    // A missing journal is not an error: the journal stays on with no entries.
    if (read == JournalStore::ReadResult::Missing) return;
    if (read == JournalStore::ReadResult::Failed) {
        TurnOff("cannot read " + store_->Where() + " (" + store_->Problem() + ")");
        return;
    }
    JournalScan scan = ScanJournal(bytes);
    entries_ = scan.entries;
    bool tooBig = read == JournalStore::ReadResult::TooBig;
    // Trimming to half the limit leaves room for new lines before the compacted file reaches the
    // limit again.
    if (tooBig) KeepNewest(kMaxJournalBytes / 2);
    std::string where = store_->Where();
    // Damage is handled before a torn tail, because setting the file aside and compacting also
    // drops the torn line.
    if (tooBig || scan.badLines > 0 || scan.damagedTail) {
        // damagedTail adds one to the count; for example, 2 bad lines and a damaged tail read as
        // 3.
        std::string what = tooBig ? "larger than " + std::to_string(kMaxJournalBytes >> 20) + " MiB"
                                  : std::to_string(scan.badLines + scan.damagedTail) + " damaged or foreign line(s)";
        std::string kept;
        // ReadOnly mode never changes the store; it only says what a writing run will do.
        if (mode == Mode::ReadOnly) {
            notice_("statistics: " + where + " is not trusted (" + what + "); " + std::to_string(entries_.size()) +
                    " good entries shown; the game sets it aside at its next start");
        } else if (store_->SetAside("damaged", &kept) && Compact()) {
            notice_("statistics: " + where + " was not trusted (" + what + "); kept as " + kept + ", " +
                    std::to_string(entries_.size()) + " good entries carried into a fresh journal");
        } else if (store_ != nullptr) {
            TurnOff(where + " is damaged and cannot be set aside (" + store_->Problem() + ")");
        }
        return;
    }
    // A torn last line has no '\n', so the next Append would join onto it; compacting rewrites the
    // file without it. ReadOnly runs leave it for a writing run.
    if (scan.tornTail) {
        notice_("statistics: the last entry of " + where + " was cut short (the game stopped while writing it); dropped");
        if (mode == Mode::ReadWrite) Compact();
    }
}

// Walks back from the newest entry, adding formatted line sizes while they fit. kept ends as the
// index of the oldest entry kept, and everything before it is erased. For example, three 100-byte
// lines and 250 bytes keep the last two.
void Journal::KeepNewest(std::size_t bytes) {
    std::size_t kept = entries_.size();
    for (std::size_t total = 0; kept > 0 && total + FormatEntry(entries_[kept - 1]).size() <= bytes; --kept) {
        total += FormatEntry(entries_[kept - 1]).size();
    }
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(kept));
}

// Without a store nothing is written and false is returned.
bool Journal::Compact() {
    if (store_ == nullptr) return false;
    if (store_->Replace(Lines(entries_))) return true;
    TurnOff("cannot write " + store_->Where() + " (" + store_->Problem() + ")");
    return false;
}

// The entry is kept in memory even when the store is off or the write fails. TurnOff drops the
// store, so later records neither retry nor repeat the notice.
void Journal::Record(const DealEntry& entry) {
    entries_.push_back(entry);
    if (store_ != nullptr && !store_->Append(FormatEntry(entry))) {
        TurnOff("cannot write " + store_->Where() + " (" + store_->Problem() + ")");
    }
}

// Resetting store_ is what makes On() false and stops all later writes; the reason is said once
// through notice.
void Journal::TurnOff(const std::string& why) {
    store_.reset();
    offReason_ = why;
    notice_("statistics are off: " + why);
}

Journal OpenJournal(const std::string& folder, Journal::Mode mode, Journal::Notice notice) {
    std::string where = folder.empty() ? DefaultStatsFolder() : folder;
    // This phrase is used only if the second DataFolder call leaves missing unchanged; that call
    // is made just to fill in why no folder was found.
    std::string missing = "HOME is not set";
    if (where.empty()) files::DataFolder(&missing);
    if (where.empty()) return Journal::Off("no folder for them (" + missing + ")", std::move(notice));
    auto store = std::make_unique<FileStore>(where);
    std::string why;
    // Only ReadWrite mode prepares the folder. If that fails, what the store holds is still shown,
    // read-only, with the reason.
    if (mode == Journal::Mode::ReadWrite && !store->Prepare(&why)) {
        return Journal::ReadOnlyOff(std::move(store), "cannot write " + where + " (" + why + ")", std::move(notice));
    }
    return Journal(std::move(store), mode, std::move(notice));
}

}  // namespace assist
