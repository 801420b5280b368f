/*
 * The shared command-line helpers of the tools: bounded reading of an input, checks that an output
 * folder or file can be written before any work, strict decimal parsing, and the one-line failure
 * exit. ReadBounded, PrepareOutputFolder and CheckOutputFile each return "" on success or a
 * one-line message that names the path through text::Quoted, ready for Fail. ReadAll and
 * ProbeFolder are the low-level read loop and write test that they share.
 */
#include "tools/common/cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/text_escape.h"

namespace cli {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Reads fd to its end, keeping at most limit + 1 bytes; false on a read error.
bool ReadAll(int fd, size_t limit, std::string* text) {
    char buffer[65536];
    text->clear();
    // Stops once more than limit bytes are held, and room caps each read so text never passes
    // limit + 1: with limit 10 at most 11 bytes are read, and a size of 11 tells the caller the
    // input is too large without reading the rest.
    while (text->size() <= limit) {
        const size_t room = std::min(sizeof buffer, limit + 1 - text->size());
        const ssize_t got = read(fd, buffer, room);
        // A read interrupted by a signal is retried, not reported as an error.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        text->append(buffer, static_cast<size_t>(got));
    }
    return true;
}

std::string TooLarge(const std::string& what, size_t limit) {
    return what + " is larger than " + std::to_string(limit) + " bytes";
}

// Proves that folder takes a new file by creating one and removing it;
// 0 or the error.
int ProbeFolder(const std::string& folder) {
    // mkstemp turns the six X's into a unique name and creates the file exclusively, so no
    // existing file is touched.
    const std::string probe = folder + "/.kestrel-write-check-XXXXXX";
    std::vector<char> name(probe.begin(), probe.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return errno;
    close(fd);
    // The probe file is removed at once; only whether it could be created is kept.
    unlink(name.data());
    return 0;
}

}  // namespace

void Fail(const char* tool, const std::string& what, int code) {
    // Pending standard output is flushed first so it comes out ahead of the error line when both
    // go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", tool, what.c_str());
    std::exit(code);
}

std::string ReadBounded(const std::string& path, size_t limit, std::string* text) {
    if (path.empty()) {
        if (!ReadAll(STDIN_FILENO, limit, text)) return "cannot read standard input: " + Reason(errno);
        // Standard input cannot be sized beforehand, so the bounded read decides: holding limit +
        // 1 bytes means too large.
        return text->size() > limit ? TooLarge("standard input", limit) : "";
    }
    // Not blocking: a pipe by name opens at once and is then refused.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return "cannot read " + text::Quoted(path) + ": " + Reason(errno);
    struct stat info {};
    std::string problem;
    if (fstat(fd, &info) != 0) {
        problem = "cannot read " + text::Quoted(path) + ": " + Reason(errno);
    } else if (S_ISDIR(info.st_mode)) {
        problem = text::Quoted(path) + " is a folder, not a file";
    } else if (!S_ISREG(info.st_mode)) {
        problem = text::Quoted(path) + " is a device or pipe, not a file";
    } else if (static_cast<uint64_t>(info.st_size) > limit) {
        problem = TooLarge(text::Quoted(path), limit);
    } else if (!ReadAll(fd, limit, text)) {
        problem = "cannot read " + text::Quoted(path) + ": " + Reason(errno);
    } else if (text->size() > limit) {
        problem = TooLarge(text::Quoted(path), limit);
    }
    // Reached on every path after a successful open, so the descriptor is closed whichever check
    // failed.
    close(fd);
    return problem;
}

std::string PrepareOutputFolder(const std::string& folder) {
    struct stat info {};
    // An existing path that is not a folder is refused before create_directories tries it.
    if (stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return text::Quoted(folder) + " is not a folder";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return "cannot make folder " + text::Quoted(folder) + ": " + error.message();
    const int probe = ProbeFolder(folder);
    return probe == 0 ? "" : "cannot write in folder " + text::Quoted(folder) + ": " + Reason(probe);
}

std::string CheckOutputFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return text::Quoted(path) + " is a folder, not a file";
        if (!S_ISREG(info.st_mode)) return text::Quoted(path) + " is a device or pipe, not a file";
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string folder = parent.empty() ? "." : parent.string();
    if (stat(folder.c_str(), &info) != 0) return "cannot write " + text::Quoted(path) + ": " + Reason(errno);
    if (!S_ISDIR(info.st_mode)) return "cannot write " + text::Quoted(path) + ": " + text::Quoted(folder) + " is not a folder";
    const int probe = ProbeFolder(folder);
    if (probe != 0) return "cannot write " + text::Quoted(path) + ": " + Reason(probe);
    // An existing file is opened for appending, which tests write permission without truncating
    // what it holds.
    if (access(path.c_str(), F_OK) == 0) {
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return "cannot write " + text::Quoted(path) + ": " + Reason(errno);
        close(fd);
    }
    return "";
}

bool ParseNumber(std::string_view text, uint64_t low, uint64_t high, uint64_t* value) {
    // At most 19 digits stay below 2^64 (about 1.8e19), so number * 10 + digit cannot wrap; any
    // 20-digit text is refused outright.
    if (text.empty() || text.size() > 19) return false;  // 19 digits never overflow
    uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number < low || number > high) return false;
    *value = number;
    return true;
}

}  // namespace cli
