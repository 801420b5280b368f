/*
 * The POSIX side of the players' file calls: XDG folders taken from the environment, folders made
 * level by level, and thin wrappers over open, read, write, rename and link that leave errno set
 * for callers. Files open with O_NOFOLLOW and O_CLOEXEC, so a link at the final name makes the
 * open fail.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "assist/files/player_files.h"

namespace assist::files {

const char kSeparator = '/';

std::string Join(const std::string& folder, const std::string& name) { return folder + kSeparator + name; }

namespace {

// $variable/kestrel, else $HOME/homeFolder/kestrel: only absolute paths count.
std::string XdgFolder(const char* variable, const char* homeFolder, std::string* missing) {
    const char* named = std::getenv(variable);
    // A relative value is skipped and HOME is tried instead; a relative XDG_DATA_HOME gives
    // $HOME/.local/share/kestrel.
    if (named != nullptr && named[0] == '/') return std::string(named) + "/kestrel";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + homeFolder + "/kestrel";
    *missing = "HOME is not set";
    return "";
}

}  // namespace

std::string DataFolder(std::string* missing) { return XdgFolder("XDG_DATA_HOME", "/.local/share", missing); }
std::string ConfigFolder(std::string* missing) { return XdgFolder("XDG_CONFIG_HOME", "/.config", missing); }
std::string StateFolder(std::string* missing) { return XdgFolder("XDG_STATE_HOME", "/.local/state", missing); }

namespace {

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool MakeFolders(const std::string& folder) {
    // Starts past the leading '/', so for /a/b/c the parts are /a, /a/b, then /a/b/c once find
    // returns npos and substr takes the whole path.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        const bool last = slash == std::string::npos;
        // An existing part is accepted through EEXIST; only the last folder is made private with
        // 0700, its parents 0755.
        if (!part.empty() && mkdir(part.c_str(), last ? 0700 : 0755) != 0 && errno != EEXIST) return false;
        // EEXIST also covers a file at that name, so the final stat decides, setting ENOTDIR when
        // it is not a folder.
        if (last) return IsFolder(folder) || (errno = ENOTDIR, false);
    }
}

bool FolderWritable(const std::string& folder) { return access(folder.c_str(), W_OK) == 0; }

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

int OpenForReading(const std::string& path) { return open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); }

int OpenForAppending(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
}

int CreateFresh(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
}

bool IsRegularFile(int file) {
    struct stat info;
    return fstat(file, &info) == 0 && S_ISREG(info.st_mode);
}

long ReadSome(int file, void* buffer, std::size_t count) {
    for (;;) {
        const ssize_t n = read(file, buffer, count);
        // Retries only on EINTR; 0 at the end and -1 with any other errno go back as they are.
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}

bool WriteAll(int file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(file, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A zero-byte write would loop forever, so it counts as a failure.
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool Sync(int file) { return fsync(file) == 0; }
void Close(int file) { close(file); }

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool RenameOver(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()) == 0; }

bool KeepAs(const std::string& from, const std::string& to) {
    // When a hard link is refused, the file is renamed, so from may no longer exist afterwards.
    return link(from.c_str(), to.c_str()) == 0 || rename(from.c_str(), to.c_str()) == 0;
}

void Remove(const std::string& path) { unlink(path.c_str()); }

bool LocalTime(std::time_t when, std::tm* out) { return localtime_r(&when, out) != nullptr; }
bool UtcTime(std::time_t when, std::tm* out) { return gmtime_r(&when, out) != nullptr; }

}  // namespace assist::files
