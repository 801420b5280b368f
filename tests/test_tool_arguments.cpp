// Every tool's command line and inputs, right and wrong: a mistake gives one
// line on standard error, every byte of it printable, a non-zero exit and no
// output; --help gives usage and 0; inputs are read with a bound; folders,
// devices and unwritable places are refused before any work.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// One tool run's result: the decoded exit status and everything the tool wrote to standard output
// and standard error; code stays -1 when the shell did not end by a normal exit.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Reads the whole file as raw bytes, so CR and NUL come through unchanged; a file that cannot be
// opened gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Wraps a word in single quotes for /bin/sh, so spaces, escape bytes and $ reach the tool
// literally; each quote inside becomes '\'' (close, escaped quote, reopen), so it's becomes
// 'it'\''s'.
std::string ShellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Places the cases refer to, made once: "@" in a case's words stands for
// this folder.
class ToolArguments : public ::testing::Test {
protected:
    // Runs once before any test of the suite, making the files the cases name under "@"; every
    // test shares them, so a test that writes must use its own name under out.
    static void SetUpTestSuite() {
        // A fresh temporary folder per run; folder_ stays null until this point, so Expand and Run
        // must not be called before the suite starts.
        folder_ = new std::string(testing_support::TempFolder("tool-arguments"));
        const std::string f = *folder_;
        std::ofstream(f + "/file") << "not a folder\n";
        std::ofstream(f + "/good.txt") << "down 120 160\nstep\nup 120 160\nstep\nclose\n";
        std::ofstream(f + "/escape.txt") << "step\n\x1b[2Jboom 1\n";
        // The length 8 is given so that the NUL after "step" is written; built from the literal
        // alone, the string would end at that NUL.
        std::ofstream(f + "/zero.txt") << std::string("step\0 3\n", 8);
        std::ofstream(f + "/step0.txt") << "step 0\n";
        std::ofstream(f + "/down-1.txt") << "down -1 5\n";
        std::ofstream(f + "/wait-huge.txt") << "wait 4294967296\n";
        std::ofstream(f + "/key-q.txt") << "key Q down\n";
        std::ofstream(f + "/close-now.txt") << "close now\n";
        std::ofstream(f + "/step-2-words.txt") << "step 1 2\n";
        std::ofstream(f + "/down-big.txt") << "down 99999999999999999999 5\n";
        // Closed at once so that the file exists with size 0 before it is grown.
        std::ofstream(f + "/big.txt").close();
        // 16 << 20 is 16777216, so the file is 16777217 bytes, one more than the bound the
        // mistakes expect to be named.
        fs::resize_file(f + "/big.txt", (16u << 20) + 1);  // sparse: costs no disk
        // A named pipe: opening it to read would wait for a writer, so a tool must refuse it from
        // its type; the 60-second timeout keeps a tool that waits from hanging the test.
        mkfifo((f + "/fifo").c_str(), 0600);
        fs::create_directory(f + "/out");
    }
    // Removes everything made under the folder, including every run's .out and .err files, then
    // frees the path.
    static void TearDownTestSuite() {
        fs::remove_all(*folder_);
        delete folder_;
    }

    // Replaces each "@" with the folder path, so "@/good.txt" becomes that folder plus
    // "/good.txt"; used on words, on standard input and on the expected text of each message.
    static std::string Expand(const std::string& word) {
        std::string text;
        for (char c : word) text += c == '@' ? *folder_ : std::string(1, c);
        return text;
    }

    // Runs tool with words (and standard input from a file when given),
    // bounded in time so that a tool reading without end fails the test.
    // limits, when given, are shell commands run first (ulimit, trap).
    static Outcome Run(const std::string& tool, const std::vector<std::string>& words, const std::string& input = "",
                       const std::string& limits = "") {
        // Counts runs across all tests, so each run gets its own .out and .err files and never
        // reads an earlier run's output.
        static int runs = 0;
        const std::string base = *folder_ + "/run" + std::to_string(++runs);
        // The folder holding the tool programs comes from KESTREL_BIN when set.
        const char* bin = std::getenv("KESTREL_BIN");
        // The command changes into the shared folder first; limits go before timeout in the same
        // shell, so ulimit and trap settings are inherited by the tool; timeout ends a run after
        // 60 seconds with exit code 124, which fails the code checks.
        std::string command = "cd " + ShellQuoted(*folder_) + " && " + limits + " timeout 60 " +
                              ShellQuoted(std::string(bin != nullptr ? bin : "build/bin") + "/" + tool);
        // Every word is expanded and then quoted, so an empty word still reaches the tool as one
        // empty argument.
        for (const std::string& word : words) command += " " + ShellQuoted(Expand(word));
        // Without an input file, standard input is /dev/null, so a tool that reads it sees its end
        // at once.
        command += " <" + (input.empty() ? std::string("/dev/null") : ShellQuoted(Expand(input)));
        command += " >" + base + ".out 2>" + base + ".err";
        // std::system returns a wait status; WIFEXITED tells a normal exit from one by signal, and
        // only then is WEXITSTATUS the tool's code.
        const int status = std::system(command.c_str());
        Outcome outcome;
        outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = Slurp(base + ".out");
        outcome.err = Slurp(base + ".err");
        return outcome;
    }

    // The shared folder path, set by SetUpTestSuite and freed by TearDownTestSuite.
    static std::string* folder_;
};

std::string* ToolArguments::folder_ = nullptr;

// One wrong use of a tool: its words, a part its one line of error must contain (after "@" is
// expanded), and an optional file for standard input.
struct Mistake {
    const char* tool;
    std::vector<std::string> words;
    const char* says;  // part of the one line
    // Empty means standard input is /dev/null.
    const char* input = "";
};

// True only when every byte lies in 0x20..0x7E; bytes of 0x80 and above fail whether char is
// signed (below 0x20) or unsigned (above 0x7E), so tabs, escapes and UTF-8 all count as
// unprintable.
bool Printable(const std::string& line) {
    for (char c : line)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Every tool gets the same checks for every case, and afterwards no output file may exist, proving
// the mistakes were caught before any work.
TEST_F(ToolArguments, EachMistakeGivesOneEscapedLineAndANonZeroExitBeforeAnyWork) {
    // One character over the 30 that fit in a line of the text scene.
    const std::string longLine(31, 'x');
    std::vector<std::string> tooManyLines = {"text", "@/out/lines.png"};
    // With "text" and the output path first, the 27 "line" words are 27 lines, one over the 26
    // that fit.
    for (int i = 0; i < 27; ++i) tooManyLines.push_back("line");
    // Cases where the next word is an option ("--script --state") or empty must read as a missing
    // value; numbers past 32 bits or past any integer must give the same message as other bad
    // numbers; a 5000-digit seed must be shown cut with "..." so the message stays one line.
    const std::vector<Mistake> mistakes = {
        // kestrel-sim
        {"kestrel-sim", {"--bogus"}, "unknown argument '--bogus'"},
        {"kestrel-sim", {"script.txt"}, "unknown argument 'script.txt'"},
        {"kestrel-sim", {"--bogus\x1b[2J\x07"}, "unknown argument '--bogus\\x1b[2J\\x07'"},
        {"kestrel-sim", {"--script"}, "--script needs a value"},
        {"kestrel-sim", {"--script", ""}, "--script needs a value"},
        {"kestrel-sim", {"--script", "--state"}, "--script needs a value"},
        {"kestrel-sim", {"--script", "@/good.txt", "--script", "@/good.txt"}, "--script is given twice"},
        {"kestrel-sim", {"--script", "@"}, "is a folder, not a file"},
        {"kestrel-sim", {"--script", "/dev/urandom"}, "'/dev/urandom' is a device or pipe, not a file"},
        {"kestrel-sim", {"--script", "@/fifo"}, "is a device or pipe, not a file"},
        {"kestrel-sim", {"--script", "@/missing.txt"}, "No such file or directory"},
        {"kestrel-sim", {"--script", "@/file/x"}, "Not a directory"},
        {"kestrel-sim", {"--script", "@/big.txt"}, "is larger than 16777216 bytes"},
        {"kestrel-sim", {}, "standard input is larger than 16777216 bytes", "/dev/zero"},
        {"kestrel-sim", {"--script", "@/escape.txt"}, "line 2: unknown command '\\x1b[2Jboom'"},
        {"kestrel-sim", {"--script", "@/zero.txt"}, "line 1: unknown command 'step\\x00'"},
        {"kestrel-sim", {"--script", "@/step0.txt"}, "line 1: expected 'step' or 'step N'"},
        {"kestrel-sim", {"--script", "@/step-2-words.txt"}, "line 1: expected 'step' or 'step N'"},
        {"kestrel-sim", {"--script", "@/down-1.txt"}, "line 1: expected 'down X Y'"},
        {"kestrel-sim", {"--script", "@/down-big.txt"}, "line 1: expected 'down X Y'"},
        {"kestrel-sim", {"--script", "@/wait-huge.txt"}, "line 1: expected 'wait MS'"},
        {"kestrel-sim", {"--script", "@/key-q.txt"}, "line 1: expected 'key NAME down|up'"},
        {"kestrel-sim", {"--script", "@/close-now.txt"}, "line 1: expected 'close' alone"},
        {"kestrel-sim", {"--tick0"}, "--tick0 needs a value"},
        {"kestrel-sim", {"--tick0", "-1"}, "--tick0 '-1' is not milliseconds"},
        {"kestrel-sim", {"--tick0", "4294967296"}, "--tick0 '4294967296' is not milliseconds"},
        {"kestrel-sim", {"--tick0", "99999999999999999999999"}, "is not milliseconds"},
        {"kestrel-sim", {"--tick0", "12ms"}, "--tick0 '12ms' is not milliseconds"},
        {"kestrel-sim", {"--tick0", " 5"}, "--tick0 ' 5' is not milliseconds"},
        {"kestrel-sim", {"--tick0", "1", "--tick0", "2"}, "--tick0 is given twice"},
        {"kestrel-sim", {"--state", "--state"}, "--state is given twice"},
        {"kestrel-sim", {"--root", "@/file"}, "--root '@/file' is not a folder"},
        {"kestrel-sim", {"--root", "@/nowhere"}, "No such file or directory"},
        {"kestrel-sim", {"--state", "--script", "@/good.txt", "--frames", "@/file"}, "/file' is not a folder"},
        {"kestrel-sim", {"--state", "--script", "@/good.txt", "--frames", "@/file/frames"}, "cannot make folder"},
        {"kestrel-sim", {"--state", "--script", "@/good.txt", "--frames", "/proc/kestrel-frames"}, "cannot make folder"},
        {"kestrel-sim", {"--state", "--script", "@/good.txt", "--frames", "/proc"}, "cannot write in folder '/proc'"},
        // kestrel-shot
        {"kestrel-shot", {}, "no SCENE given"},
        {"kestrel-shot", {"deal"}, "no OUT.png given"},
        {"kestrel-shot", {"nope", "@/out/a.png"}, "unknown scene 'nope'"},
        {"kestrel-shot", {"de\x1b[1mal", "@/out/a.png"}, "unknown scene 'de\\x1b[1mal'"},
        {"kestrel-shot", {"--bogus"}, "unknown option '--bogus'"},
        {"kestrel-shot", {"--list", "deal"}, "--list takes nothing else"},
        {"kestrel-shot", {"deal", "@/out"}, "is a folder, not a file"},
        {"kestrel-shot", {"deal", "/dev/null"}, "'/dev/null' is a device or pipe, not a file"},
        {"kestrel-shot", {"deal", "@/file/a.png"}, "cannot write"},
        {"kestrel-shot", {"deal", "/proc/a.png"}, "cannot write '/proc/a.png'"},
        {"kestrel-shot", {"deal", "@/nowhere/a.png"}, "cannot write"},
        {"kestrel-shot", {"deal", "@/out/a.png", "65000"}, "deal: SEED '65000' is not a whole number from 0 to 64999"},
        {"kestrel-shot", {"deal", "@/out/a.png", "-1"}, "deal: SEED '-1' is not a whole number"},
        {"kestrel-shot", {"midgame", "@/out/a.png", "seven"}, "midgame: SEED 'seven' is not a whole number"},
        {"kestrel-shot", {"menu", "@/out/a.png", "1", "2"}, "menu: takes at most one SEED"},
        {"kestrel-shot", {"title", "@/out/a.png", "1"}, "title: takes no ARGS, and '1' was given"},
        {"kestrel-shot", {"font", "@/out/a.png", "x"}, "font: takes no ARGS"},
        {"kestrel-shot", {"text", "@/out/a.png"}, "text: give at least one LINE of text"},
        {"kestrel-shot", {"text", "@/out/a.png", longLine}, "text: line 1 has 31 characters; 30 fit"},
        {"kestrel-shot", tooManyLines, "text: 27 lines given; 26 fit"},
        {"kestrel-shot", {"deal", "@/out/a.png", "--scale"}, "--scale needs a value"},
        {"kestrel-shot", {"deal", "@/out/a.png", "--scale", "0"}, "--scale '0' is not a whole number from 1 to 16"},
        {"kestrel-shot", {"deal", "@/out/a.png", "--scale", "17"}, "--scale '17' is not a whole number from 1 to 16"},
        {"kestrel-shot", {"deal", "@/out/a.png", "--scale", "-2"}, "--scale '-2' is not a whole number"},
        {"kestrel-shot", {"deal", "@/out/a.png", "--scale", "99999999999999999999"}, "is not a whole number"},
        {"kestrel-shot", {"deal", "@/out/a.png", "--scale", "2x"}, "--scale '2x' is not a whole number"},
        {"kestrel-shot", {"deal", "@/out/a.png", "--scale", "2", "--scale", "3"}, "--scale is given twice"},
        // kestrel-solve
        {"kestrel-solve", {}, "nothing to solve"},
        {"kestrel-solve", {"abc"}, "seed 'abc' is not a seed"},
        {"kestrel-solve", {"-5"}, "seed '-5' is not a seed"},
        {"kestrel-solve", {"65000"}, "seed '65000' is not a seed"},
        {"kestrel-solve", {"99999999999999999999999"}, "is not a seed"},
        {"kestrel-solve", {"1\x1b[2J"}, "seed '1\\x1b[2J' is not a seed"},
        {"kestrel-solve", {std::string(5000, '7')}, "777...' is not a seed"},  // cut, still one line
        {"kestrel-solve", {"--frobnicate", "3"}, "unknown option '--frobnicate'"},
        {"kestrel-solve", {"--deal"}, "--deal needs a deal"},
        {"kestrel-solve", {"--deal", "2D6C||||||;4;"}, "--deal: column 1: '2D6C' is not a card"},
        {"kestrel-solve", {"--deal", "2D 6C||||||;4;9S3S"}, "--deal: stock: '9S3S' is not a card"},
        {"kestrel-solve", {"--deal", "||||||;4\x1b[2J;"}, "--deal: waste: '4\\x1b[2J' is not a card"},
        {"kestrel-solve", {"--deal", "AZ||||||;4;"}, "--deal: column 1: 'AZ' is not a card"},
        {"kestrel-solve", {"--range", "10"}, "--range needs two seeds"},
        {"kestrel-solve", {"--range", "9", "3"}, "the start is after the end"},
        {"kestrel-solve", {"--range", "0", "x9"}, "--range end 'x9' is not a seed"},
        {"kestrel-solve", {"--range", "0", "9", "12"}, "--range takes no other seeds"},
        {"kestrel-solve", {"--range", "0", "9", "--range", "1", "2"}, "--range is given twice"},
        {"kestrel-solve", {"--range", "0", "9", "--best"}, "drop --best and --moves"},
        {"kestrel-solve", {"--best", "--best", "1"}, "--best is given twice"},
        {"kestrel-solve", {"--moves", "--moves", "1"}, "--moves is given twice"},
        {"kestrel-solve", {"--json", "--json", "1"}, "--json is given twice"},
        // kestrel-soak
        {"kestrel-soak", {}, "--games N is needed"},
        {"kestrel-soak", {"--bogus\x1b[2J"}, "unknown argument '--bogus\\x1b[2J'"},
        {"kestrel-soak", {"--games"}, "--games needs a value"},
        {"kestrel-soak", {"--games", "0"}, "--games '0' is not a whole number from 1"},
        {"kestrel-soak", {"--games", "-3"}, "--games '-3' is not a whole number"},
        {"kestrel-soak", {"--games", "99999999999999999999999"}, "is not a whole number"},
        {"kestrel-soak", {"--games", "2", "--seed", "x"}, "--seed 'x' is not a whole number from 0"},
        {"kestrel-soak", {"--games", "2", "--root"}, "--root needs a folder"},
        // kestrel-artgen
        {"kestrel-artgen", {}, "no OUTDIR given"},
        {"kestrel-artgen", {"--bogus"}, "unknown option '--bogus'"},
        {"kestrel-artgen", {"@/out/a", "@/out/b"}, "one OUTDIR only"},
        {"kestrel-artgen", {""}, "OUTDIR is empty"},
        {"kestrel-artgen", {"@/out/a", "--preview"}, "--preview needs a folder"},
        {"kestrel-artgen", {"@/out/a", "--preview", "@/out/p", "--preview", "@/out/q"}, "--preview is given twice"},
        {"kestrel-artgen", {"@/file"}, "cannot make folder"},
        {"kestrel-artgen", {"/proc/kestrel-art"}, "cannot make folder '/proc/kestrel-art/kestrel/images'"},
        {"kestrel-artgen", {"@/out/art", "--preview", "@/file"}, "/file' is not a folder"},
        {"kestrel-artgen", {"@/out/art", "--preview", "/proc"}, "cannot write in folder '/proc'"},
    };
    // Words are shown in brackets in failure messages, so an empty word shows as [].
    for (const Mistake& m : mistakes) {
        std::string described = m.tool;
        for (const std::string& word : m.words) described += " [" + word + "]";
        const Outcome outcome = Run(m.tool, m.words, m.input);
        // Every mistake must exit with 2, apart from 0 for help and 3 for a failed frame in the
        // later tests.
        EXPECT_EQ(outcome.code, 2) << described;
        EXPECT_EQ(outcome.out, "") << described;
        // ASSERT stops here: the lines below take the last byte and a substring of the error,
        // which an empty error would not have.
        ASSERT_FALSE(outcome.err.empty()) << described;
        // Everything but the final byte, which the next check requires to be the newline ending
        // the one line.
        const std::string line = outcome.err.substr(0, outcome.err.size() - 1);
        EXPECT_EQ(outcome.err.back(), '\n') << described;
        // No newline before the final one, so the error is exactly one line.
        EXPECT_EQ(line.find('\n'), std::string::npos) << described << ": " << outcome.err;
        // Escaping must have turned each control or high byte from the words or files into
        // printable text, e.g. ESC into \x1b.
        EXPECT_TRUE(Printable(line)) << described << ": " << outcome.err;
        // rfind(prefix, 0) == 0 is a prefix test: the line must begin with the tool's name and ":
        // ".
        EXPECT_EQ(line.rfind(std::string(m.tool) + ": ", 0), 0u) << described << ": " << line;
        // The expected part is expanded too, so "--root '@/file' is not a folder" matches the real
        // path.
        EXPECT_NE(line.find(Expand(m.says)), std::string::npos) << described << " said: " << line;
    }
    // Nothing was written by any of them.
    EXPECT_FALSE(fs::exists(*folder_ + "/out/a.png"));
    // The default art output is checked, since the artgen cases would make it if they did any
    // work.
    EXPECT_FALSE(fs::exists(*folder_ + "/out/art/kestrel/images/1.bmp"));
}

// Usage must start standard output, begin with "usage: " and the tool's own name, and leave
// standard error empty.
TEST_F(ToolArguments, HelpPrintsUsageAndExitsWithZero) {
    for (const char* tool : {"kestrel-sim", "kestrel-shot", "kestrel-solve", "kestrel-artgen", "kestrel-soak"}) {
        const Outcome outcome = Run(tool, {"--help"});
        EXPECT_EQ(outcome.code, 0) << tool;
        EXPECT_EQ(outcome.out.rfind(std::string("usage: ") + tool, 0), 0u) << tool << ": " << outcome.out;
        EXPECT_EQ(outcome.err, "") << tool;
    }
    // --list alone is accepted and exits 0; its output must name the midgame scene.
    const Outcome list = Run("kestrel-shot", {"--list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.out.find("midgame"), std::string::npos);
}

// A file size limit makes the first frame fail to be written (also for root).
TEST_F(ToolArguments, AFrameThatCannotBeWrittenEndsTheRunWithOneLineAndCode3) {
    // trap '' XFSZ makes the shell and the tool ignore SIGXFSZ, so a write past ulimit -f 1 (one
    // block) fails with an error instead of killing the tool; the limit holds for root as well.
    const Outcome outcome = Run("kestrel-sim", {"--script", "@/good.txt", "--frames", "@/out/limited"}, "",
                                "trap '' XFSZ; ulimit -f 1;");
    EXPECT_EQ(outcome.code, 3);
    // The whole error is fixed: the path of the first frame, step-00001.png, under the new folder,
    // then the system's reason.
    EXPECT_EQ(outcome.err, "kestrel-sim: cannot write frame '" + *folder_ + "/out/limited/step-00001.png': File too large\n");
}

// A picture of the game that cannot be opened is named in one line, with its
// real path and why, whether the game then ends with its code 1 (the cards,
// read as streams) or plays on without it (the star, read by the file calls).
TEST_F(ToolArguments, APictureThatCannotBeOpenedIsNamedInOneLine) {
    // Each case removes one picture from a copy of the art, or puts a folder of the same name in
    // its place, and gives the exit code and reason the single error line must show.
    const struct {
        const char* picture;
        bool folderInstead;
        int code;
        const char* why;
    } cases[] = {
        {"7.bmp", false, 1, "No such file or directory"},
        {"add.bmp", false, 1, "No such file or directory"},
        {"7.bmp", true, 1, "not a regular file"},
        {"star.bmp", false, 0, "No such file or directory"},
        {"title.bmp", true, 0, "not a regular file"},
    };
    for (const auto& c : cases) {
        // Each case gets its own root, named by picture and by whether a folder replaces it, so
        // cases share no copy of the art.
        const std::string root = *folder_ + "/root-" + c.picture + (c.folderInstead ? "-folder" : "");
        fs::create_directories(root);
        // A full copy of the art, so only the one picture differs from a working root.
        fs::copy(testing_support::ArtRoot() + "/kestrel", root + "/kestrel", fs::copy_options::recursive);
        const std::string picture = root + "/kestrel/images/" + c.picture;
        // fs::remove returns false when nothing was there, which here means the art root holds no
        // such picture, so the case could not test anything.
        ASSERT_TRUE(fs::remove(picture)) << "no art in " << testing_support::ArtRoot();
        if (c.folderInstead) fs::create_directory(picture);
        // Standard input is the good script, so the game steps, draws and closes unless the
        // missing picture ends it first.
        const Outcome outcome = Run("kestrel-sim", {"--root", root}, "@/good.txt");
        EXPECT_EQ(outcome.code, c.code) << c.picture << ": " << outcome.err;
        // The error must name the canonical path, with any link in the folder resolved, so the
        // expected root is made canonical the same way.
        EXPECT_EQ(outcome.err, "kestrel-sim: cannot open " + fs::canonical(root).string() + "/kestrel/images/" + c.picture + ": " + c.why + "\n");
        EXPECT_EQ(outcome.out, "") << c.picture;
    }
}

// Values at the edges of their ranges must be accepted: --tick0 4294967295 (one below the rejected
// 4294967296), seed 64999 and --scale 16; --frames names folders that do not exist yet and must be
// made.
TEST_F(ToolArguments, WellFormedRunsStillWork) {
    Outcome sim = Run("kestrel-sim", {"--state", "--tick0", "4294967295", "--frames", "@/out/frames/deep"}, "@/good.txt");
    EXPECT_EQ(sim.code, 0) << sim.err;
    EXPECT_EQ(sim.err, "");
    EXPECT_TRUE(fs::exists(*folder_ + "/out/frames/deep/final.png"));
    // With --state and this script, standard output must hold exactly two lines.
    EXPECT_EQ(std::count(sim.out.begin(), sim.out.end(), '\n'), 2);

    // "--" ends the options, so "--not-an-option" is taken as a line of text and not as an unknown
    // option.
    const Outcome shot = Run("kestrel-shot", {"--scale", "2", "text", "@/out/text.png", "--", "--not-an-option"});
    EXPECT_EQ(shot.code, 0) << shot.err;
    const std::string png = Slurp(*folder_ + "/out/text.png");
    ASSERT_GT(png.size(), 24u);
    // A PNG's 8-byte signature and the 8-byte chunk head come first, so IHDR's big-endian width
    // fills bytes 16..19 and height 20..23; only the low bytes are checked: 480 % 256 is 224, 640
    // % 256 is 128, i.e. 240 by 320 at scale 2.
    EXPECT_EQ(static_cast<unsigned char>(png[19]), 480 % 256);  // width 480, big-endian at 16
    EXPECT_EQ(static_cast<unsigned char>(png[23]), 640 % 256);  // height 640 at 20

    const Outcome seeded = Run("kestrel-shot", {"deal", "@/out/deal.png", "64999", "--scale", "16"});
    EXPECT_EQ(seeded.code, 0) << seeded.err;

    // A deal given in full and two seeds are solved in one run: the deal's report comes first as
    // "deal 1", then one line per seed.
    const Outcome solve = Run("kestrel-solve", {"--deal", "2H 6S 5C||||||;4;9D 3D KH", "0", "64999"});
    EXPECT_EQ(solve.code, 0) << solve.err;
    EXPECT_EQ(solve.out.rfind("deal 1: clearable", 0), 0u) << solve.out;
    EXPECT_NE(solve.out.find("\nseed 0: "), std::string::npos) << solve.out;
    EXPECT_NE(solve.out.find("\nseed 64999: "), std::string::npos) << solve.out;
}

}  // namespace
