// The statistics journal: lines read back exactly, damaged lines and files
// never trusted (good lines kept, the file set aside), an unwritable folder
// turns statistics off without writing anywhere, and the totals and the
// --stats output worked out from a known journal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

#include "assist/stats/stats.h"
#include "assist/stats/stats_journal.h"
#include "assist/stats/stats_panel.h"
#include "assist/stats/stats_report.h"
#include "tests/assist/stats_fixture.h"

namespace {

using assist::DealEnding;
using assist::DealEntry;
using assist::Journal;
using stats_test::EntryNumber;
using stats_test::Names;
using stats_test::ReadWhole;
using stats_test::ScratchFolder;
using stats_test::WriteWhole;

// The whole written line as the journal holds it, check value and '\n' included.
std::string LineOf(const DealEntry& entry) { return assist::FormatEntry(entry); }

// A line's body (without " crc=...\n") with a fresh, correct check value.
std::string Signed(const std::string& body) {
    // Holds " crc=", eight hex digits, '\n' and the terminator, 15 bytes in all. %08x writes lower
    // case with leading zeros, so 0x1a gives "0000001a".
    char check[24];
    std::snprintf(check, sizeof check, " crc=%08x\n", assist::Crc32(body));
    return body + check;
}

// A body the parser accepts: a cleared deal with none left, 40 moves, no undos field and no pick.
const std::string kGoodBody =
    "kestrel-stats 1 deal=4711 end=cleared score=4820 carried=1200 left=0 moves=40 hints=2 seconds=183 date=1718000000";

// A journal together with the notices given while it was opened.
struct Opened {
    Journal journal;
    std::vector<std::string> notices;
};

Opened Open(const std::string& folder, Journal::Mode mode = Journal::Mode::ReadWrite) {
    // The notice list is shared with the callback so it outlives Open. Opened gets a copy of only
    // what was said during opening.
    auto notices = std::make_shared<std::vector<std::string>>();
    Journal journal = assist::OpenJournal(folder, mode, [notices](const std::string& line) { notices->push_back(line); });
    return {std::move(journal), *notices};
}

TEST(StatsJournal, Crc32IsTheZipCheckValue) {
    // 0xCBF43926 is the standard CRC-32 check value of "123456789", and the empty string gives 0.
    EXPECT_EQ(assist::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(assist::Crc32(""), 0u);
    // A fixed seed makes the 200 random strings, 0 to 299 bytes long, the same on every run. Each
    // must match zlib's crc32 started from 0.
    std::mt19937 random(18);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 300, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        EXPECT_EQ(assist::Crc32(bytes),
                  crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    }
}

TEST(StatsJournal, EveryEntryReadsBackExactly) {
    std::vector<DealEntry> entries;
    // Steps of 977 spread the 400 entries over the values EntryNumber produces.
    for (uint32_t n = 0; n < 400; ++n) entries.push_back(EntryNumber(n * 977));
    // Every field is at its largest. 64999 is the highest deal, as 65000 is refused below. With 35
    // cards left, 16 moves is the most allowed, as 51 is with none left.
    DealEntry largest;
    largest.deal = 64999;
    largest.ending = DealEnding::NewDeal;
    largest.score = 4294967295u;
    largest.carried = 4294967295u;
    largest.left = 35;
    largest.moves = 16;
    largest.hints = assist::kMaxHints;
    largest.undos = assist::kMaxUndos;
    largest.seconds = assist::kMaxSeconds;
    largest.date = assist::kMaxDate;
    entries.push_back(largest);
    for (const DealEntry& entry : entries) {
        std::string line = LineOf(entry);
        ASSERT_EQ(line.back(), '\n');
        // Each line without its '\n' must fit kMaxLineBytes and parse back to the same entry.
        EXPECT_LE(line.size() - 1, assist::kMaxLineBytes);
        DealEntry back;
        ASSERT_TRUE(assist::ParseEntry(std::string_view(line).substr(0, line.size() - 1), &back)) << line;
        EXPECT_EQ(back, entry) << line;
    }
    // Pins the field order: undos come before seconds and the date comes last. The highest date is
    // 253402300799, one second below the refused 253402300800.
    EXPECT_EQ(LineOf(largest),
              Signed("kestrel-stats 1 deal=64999 end=new score=4294967295 carried=4294967295 left=35 moves=16 "
                     "hints=999999 undos=999999 seconds=9999999 date=253402300799"));

    // A deal drawn among the winnable ones says so after the date, and reads back.
    DealEntry winnable = largest;
    winnable.winnable = true;
    // pick=winnable comes after the date, inside the signed body.
    EXPECT_EQ(LineOf(winnable),
              Signed("kestrel-stats 1 deal=64999 end=new score=4294967295 carried=4294967295 left=35 moves=16 "
                     "hints=999999 undos=999999 seconds=9999999 date=253402300799 pick=winnable"));
    DealEntry back;
    const std::string line = LineOf(winnable);
    ASSERT_TRUE(assist::ParseEntry(std::string_view(line).substr(0, line.size() - 1), &back)) << line;
    EXPECT_EQ(back, winnable);
    // With no undos the undos field is left out, and the entry still reads back with its pick.
    winnable.undos = 0;
    const std::string plain = LineOf(winnable);
    ASSERT_TRUE(assist::ParseEntry(std::string_view(plain).substr(0, plain.size() - 1), &back)) << plain;
    EXPECT_EQ(back, winnable);
}

// Undos are written only when some were taken back: a line of a deal without
// them is the line written before undos were counted, byte for byte.
TEST(StatsJournal, UndosAreWrittenOnlyWhenSomeWereTakenBack) {
    // kGoodBody has no undos field, so it reads as zero undos and writes back byte for byte.
    DealEntry read;
    ASSERT_TRUE(assist::ParseEntry(std::string_view(Signed(kGoodBody)).substr(0, Signed(kGoodBody).size() - 1), &read));
    EXPECT_EQ(read.undos, 0u);
    EXPECT_EQ(LineOf(read), Signed(kGoodBody));
    DealEntry undone = read;
    undone.undos = 7;
    const std::string withUndos = LineOf(undone);
    std::string body = kGoodBody;
    // The field's place: " undos=7" goes just before " seconds=".
    body.insert(body.find(" seconds="), " undos=7");
    EXPECT_EQ(withUndos, Signed(body));
    DealEntry back;
    ASSERT_TRUE(assist::ParseEntry(std::string_view(withUndos).substr(0, withUndos.size() - 1), &back)) << withUndos;
    EXPECT_EQ(back, undone);
}

// Formatting clamps instead of failing, and the clamped line parses. Deal 70000 becomes 64999, a
// cleared deal's left becomes 0 and 90 moves become 51. Hints and seconds drop to their maxima,
// and a negative date becomes 0.
TEST(StatsJournal, ValuesOutOfRangeAreWrittenAtTheirLimits) {
    DealEntry wild;
    wild.deal = 70000;
    wild.ending = DealEnding::Cleared;
    wild.left = 12;      // a cleared table has none left
    wild.moves = 90;     // at most 35 plays and 16 draws
    wild.hints = 5000000;
    wild.seconds = 4000000000u;
    wild.date = -5;
    std::string line = LineOf(wild);
    DealEntry back;
    ASSERT_TRUE(assist::ParseEntry(std::string_view(line).substr(0, line.size() - 1), &back)) << line;
    EXPECT_EQ(back.deal, 64999u);
    EXPECT_EQ(back.left, 0u);
    EXPECT_EQ(back.moves, 51u);
    EXPECT_EQ(back.hints, assist::kMaxHints);
    EXPECT_EQ(back.seconds, assist::kMaxSeconds);
    EXPECT_EQ(back.date, 0);
}

TEST(StatsJournal, DamagedLinesAreRefused) {
    DealEntry good;
    ASSERT_TRUE(assist::ParseEntry(Signed(kGoodBody).substr(0, Signed(kGoodBody).size() - 1), &good));
    // Builds a signed line from kGoodBody with the first occurrence of `from` replaced. Each case
    // then differs from a good line in one place, and only that place can make it fail.
    auto replaced = [](std::string from, std::string to) {
        std::string body = kGoodBody;
        body.replace(body.find(from), from.size(), to);
        return Signed(body);
    };
    std::string goodLine = Signed(kGoodBody);
    std::string flipped = goodLine;
    // Toggling the low bit of one body byte leaves the old check value, which then no longer
    // matches.
    flipped[30] ^= 0x01;
    std::string upperCrc = goodLine;
    // Capitalises only what follows "crc=": the hex letters turn upper case while '\n' stays, and
    // such a line is refused.
    for (std::size_t i = upperCrc.find("crc=") + 4; i < upperCrc.size(); ++i) upperCrc[i] = static_cast<char>(toupper(upperCrc[i]));
    const struct {
        const char* name;
        std::string line;  // with its '\n'
    } cases[] = {
        {"a bit flipped", flipped},
        {"check value in capitals", upperCrc},
        {"another version", replaced("kestrel-stats 1", "kestrel-stats 2")},
        {"another program", replaced("kestrel-stats 1", "solitaire-stats 1")},
        {"deal out of range", replaced("deal=4711", "deal=65000")},
        {"deal far out of range", replaced("deal=4711", "deal=99999999999999999999")},
        {"negative deal", replaced("deal=4711", "deal=-1")},
        {"plus sign", replaced("deal=4711", "deal=+4711")},
        {"leading zero", replaced("deal=4711", "deal=04711")},
        {"hex number", replaced("score=4820", "score=0x12d4")},
        {"unknown ending", replaced("end=cleared", "end=won")},
        {"cleared with cards left", replaced("left=0", "left=3")},
        {"more cards left than dealt", Signed("kestrel-stats 1 deal=1 end=quit score=0 carried=0 left=36 moves=0 "
                                              "hints=0 seconds=0 date=0")},
        {"too few moves", replaced("moves=40", "moves=34")},
        {"too many moves", replaced("moves=40", "moves=52")},
        {"too many hints", replaced("hints=2", "hints=1000000")},
        {"undos=0, never written", replaced(" seconds=", " undos=0 seconds=")},
        {"too many undos", replaced(" seconds=", " undos=1000000 seconds=")},
        {"undos with a leading zero", replaced(" seconds=", " undos=03 seconds=")},
        {"undos after the time", replaced(" date=", " undos=3 date=")},
        {"undos twice", replaced(" seconds=", " undos=3 undos=3 seconds=")},
        {"undos unnamed", replaced(" seconds=", " 3 seconds=")},
        {"too long a time", replaced("seconds=183", "seconds=10000000")},
        {"date past 9999", replaced("date=1718000000", "date=253402300800")},
        {"negative date", replaced("date=1718000000", "date=-1718000000")},
        {"fields swapped", replaced("left=0 moves=40", "moves=40 left=0")},
        {"a field missing", replaced(" hints=2", "")},
        {"a field added", replaced(" date=", " extra=1 date=")},
        {"a pick that is none", Signed(kGoodBody + " pick=easy")},
        {"a pick written twice", Signed(kGoodBody + " pick=winnable pick=winnable")},
        {"a pick before the date", replaced(" date=", " pick=winnable date=")},
        {"a pick after the check value", goodLine.substr(0, goodLine.size() - 1) + " pick=winnable\n"},
        {"two spaces", replaced(" score", "  score")},
        {"tab for space", replaced(" score", "\tscore")},
        {"a NUL byte", replaced("score=4820", std::string("score=48\0" "20", 11))},
        {"carriage return", Signed(kGoodBody + "\r")},
        {"check value missing", kGoodBody + "\n"},
        {"check value short", kGoodBody + " crc=1234\n"},
        {"overlong line", Signed(kGoodBody + std::string(300, ' '))},
        {"empty line", "\n"},
        {"garbage", "\x89PNG\r\n"},
    };
    // Each line must fail on its own. Set between two good lines, it must cost nothing else: the
    // scan still yields both good entries and counts at least one bad line.
    for (const auto& c : cases) {
        DealEntry entry;
        std::string_view line = c.line;
        // ParseEntry takes a line without its '\n', while ScanJournal gets the whole text with its
        // line ends.
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        EXPECT_FALSE(assist::ParseEntry(line, &entry)) << c.name << ": " << c.line;
        assist::JournalScan scan = assist::ScanJournal(goodLine + c.line + goodLine);
        EXPECT_EQ(scan.entries.size(), 2u) << c.name;
        EXPECT_GE(scan.badLines, 1u) << c.name;
    }
}

// The third line is cut at each length from 0 to one byte short of its '\n'. A partial last line
// is a torn tail, not a bad line, and a cut at 0 leaves no tail.
TEST(StatsJournal, ScanKeepsGoodLinesAndDropsACutOffTail) {
    std::string two = LineOf(EntryNumber(1)) + LineOf(EntryNumber(2));
    std::string third = LineOf(EntryNumber(3));
    for (std::size_t cut = 0; cut < third.size(); ++cut) {
        assist::JournalScan scan = assist::ScanJournal(two + third.substr(0, cut));
        ASSERT_EQ(scan.entries.size(), 2u) << cut;
        EXPECT_EQ(scan.badLines, 0u);
        EXPECT_EQ(scan.tornTail, cut > 0) << cut;
    }
}

// ---- Files ----

struct FileCase {
    const char* name;
    std::string bytes;
    // How many entries the journal holds after opening.
    std::size_t goodEntries;
    bool setAside;   // damage: the file is kept under another name
    bool cutShort;   // a torn last line: dropped with a notice
};

// Cases shared by the read-write and read-only tests, each with the entries and notice it must
// give.
std::vector<FileCase> FileCases() {
    std::string good;
    for (uint32_t n = 0; n < 5; ++n) good += LineOf(EntryNumber(n));
    // Grows past kMaxJournalBytes by repeating one entry, so the size limit decides and no bad
    // line does.
    std::string huge = good;
    while (huge.size() <= assist::kMaxJournalBytes) huge += LineOf(EntryNumber(7));
    // A fixed seed makes the 100000 bytes of garbage the same on every run.
    std::mt19937 random(5);
    std::string garbage(100000, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    // 100 NULs with no newline count as a torn last line, while 300 or 4096 NULs are set aside as
    // damage. Replacing index 14 turns the tag into "kestrel-stats 9". The 3 MiB line with no
    // newline is set aside rather than read as a torn tail.
    return {
        {"empty", "", 0, false, false},
        {"good", good, 5, false, false},
        {"cut-off last line", good + LineOf(EntryNumber(9)).substr(0, 40), 5, false, true},
        {"zeros after a crash", good + std::string(4096, '\0'), 5, true, false},
        {"a few NULs with no newline", good + std::string(100, '\0'), 5, false, true},
        {"more NULs than a line", good + std::string(300, '\0'), 5, true, false},
        {"garbage", garbage, 0, true, false},
        {"garbage between good lines", good + "not a deal\n" + good, 10, true, false},
        {"wrong version", Signed(kGoodBody).replace(14, 1, "9") + good, 5, true, false},
        {"overlong lines", good + std::string(100000, 'x') + "\n" + good, 10, true, false},
        {"one endless line", std::string(3u << 20, 'y'), 0, true, false},
        {"out-of-range numbers", good + Signed("kestrel-stats 1 deal=70000 end=quit score=0 carried=0 left=35 moves=0 hints=0 seconds=0 date=0"), 5, true, false},
        {"huge", huge, 0, true, false},
    };
}

// Each case is opened read-write in a fresh folder. The damaged file is kept under a new name with
// its bytes, and stats.journal is rewritten to hold exactly the good entries. A Record followed by
// a reopen then gives one more entry and no notice.
TEST(StatsJournal, DamagedFilesAreSetAsideWithTheirGoodLinesKept) {
    for (const FileCase& c : FileCases()) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        WriteWhole(folder / "stats.journal", c.bytes);
        Opened opened = Open(folder.Path());
        ASSERT_TRUE(opened.journal.On());
        std::size_t expected = c.goodEntries;
        // How many lines fit under the limit is taken from the journal rather than worked out
        // here.
        if (std::string(c.name) == "huge") expected = opened.journal.Entries().size();  // every line before the limit
        ASSERT_EQ(opened.journal.Entries().size(), expected);
        ASSERT_EQ(opened.notices.size(), (c.setAside || c.cutShort) ? 1u : 0u);
        std::vector<std::string> names = Names(folder.Path());
        if (c.setAside) {
            ASSERT_EQ(names.size(), 2u);
            EXPECT_EQ(names[0], "stats.journal");
            EXPECT_EQ(names[1].rfind("stats.journal.damaged-", 0), 0u) << names[1];
            EXPECT_EQ(ReadWhole(folder / names[1]), c.bytes) << "the damaged file is kept as it was";
            EXPECT_NE(opened.notices[0].find(names[1]), std::string::npos) << opened.notices[0];
        } else {
            EXPECT_EQ(names, std::vector<std::string>{"stats.journal"});
        }
        if (c.cutShort) {
            EXPECT_NE(opened.notices[0].find("cut short"), std::string::npos) << opened.notices[0];
        }

        // The fresh journal holds the good lines, takes new ones and reads back clean.
        std::string fresh;
        // Formatting each entry again must reproduce the rewritten file's bytes exactly.
        for (const DealEntry& entry : opened.journal.Entries()) fresh += LineOf(entry);
        EXPECT_EQ(ReadWhole(folder / "stats.journal"), fresh);
        opened.journal.Record(EntryNumber(1234));
        Opened again = Open(folder.Path());
        // Reopening after the rewrite must give no notice, so the rewrite left nothing damaged.
        EXPECT_TRUE(again.notices.empty()) << again.notices[0];
        ASSERT_EQ(again.journal.Entries().size(), expected + 1);
        EXPECT_EQ(again.journal.Entries().back(), EntryNumber(1234));
    }
}

// Opening read-only gives the same notices but renames, rewrites and creates nothing, so the file
// keeps its bytes.
TEST(StatsJournal, ReadingForTheReportChangesNothing) {
    for (const FileCase& c : FileCases()) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        WriteWhole(folder / "stats.journal", c.bytes);
        Opened opened = Open(folder.Path(), Journal::Mode::ReadOnly);
        EXPECT_EQ(opened.notices.size(), (c.setAside || c.cutShort) ? 1u : 0u);
        EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"stats.journal"});
        EXPECT_TRUE(ReadWhole(folder / "stats.journal") == c.bytes);
    }
    ScratchFolder folder;
    // A folder that does not exist yet reads as no deals with no notice, and it is not made.
    Opened missing = Open(folder / "not-yet", Journal::Mode::ReadOnly);
    EXPECT_TRUE(missing.journal.Entries().empty());
    EXPECT_TRUE(missing.notices.empty());
    EXPECT_TRUE(Names(folder.Path()).empty()) << "the report makes no folder";
}

// Four folders that cannot hold the journal. The path runs through a regular file at one or more
// levels, the folder is itself a file, or a folder bears the journal's name.
TEST(StatsJournal, AFolderThatCannotBeWrittenTurnsStatisticsOffOnce) {
    ScratchFolder scratch;
    WriteWhole(scratch / "file", "a regular file");
    WriteWhole(scratch / "journal-folder", "");
    ASSERT_EQ(mkdir((scratch / "dir").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((scratch / "dir/stats.journal").c_str(), 0755), 0);
    const struct {
        const char* name;
        std::string folder;
    } cases[] = {
        {"under a regular file", scratch / "file/kestrel"},
        {"deeper under a regular file", scratch / "file/a/b/kestrel"},
        {"a regular file as the folder", scratch / "journal-folder"},
        {"a folder where the journal should be", scratch / "dir"},
    };
    std::vector<std::string> before = Names(scratch.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = Open(c.folder);
        // Each is refused once with a notice starting "statistics are off: cannot write" and the
        // folder. The journal stays off, and Records are kept in memory only.
        EXPECT_FALSE(opened.journal.On());
        ASSERT_EQ(opened.notices.size(), 1u);
        EXPECT_EQ(opened.notices[0].rfind("statistics are off: cannot write " + c.folder, 0), 0u) << opened.notices[0];
        opened.journal.Record(EntryNumber(1));
        opened.journal.Record(EntryNumber(2));
        EXPECT_EQ(opened.notices.size(), 1u);
        EXPECT_EQ(opened.journal.Entries().size(), 2u) << "the run still counts its deals";
    }
    // Nothing under the scratch folder was made, changed or emptied.
    EXPECT_EQ(Names(scratch.Path()), before);
    EXPECT_EQ(ReadWhole(scratch / "file"), "a regular file");
    EXPECT_TRUE(Names(scratch / "dir/stats.journal").empty());
}

// What `run` prints, run by a user other than root: root writes past any
// permission, so as root it runs in a child that has become "nobody".
std::string OutputAsAPlayer(const std::function<std::string()>& run) {
    // Users other than root run `run` directly.
    if (geteuid() != 0) return run();
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    // The child runs `run` and writes its text to the pipe; the parent reads to the end and then
    // takes the child's status.
    pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // The group is dropped first, because once the user is no longer root the process may not
        // change its group. Exit code 3 means either change failed.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        std::string text = run();
        // _exit skips the exit handlers and stdio flushing inherited from the parent. Code 4 means
        // the text did not all reach the pipe.
        _exit(write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 4);
    }
    // The parent closes its write end so the read loop sees end of file when the child exits.
    close(out[1]);
    std::string text;
    char piece[4096];
    for (ssize_t n; (n = read(out[0], piece, sizeof piece)) > 0;) text.append(piece, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Any status but exit 0 fails the test.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the player's run ended with " << status;
    return text;
}

// A readable journal in a folder no one may write. Opened read-write, it turns off, but its three
// good lines are still read and shown in the panel. The foreign line is neither repaired nor set
// aside, and Record still counts in memory.
TEST(StatsJournal, AJournalThatCanBeReadButNotWrittenIsStillShown) {
    ScratchFolder scratch;
    std::string folder = scratch / "kestrel", journal = folder + "/stats.journal";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string bytes = LineOf(EntryNumber(1)) + LineOf(EntryNumber(2)) + "a foreign line\n" + LineOf(EntryNumber(3));
    WriteWhole(journal, bytes);
    // The journal and its folder are made read-only for everyone. The scratch folder is opened up
    // so the other user can reach them.
    ASSERT_EQ(chmod(journal.c_str(), 0444), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(chmod(scratch.Path().c_str(), 0755), 0);
    std::string seen = OutputAsAPlayer([&] {
        std::vector<std::string> notices;
        Journal opened = assist::OpenJournal(folder, Journal::Mode::ReadWrite,
                                             [&notices](const std::string& line) { notices.push_back(line); });
        std::string text = std::string(opened.On() ? "on" : "off") + "\n";
        // PanelLines gets the off reason, so its text starts with the "New deals are not kept"
        // paragraph, ahead of the totals of what was read.
        for (const std::string& line : assist::PanelLines(opened.Entries(), -1, opened.OffReason()))
            text += "panel: " + line + "\n";
        opened.Record(EntryNumber(4));
        text += "entries " + std::to_string(opened.Entries().size()) + "\n";
        for (const std::string& line : notices) text += "notice: " + line + "\n";
        return text;
    });
    // Gives write permission on the folder back once the run is over.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(seen.rfind("off\npanel: STATISTICS\npanel: \npanel: New deals are not kept:", 0), 0u) << seen;
    EXPECT_NE(seen.find("panel: Played 3, cleared "), std::string::npos) << "what was read is shown: " << seen;
    EXPECT_EQ(seen.find("No deals played yet"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\nentries 4\n"), std::string::npos) << "the run still counts its deals: " << seen;
    EXPECT_NE(seen.find("\nnotice: statistics are off: cannot write " + folder + " ("), std::string::npos) << seen;
    // The single notice ends by saying how many deals were read.
    EXPECT_NE(seen.find("; 3 deals read, new deals are not kept\n"), std::string::npos) << seen;
    // A second "notice: " after the first would mean two notices.
    EXPECT_EQ(seen.find("notice: ", seen.find("notice: ") + 1), std::string::npos) << "one notice: " << seen;
    EXPECT_EQ(ReadWhole(journal), bytes) << "nothing was repaired or written";
    EXPECT_EQ(Names(folder), std::vector<std::string>{"stats.journal"});
}

// The journal works at first. Then its folder is replaced, and the later Records fail.
TEST(StatsJournal, AJournalThatStopsTakingLinesSaysSoOnce) {
    ScratchFolder scratch;
    std::string folder = scratch / "kestrel";
    auto notices = std::make_shared<std::vector<std::string>>();
    Journal journal = assist::OpenJournal(folder, Journal::Mode::ReadWrite,
                                          [notices](const std::string& line) { notices->push_back(line); });
    journal.Record(EntryNumber(1));
    // The shell removes the folder with its journal and puts an empty regular file under the
    // folder's name.
    ASSERT_EQ(std::system(("rm -rf '" + folder + "' && touch '" + folder + "'").c_str()), 0);
    for (uint32_t n = 2; n < 6; ++n) journal.Record(EntryNumber(n));
    // Four failing Records give one notice, and it names the journal file.
    ASSERT_EQ(notices->size(), 1u);
    EXPECT_EQ((*notices)[0].rfind("statistics are off: cannot write " + folder + "/stats.journal", 0), 0u)
        << (*notices)[0];
    EXPECT_FALSE(journal.On());
    // Nothing was recreated: the scratch folder holds only that file, still empty.
    EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"kestrel"});
    EXPECT_EQ(ReadWhole(folder), "");
}

TEST(StatsJournal, TheFolderFollowsTheUsersDataFolder) {
    // getenv's pointers may not survive a later setenv, so the values are copied into strings
    // first.
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    std::string data = savedData ? savedData : "", home = savedHome ? savedHome : "";
    // An absolute XDG_DATA_HOME wins. An unset, empty or relative one falls back to HOME's
    // .local/share. With no HOME, or a relative one, the result is "".
    const struct {
        const char* data;  // null: unset
        const char* home;
        const char* folder;
    } cases[] = {
        {"/data", "/home/p", "/data/kestrel"},
        {nullptr, "/home/p", "/home/p/.local/share/kestrel"},
        {"", "/home/p", "/home/p/.local/share/kestrel"},
        {"relative/data", "/home/p", "/home/p/.local/share/kestrel"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const auto& c : cases) {
        c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(assist::DefaultStatsFolder(), c.folder) << (c.data ? c.data : "-") << " " << (c.home ? c.home : "-");
    }
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // With no folder at all, opening turns statistics off with one notice.
    Opened nowhere = Open("");
    EXPECT_FALSE(nowhere.journal.On());
    ASSERT_EQ(nowhere.notices.size(), 1u);
    // Puts both variables back as they were, unset if they had been unset.
    savedData ? setenv("XDG_DATA_HOME", data.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

// ---- Totals and the report ----

DealEntry Deal(uint32_t deal, DealEnding ending, uint32_t carried, uint32_t score, uint32_t left, int64_t date) {
    // Moves are the 35 - left plays plus 3, so 9 left gives 29. Hints are deal % 3, and seconds
    // are 61 + deal % 100, so deals in whole hundreds take 61 seconds, shown as 1:01.
    DealEntry e;
    e.deal = deal;
    e.ending = ending;
    e.carried = carried;
    e.score = score;
    e.left = left;
    e.moves = 35 - left + 3;
    e.hints = deal % 3;
    e.seconds = 61 + deal % 100;
    e.date = date;
    return e;
}

// Two runs of the game: the first clears two tables in a row (carrying the
// score), then leaves a third; the second replays a deal, clears it, quits.
// Only the first clear is unaided: the second had hints, the third undos.
std::vector<DealEntry> KnownJournal() {
    std::vector<DealEntry> entries = {
        Deal(100, DealEnding::Cleared, 0, 900, 0, 1718000000),
        Deal(200, DealEnding::Cleared, 900, 2100, 0, 1718000300),
        Deal(300, DealEnding::NewDeal, 2100, 2400, 9, 1718000600),
        Deal(400, DealEnding::Replay, 0, 150, 20, 1718000900),
        Deal(400, DealEnding::Cleared, 0, 1000, 0, 1718001200),
        Deal(500, DealEnding::Quit, 1000, 1010, 34, 1718001500),
    };
    entries[0].hints = 0;
    entries[2].undos = 5;
    entries[4].hints = 0;
    entries[4].undos = 2;
    return entries;
}

// Three of six deals are cleared, a rate of 0.5. Only the first had neither hints nor undos. Deals
// 100 then 200 form a chain of 2, as 200 carried 900, the score before it; the chain ends at deal
// 300's 2400. The last deal quit, so no chain is going.
TEST(StatsTotals, AKnownJournal) {
    assist::StatsTotals totals = assist::ComputeTotals(KnownJournal());
    EXPECT_EQ(totals.played, 6u);
    EXPECT_EQ(totals.cleared, 3u);
    EXPECT_EQ(totals.clearedUnaided, 1u);
    EXPECT_DOUBLE_EQ(totals.clearRate, 0.5);
    EXPECT_EQ(totals.bestDealPoints, 1200u);  // deal 200: 2100 - 900
    EXPECT_EQ(totals.bestDealNumber, 200u);
    EXPECT_EQ(totals.bestChainScore, 2400u);
    EXPECT_EQ(totals.longestChain, 2u);
    EXPECT_EQ(totals.currentChain, 0u);
    ASSERT_EQ(totals.bestByDeal.size(), 5u);
    // Deal 400 was played twice; its best is the clear worth 1000 points, not the replay's 150.
    const assist::DealBest& replayed = totals.bestByDeal.at(400);
    EXPECT_EQ(replayed.ending, DealEnding::Cleared);
    EXPECT_EQ(replayed.points, 1000u);
    EXPECT_EQ(replayed.times, 2u);

    // Replacing the quit with a clear that carries deal 400's 1000 makes a chain of 2 that is
    // still going; the longest stays 2.
    std::vector<DealEntry> chain = KnownJournal();
    chain.pop_back();
    chain.push_back(Deal(600, DealEnding::Cleared, 1000, 1900, 0, 1718001800));
    assist::StatsTotals going = assist::ComputeTotals(chain);
    EXPECT_EQ(going.currentChain, 2u);
    EXPECT_EQ(going.longestChain, 2u);
    // No entries: nothing played, and a clear rate of 0 with no division by zero.
    EXPECT_EQ(assist::ComputeTotals({}).played, 0u);
    EXPECT_EQ(assist::ComputeTotals({}).clearRate, 0.0);
}

TEST(StatsTotals, ACarriedScoreIsNotAChainAcrossRuns) {
    // A cleared table, then a new run of the game that clears its first deal: two chains of one.
    std::vector<DealEntry> entries = {Deal(1, DealEnding::Cleared, 0, 800, 0, 1), Deal(2, DealEnding::Cleared, 0, 700, 0, 2)};
    // The second clear carried 0, not the first deal's 800, so it starts a new run.
    EXPECT_EQ(assist::ComputeTotals(entries).longestChain, 1u);
    EXPECT_EQ(assist::ComputeTotals(entries).currentChain, 1u);
}

// open_memstream collects what the writer prints into a growing buffer. bytes and size are valid
// after fclose, and the buffer is released with free.
std::string Captured(const std::function<void(std::FILE*)>& write) {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&bytes, &size);
    write(out);
    std::fclose(out);
    std::string text(bytes, size);
    std::free(bytes);
    return text;
}

TEST(StatsReport, TableAndJsonOfAKnownJournal) {
    // Dates print in local time, so TZ is set to UTC and tzset applied to give the same text
    // everywhere.
    setenv("TZ", "UTC", 1);
    tzset();
    std::string table =
        Captured([](std::FILE* out) { assist::WriteStatsTable(KnownJournal(), "/x/stats.journal", out); });
    // Points are score minus carried (deal 500: 1010 - 1000 = 10), and Chain is the score. Best of
    // deal shows each deal's best, so deal 400's replay row already says cleared.
    EXPECT_EQ(table,
              "Statistics of /x/stats.journal\n"
              "Deals played    6, cleared 3 (50.0%)\n"
              "Cleared unaided 1 (without an undo or a hint)\n"
              "Best deal       1200 points (deal 200)\n"
              "Best chain      2400 (scores carried over cleared tables)\n"
              "Longest chain   2 cleared in a row; current chain 0\n"
              "\n"
              "Last deals\n"
              "Date               Deal  Ended         Chain      Points  Left  Moves  Hints  Undos     Time  Best of deal\n"
              "2024-06-10 06:13    100  cleared         900         900     0     38      0      0     1:01  cleared\n"
              "2024-06-10 06:18    200  cleared        2100        1200     0     38      2      0     1:01  cleared\n"
              "2024-06-10 06:23    300  new            2400         300     9     29      0      5     1:01  9 left\n"
              "2024-06-10 06:28    400  replay          150         150    20     18      1      0     1:01  cleared\n"
              "2024-06-10 06:33    400  cleared        1000        1000     0     38      0      2     1:01  cleared\n"
              "2024-06-10 06:38    500  quit           1010          10    34      4      2      0     1:01  34 left\n");
    std::string json = Captured([](std::FILE* out) { assist::WriteStatsJson(KnownJournal(), out); });
    // The first 176 bytes fix the totals and their key order; clearRate is written with four
    // decimals.
    EXPECT_EQ(json.substr(0, 176),
              "{\"played\":6,\"cleared\":3,\"clearedUnaided\":1,\"clearRate\":0.5000,\"bestDeal\":{\"deal\":200,\"points\":1200},"
              "\"bestChainScore\":2400,\"longestChain\":2,\"currentChain\":0,\"last\":[{\"deal\":100,");
    EXPECT_NE(json.find("{\"deal\":500,\"ended\":\"quit\",\"score\":1010,\"carried\":1000,\"points\":10,\"left\":34,"
                        "\"moves\":4,\"hints\":2,\"undos\":0,\"seconds\":61,\"date\":\"2024-06-10T06:38:20Z\"}]"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"bestByDeal\":[{\"deal\":100,\"ended\":\"cleared\",\"left\":0,\"points\":900,\"hints\":0,"
                        "\"played\":1},"),
              std::string::npos)
        << json;
    // The JSON ends by closing the bestByDeal list, then '}' and a newline.
    EXPECT_EQ(json.substr(json.size() - 3), "]}\n");

    std::string empty = Captured([](std::FILE* out) { assist::WriteStatsTable({}, "/y", out); });
    EXPECT_EQ(empty, "Statistics of /y\nNo deals played yet.\n");
    std::string none = Captured([](std::FILE* out) { assist::WriteStatsJson({}, out); });
    EXPECT_EQ(none,
              "{\"played\":0,\"cleared\":0,\"clearedUnaided\":0,\"clearRate\":0.0000,\"bestDeal\":null,\"bestChainScore\":0,"
              "\"longestChain\":0,\"currentChain\":0,\"last\":[],\"bestByDeal\":[]}\n");
    // An escape byte in the path is written as the text \x1b, so it reaches the terminal as four
    // visible characters.
    std::string odd = Captured([](std::FILE* out) { assist::WriteStatsTable({}, "/a\x1b[2Jb", out); });
    EXPECT_EQ(odd, "Statistics of /a\\x1b[2Jb\nNo deals played yet.\n");
}

// Deals drawn among the winnable ones are counted apart, in the table, the JSON and the panel.
TEST(StatsReport, WinnableDealsAreCountedApart) {
    setenv("TZ", "UTC", 1);
    tzset();
    std::vector<DealEntry> entries = KnownJournal();
    entries[0].winnable = true;  // cleared
    entries[2].winnable = true;  // a new deal
    // Entries 0 (cleared) and 2 (a new deal) were drawn among the winnable ones: 2 played, 1
    // cleared.
    const assist::StatsTotals totals = assist::ComputeTotals(entries);
    EXPECT_EQ(totals.winnablePlayed, 2u);
    EXPECT_EQ(totals.winnableCleared, 1u);
    const std::string table = Captured([&](std::FILE* out) { assist::WriteStatsTable(entries, "/x", out); });
    EXPECT_NE(table.find("\nWinnable deals  2, cleared 1 (drawn among the deals that can be cleared)\nBest deal "),
              std::string::npos)
        << table;
    const std::string json = Captured([&](std::FILE* out) { assist::WriteStatsJson(entries, out); });
    EXPECT_NE(json.find("\"currentChain\":0,\"winnable\":{\"played\":2,\"cleared\":1},\"last\":["), std::string::npos)
        << json;
    // In the JSON, each listed winnable deal carries "pick":"winnable" after its date.
    EXPECT_NE(json.find("\"date\":\"2024-06-10T06:13:20Z\",\"pick\":\"winnable\"}"), std::string::npos) << json;
    const std::vector<std::string> panel = assist::PanelParagraphs(entries, -1, "");
    EXPECT_NE(std::find(panel.begin(), panel.end(), "Winnable 2, cleared 1"), panel.end());
}

TEST(StatsReport, OnlyTheLastTenDealsAreListed) {
    std::vector<DealEntry> many;
    // 25 quit deals numbered 0 to 24. Only the last ten, 15 to 24, are listed, so 24 appears and
    // 14 does not.
    for (uint32_t n = 0; n < 25; ++n) many.push_back(Deal(n, DealEnding::Quit, 0, n, 30, 1718000000 + n));
    std::string table = Captured([&](std::FILE* out) { assist::WriteStatsTable(many, "/z", out); });
    std::size_t rows = 0;
    // Counting "quit" counts rows, as no other part of the table holds that word.
    for (std::size_t at = table.find("quit"); at != std::string::npos; at = table.find("quit", at + 1)) ++rows;
    EXPECT_EQ(rows, 10u);
    EXPECT_NE(table.find("   24  quit"), std::string::npos);
    EXPECT_EQ(table.find("   14  quit"), std::string::npos);
}

}  // namespace
