// The players' files on Windows: the C runtime's wide calls (they set errno
// like POSIX's), UTF-16 paths, binary mode, and MoveFileExW to put a new
// file in place of the old one. The statistics and the settings share
// %APPDATA%\Kestrel, the one folder a Windows player looks in.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "assist/files/player_files.h"
#include "common/utf16.h"

namespace assist::files {

const char kSeparator = '\\';

namespace {

std::wstring Wide(const std::string& utf8) {
    const std::u16string wide = text::Utf8ToUtf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

int OpenWide(const std::string& path, int flags) {
    int fd = -1;
    _wsopen_s(&fd, Wide(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    return fd;
}

}  // namespace

std::string Join(const std::string& folder, const std::string& name) { return folder + kSeparator + name; }

std::string DataFolder(std::string* missing) {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData == nullptr || appData[0] == L'\0') {
        *missing = "APPDATA is not set";
        return "";
    }
    const std::wstring wide(appData);
    return text::Utf16ToUtf8(std::u16string(wide.begin(), wide.end())) + "\\Kestrel";
}

std::string ConfigFolder(std::string* missing) { return DataFolder(missing); }
std::string StateFolder(std::string* missing) { return DataFolder(missing); }

// Each part after the drive or share is made in turn; "C:\" itself is never made.
bool MakeFolders(const std::string& folder) {
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && !IsSeparator(folder[i])) continue;
        const std::string part = folder.substr(0, i);
        if (part.size() <= 2 || part.back() == ':' || IsFolder(part)) continue;
        if (!CreateDirectoryW(Wide(part).c_str(), nullptr)) {
            // Something not a folder holds the name, as POSIX says it.
            errno = GetLastError() == ERROR_ALREADY_EXISTS ? ENOTDIR : EACCES;
            return false;
        }
    }
    return IsFolder(folder) || (errno = ENOTDIR, false);
}

bool FolderWritable(const std::string& folder) { return _waccess(Wide(folder).c_str(), 2) == 0; }

void SyncFolder(const std::string&) {}  // NTFS keeps a rename once MoveFileEx returns with WRITE_THROUGH

int OpenForReading(const std::string& path) { return OpenWide(path, _O_RDONLY); }
int OpenForAppending(const std::string& path) { return OpenWide(path, _O_WRONLY | _O_CREAT | _O_APPEND); }
int CreateFresh(const std::string& path) { return OpenWide(path, _O_WRONLY | _O_CREAT | _O_TRUNC); }

bool IsRegularFile(int file) {
    struct _stat64 info;
    return _fstat64(file, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
}

long ReadSome(int file, void* buffer, std::size_t count) {
    const unsigned int chunk = count > 1u << 30 ? 1u << 30 : static_cast<unsigned int>(count);
    return _read(file, buffer, chunk);
}

bool WriteAll(int file, std::string_view bytes) {
    while (!bytes.empty()) {
        const unsigned int chunk = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<unsigned int>(bytes.size());
        const int written = _write(file, bytes.data(), chunk);
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool Sync(int file) { return _commit(file) == 0; }
void Close(int file) { _close(file); }

bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool RenameOver(const std::string& from, const std::string& to) {
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    errno = EACCES;
    return false;
}

bool KeepAs(const std::string& from, const std::string& to) {
    if (CreateHardLinkW(Wide(to).c_str(), Wide(from).c_str(), nullptr)) return true;
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    errno = EACCES;
    return false;
}

void Remove(const std::string& path) { DeleteFileW(Wide(path).c_str()); }

bool LocalTime(std::time_t when, std::tm* out) { return localtime_s(out, &when) == 0; }
bool UtcTime(std::time_t when, std::tm* out) { return gmtime_s(out, &when) == 0; }

}  // namespace assist::files
