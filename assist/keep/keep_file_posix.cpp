/*
 * Does the same calls with POSIX system calls directly. Files are opened with O_NOFOLLOW, so a
 * symbolic link at the file's name is refused. Replace writes path.new with mode 0600, fsyncs it,
 * renames it over the path and fsyncs the folder, so after a crash the file holds the old bytes or
 * the new. Remove and SetAside sync the folder in the same way.
 */
#include "assist/keep/keep_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace assist::keep_file {

namespace {

bool Fail(const char* what, std::string* why) {
    *why = std::string(what) + ": " + std::strerror(errno);
    return false;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "/a/b/deal" gives "/a/b", and "/deal" gives "/" rather than an empty string.
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p, the last folder private to the user.
bool MakeFolders(const std::string& folder) {
    // Starting past index 0 skips the leading slash: "/x/y/z" makes "/x" and "/x/y" with 0755,
    // then "/x/y/z" with 0700. Folders that exist already keep their mode, since EEXIST is
    // accepted.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        const bool last = slash == std::string::npos;
        if (!part.empty() && mkdir(part.c_str(), last ? 0700 : 0755) != 0 && errno != EEXIST) return false;
        // mkdir also gives EEXIST when a file has the name, so the last part is checked, and
        // ENOTDIR gives Fail a reason.
        if (last) return IsFolder(folder) || (errno = ENOTDIR, false);
    }
}

bool WriteAll(int fd, const uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        // A write cut by a signal is retried, and a short write goes on from where it stopped.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Errors are ignored here, because the data is already in place and only its durability across
    // a crash is at stake.
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc;
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

}  // namespace

std::string DefaultFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // Only absolute values are used; otherwise it falls through to HOME, and the caller reports an
    // empty result.
    if (state != nullptr && state[0] == '/') return std::string(state) + "/kestrel";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/kestrel";
    return "";
}

bool PrepareFolder(const std::string& folder, std::string* why) {
    if (!MakeFolders(folder)) return Fail("cannot make the folder", why);
    // Write and search permission are both needed to create and rename files in the folder.
    if (access(folder.c_str(), W_OK | X_OK) != 0) return Fail("cannot write the folder", why);
    return true;
}

ReadResult ReadWhole(const std::string& path, std::size_t limit, std::vector<uint8_t>* bytes, std::string* why) {
    bytes->clear();
    // O_NONBLOCK stops the open from waiting on a FIFO, which fstat then rejects; a symbolic link
    // fails to open and is Failed, not Missing.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : (Fail("cannot open it", why), ReadResult::Failed);
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        *why = "it is not a regular file";
        return ReadResult::Failed;
    }
    uint8_t piece[65536];
    ReadResult result = ReadResult::Read;
    for (;;) {
        const ssize_t n = read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = (Fail("cannot read it", why), ReadResult::Failed);
        if (n <= 0) break;
        if (bytes->size() + static_cast<std::size_t>(n) > limit) {
            result = ReadResult::TooBig;
            break;
        }
        bytes->insert(bytes->end(), piece, piece + n);
    }
    close(fd);
    return result;
}

bool Replace(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
    const std::string fresh = path + ".new";
    // O_TRUNC clears a .new left behind by an earlier failed try.
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Fail("cannot make a new file", why);
    bool done = WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    if (!done) Fail("cannot write a new file", why);
    close(fd);
    if (done && rename(fresh.c_str(), path.c_str()) != 0) done = Fail("cannot put the new file in place", why);
    if (!done) {
        unlink(fresh.c_str());
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

bool Remove(const std::string& path, std::string* why) {
    // A file already gone (ENOENT) counts as removed.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) return Fail("cannot remove it", why);
    SyncFolder(FolderOf(path));
    return true;
}

bool SetAside(const std::string& path, const std::string& why, std::string* kept, std::string* problem) {
    const std::string base = path + "-" + why + "-" + TimeStamp();
    for (int n = 1; n < 100; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat info;
        // lstat counts any entry, even a dangling link, as taken, because rename would replace it.
        if (lstat(name.c_str(), &info) == 0) continue;
        if (rename(path.c_str(), name.c_str()) != 0) return Fail("cannot rename it", problem);
        SyncFolder(FolderOf(path));
        *kept = name;
        return true;
    }
    *problem = "too many set aside already";
    return false;
}

}  // namespace assist::keep_file
