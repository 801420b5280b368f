// Every asset fault, end to end through kestrel-sim: each picture file
// missing in turn, damaged files of every kind for both loaders, the sound
// file missing. What is checked: the exit code, the files the program opened
// before it ended (watched from outside with inotify, in order), the steps it
// went on to play, and that no sanitizer spoke (the sanitizer build runs
// kestrel-sim with ASan and UBSan, so a read past a buffer fails here).
#include <fcntl.h>
#include <grp.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ArtFile;
using testing_support::CatalogueFiles;

// Title, deal, a draw, a column tap, the menu and a new deal, the menu again
// and resume, then the quit corner: every picture is drawn and then released.
const char* const SCRIPT =
    "down 120 160\nstep\nup 120 160\nstep\n"
    "key A down\nstep\nkey A up\nstep\n"
    "down 40 100\nstep\nup 40 100\nstep\n"
    "down 10 10\nstep\nup 10 10\nstep\n"
    "down 10 30\nstep\nup 10 30\nstep\nstep\n"
    "down 10 10\nstep\nup 10 10\nstep\n"
    "down 10 75\nstep\nup 10 75\nstep\n"
    "down 200 5\nstep\n";
constexpr std::size_t SCRIPT_STEPS = 16;

enum class Fault { None, Missing, Truncated, ZeroLength, HeaderOnly, Garbage, Huge, Past4GiB, Directory, Unreadable, Pipe };

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::None: return "none";
        case Fault::Missing: return "missing";
        case Fault::Truncated: return "truncated";
        case Fault::ZeroLength: return "zero_length";
        case Fault::HeaderOnly: return "header_only";
        case Fault::Garbage: return "garbage";
        case Fault::Huge: return "huge";
        case Fault::Past4GiB: return "past_4_gib";
        case Fault::Directory: return "directory";
        case Fault::Unreadable: return "unreadable";
        case Fault::Pipe: return "pipe";
    }
    return "?";
}

bool RunningAsRoot() { return ::geteuid() == 0; }

// The files opened in one folder, in order, as the kernel reports them.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // Closes are watched too: the kernel merges two opens in a row of one file.
        if (fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool Watching() const { return fd_ >= 0; }

    // Files opened since the watch began; folders opened are not files.
    std::vector<std::string> Opened() const {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) break;
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->mask & IN_Q_OVERFLOW) names.push_back("<events lost>");
                if ((event->mask & IN_OPEN) && !(event->mask & IN_ISDIR) && event->len > 0) names.push_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int fd_ = -1;
};

struct SimRun {
    int exitCode = -1;
    std::vector<std::string> steps;  // one JSON line per step
    std::string errors;
    std::vector<std::string> imageOpens;
    std::vector<std::string> soundOpens;
};

std::string Bin(const std::string& name) {
    const char* bin = std::getenv("KESTREL_BIN");
    return (bin != nullptr ? std::string(bin) : std::string("build/bin")) + "/" + name;
}

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Field(const std::string& json, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    const std::size_t start = json.find(tag);
    if (start == std::string::npos) return "";
    const std::size_t end = json.find_first_of(",}", start);
    std::string value = json.substr(start + tag.size(), end - start - tag.size());
    if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

// A device root holding the build's art, in a folder of the test's own.
class AssetFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) c = c == '/' ? '-' : c;
        folder_ = testing_support::TempFolder(name);
        root_ = folder_ + "/root";
        fs::create_directories(root_);
        fs::copy(testing_support::ArtRoot() + "/kestrel", root_ + "/kestrel", fs::copy_options::recursive);
        ASSERT_TRUE(fs::exists(Image("52.bmp"))) << "no art in " << testing_support::ArtRoot();
        ASSERT_TRUE(fs::exists(root_ + "/kestrel/snd/get.wav"));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string Image(const std::string& name) const { return root_ + "/kestrel/images/" + name; }

    void Damage(const ArtFile& art, Fault fault) {
        const std::string path = Image(art.name);
        std::vector<uint8_t> bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ASSERT_EQ(bytes.size(), 54u + 3u * static_cast<std::size_t>(art.width * art.height)) << art.name;
        switch (fault) {
            case Fault::None: return;
            case Fault::Missing: fs::remove(path); return;
            case Fault::Truncated:  // half the pixels and a piece of one more
                bytes.resize(54 + 3 * static_cast<std::size_t>(art.width * art.height / 2) + 2);
                break;
            case Fault::ZeroLength: bytes.clear(); break;
            case Fault::HeaderOnly: bytes.resize(54); break;
            case Fault::Garbage: {
                std::mt19937 random(static_cast<unsigned>(bytes.size()));
                bytes.resize(bytes.size() / 3 + 100);  // also not the size the picture needs
                for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
                break;
            }
            case Fault::Huge:  // 64 MiB, sparse: far past any picture
                fs::resize_file(path, uint64_t{64} << 20);
                return;
            case Fault::Past4GiB:  // 8 GiB, sparse: a size that 32 bits cannot hold
                fs::resize_file(path, uint64_t{8} << 30);
                return;
            case Fault::Directory:
                fs::remove(path);
                fs::create_directories(path + "/inside");
                return;
            case Fault::Unreadable: fs::permissions(path, fs::perms::none); return;
            case Fault::Pipe:  // with no writer: opening it to read would wait for ever
                fs::remove(path);
                ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
                return;
        }
        testing_support::WriteFileBytes(path, bytes);
    }

    // Runs kestrel-sim on the root. As root, a run with an unreadable file
    // drops to the nobody user, for whom the file really is unreadable.
    SimRun Run(bool asNobody = false) {
        const std::string script = folder_ + "/script.txt", out = folder_ + "/stdout.txt", err = folder_ + "/stderr.txt";
        std::ofstream(script) << SCRIPT;
        std::string sim = Bin("kestrel-sim");
        if (asNobody) {
            // Nobody must reach everything but the unreadable file.
            const std::string copy = folder_ + "/kestrel-sim";
            fs::copy_file(sim, copy, fs::copy_options::overwrite_existing);
            sim = copy;
            for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
                const bool unreadable = (entry.status().permissions() & fs::perms::owner_read) == fs::perms::none;
                if (unreadable) continue;
                fs::permissions(entry.path(), entry.is_directory() || entry.path() == copy ? fs::perms(0755) : fs::perms(0644));
            }
            fs::permissions(folder_, fs::perms(0755));
        }
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const OpenWatch images(root_ + "/kestrel/images"), sounds(root_ + "/kestrel/snd");
        SimRun run;
        if (outFd < 0 || errFd < 0 || !images.Watching() || !sounds.Watching()) {
            ADD_FAILURE() << "cannot set up the run: " << std::strerror(errno);
            return run;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(outFd, 1);
            ::dup2(errFd, 2);
            // A sanitizer report must not pass for the game's own exit code 1.
            ::setenv("ASAN_OPTIONS", "exitcode=86", 1);
            ::setenv("UBSAN_OPTIONS", "exitcode=87:print_stacktrace=1", 1);
            if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(120);
            ::execl(sim.c_str(), "kestrel-sim", "--root", root_.c_str(), "--script", script.c_str(), "--state",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // A run that hangs is killed and fails, rather than holding the test.
        int status = 0;
        for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
            if (waited == 6000) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ADD_FAILURE() << "kestrel-sim did not end within 60 s";
                break;
            }
            ::usleep(10000);
        }
        ::close(outFd);
        ::close(errFd);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::istringstream lines(ReadAll(out));
        for (std::string line; std::getline(lines, line);) run.steps.push_back(line);
        run.errors = ReadAll(err);
        run.imageOpens = images.Opened();
        run.soundOpens = sounds.Opened();
        return run;
    }

    std::string folder_;
    std::string root_;
};

// The opens the catalogue's order gives with one file at fault: a file-API
// picture is opened once, a stream picture twice (measured, then read) or
// once when the measure refuses it; a stream picture that cannot be opened
// ends the loading. Also whether the program goes on to play.
std::vector<std::string> ExpectedOpens(const std::string& faulty, Fault fault, bool* playsOn) {
    std::vector<std::string> opens;
    *playsOn = true;
    for (const ArtFile& art : CatalogueFiles()) {
        const Fault f = art.name == faulty ? fault : Fault::None;
        // A pipe is opened without waiting for a writer, then refused as no file.
        if (f == Fault::Pipe) opens.push_back(art.name);
        const bool cannotOpen =
            f == Fault::Missing || f == Fault::Directory || f == Fault::Unreadable || f == Fault::Pipe;
        if (cannotOpen && art.stream) {
            *playsOn = false;
            break;
        }
        if (cannotOpen) continue;
        opens.push_back(art.name);
        const bool refusedByMeasure =
            f == Fault::ZeroLength || f == Fault::HeaderOnly || f == Fault::Huge || f == Fault::Past4GiB;
        if (art.stream && !refusedByMeasure) opens.push_back(art.name);
    }
    return opens;
}

::testing::AssertionResult SameOpens(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    for (std::size_t k = 0; k < actual.size() && k < expected.size(); ++k)
        if (actual[k] != expected[k])
            return ::testing::AssertionFailure() << "open " << k << " is " << actual[k] << ", expected " << expected[k];
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " opens, expected " << expected.size()
                                             << (actual.empty() ? "" : ", the last " + actual.back());
    return ::testing::AssertionSuccess();
}

// The whole check of one run with one file at fault.
void ExpectRun(const SimRun& run, const std::string& faulty, Fault fault) {
    bool playsOn = true;
    const std::vector<std::string> expected = ExpectedOpens(faulty, fault, &playsOn);
    EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("runtime error"), std::string::npos) << run.errors;
    EXPECT_TRUE(SameOpens(run.imageOpens, expected));
    if (!playsOn) {
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_TRUE(run.steps.empty()) << "steps ran after a stream picture could not be opened";
        return;
    }
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.steps.size(), SCRIPT_STEPS) << run.errors;
    EXPECT_EQ(Field(run.steps[1], "state"), "Play");
    EXPECT_EQ(Field(run.steps[2], "cardsDealt"), "37");  // the draw
    EXPECT_EQ(Field(run.steps[8], "state"), "Deal");     // the new deal from the menu
    EXPECT_EQ(Field(run.steps[13], "state"), "Play");    // resumed
}

// ---- Each of the 68 picture files missing in turn ----

class MissingPicture : public AssetFaultTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MissingPicture, EndsOrPlaysOnAsItsLoaderSays) {
    const ArtFile& art = CatalogueFiles()[GetParam()];
    Damage(art, Fault::Missing);
    ExpectRun(Run(), art.name, Fault::Missing);
}

std::string PictureName(const ::testing::TestParamInfo<std::size_t>& info) {
    std::string name = CatalogueFiles()[info.param].name;
    return std::to_string(info.param + 1) + "_" + name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(EachFile, MissingPicture, ::testing::Range<std::size_t>(0, 68), PictureName);

TEST_F(AssetFaultTest, TheWholeArtLoadsAndPlays) {
    EXPECT_EQ(CatalogueFiles().size(), 68u);
    const SimRun run = Run();
    ExpectRun(run, "", Fault::None);
    EXPECT_EQ(run.imageOpens.size(), 5u + 2u * 63u);
}

// ---- Damaged files of every kind, through both loaders ----

struct DamageCase {
    const char* file;
    Fault fault;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.file << " " << FaultName(c.fault); }

class DamagedPicture : public AssetFaultTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedPicture, RefusedOrDrawnWithinItsPixels) {
    const DamageCase& c = GetParam();
    const ArtFile* art = nullptr;
    for (const ArtFile& candidate : CatalogueFiles())
        if (candidate.name == c.file) art = &candidate;
    ASSERT_NE(art, nullptr);
    Damage(*art, c.fault);
    const bool dropPrivileges = c.fault == Fault::Unreadable && RunningAsRoot();
    const SimRun run = Run(dropPrivileges);
    ASSERT_NE(run.exitCode, 120) << "could not become the nobody user to make a file unreadable";
    ExpectRun(run, c.file, c.fault);
}

// title.bmp: the largest picture, drawn whole at once; 100.bmp: the "0"
// digit, drawn in every number; add.bmp: the first file and the stock;
// 52.bmp: the last file, a card.
std::vector<DamageCase> DamageCases() {
    std::vector<DamageCase> cases;
    for (const char* file : {"title.bmp", "100.bmp", "add.bmp", "52.bmp"})
        for (Fault fault : {Fault::Truncated, Fault::ZeroLength, Fault::HeaderOnly, Fault::Garbage, Fault::Huge,
                            Fault::Past4GiB, Fault::Directory, Fault::Unreadable, Fault::Pipe})
            cases.push_back({file, fault});
    return cases;
}

std::string DamageName(const ::testing::TestParamInfo<DamageCase>& info) {
    std::string file = info.param.file;
    return file.substr(0, file.find('.')) + "_" + FaultName(info.param.fault);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DamagedPicture, ::testing::ValuesIn(DamageCases()), DamageName);

// ---- The sound ----

TEST_F(AssetFaultTest, AMissingSoundFileChangesNothing) {
    fs::remove(root_ + "/kestrel/snd/get.wav");
    const SimRun run = Run();
    ExpectRun(run, "", Fault::None);
    ASSERT_EQ(run.steps.size(), SCRIPT_STEPS);
    EXPECT_EQ(Field(run.steps[2], "sounds"), "1");  // the draw still asks for its sound
    EXPECT_TRUE(run.soundOpens.empty());            // the game itself never opens it
}

}  // namespace
