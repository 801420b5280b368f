// Device files on Windows (host/common/device_fs.h): the same rules as the
// POSIX part, in UTF-16 paths. A file is opened first and its final path
// (links and junctions followed) checked to lie below the root's, so
// nothing reached through a link leaves the root. Always binary.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "common/utf16.h"
#include "host/common/device_fs.h"
#include "host/common/device_path.h"

namespace devicefs {

namespace {

// Copies the UTF-16 units one by one into a wstring; wchar_t is 16 bits on Windows, so each unit
// passes unchanged.
std::wstring Wide(const std::string& utf8) {
    const std::u16string wide = text::Utf8ToUtf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}

// Below compares final paths after this, so letter case makes no difference between the root and a
// file.
std::wstring Lower(std::wstring path) {
    CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
    return path;
}

// Where a handle's file or folder really is, lower case; "" when unknown.
std::wstring FinalPath(HANDLE handle) {
    wchar_t buffer[4096];
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer, 4096, FILE_NAME_NORMALIZED);
    // A failed call returns 0, and a path that does not fit returns the size it needs, which is
    // 4096 or more; both give "", which Below never accepts.
    if (length == 0 || length >= 4096) return L"";
    return Lower(std::wstring(buffer, length));
}

std::wstring FinalPathOf(const std::string& path, DWORD flags) {
    // Opened with no access rights, only to learn where the file is; callers pass
    // FILE_FLAG_BACKUP_SEMANTICS so that a folder can be opened too.
    const HANDLE handle = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return L"";
    const std::wstring final = FinalPath(handle);
    CloseHandle(handle);
    return final;
}

// The character after the prefix must be a separator: root "c:\game" matches "c:\game\a" but not
// "c:\gamefiles\a". A path equal to the root is not below it.
bool Below(const std::wstring& root, const std::wstring& path) {
    if (root.empty() || path.size() <= root.size()) return false;
    const bool rootEndsInSeparator = root.back() == L'\\';
    return path.compare(0, root.size(), root) == 0 && (rootEndsInSeparator || path[root.size()] == L'\\');
}

// Forward slashes in either part become backslashes, so root "C:\k" and "kestrel/images/a.png"
// give "C:\k\kestrel\images\a.png".
std::string Joined(const std::string& root, const std::string& relative) {
    std::string path = root + "\\" + relative;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace

std::string Resolve(const std::string& root, const char* devicePath) {
    const std::string relative = RelativePath(devicePath);
    if (relative.empty()) return "";
    const std::string path = Joined(root, relative);
    const std::wstring final = FinalPathOf(path, FILE_FLAG_BACKUP_SEMANTICS);
    // A path that does not exist yet gives an empty final and is returned unchecked; one that
    // exists must lie below the root, and when the root's own final path is unknown, Below refuses
    // it.
    if (!final.empty() && !Below(FinalPathOf(root, FILE_FLAG_BACKUP_SEMANTICS), final)) return "";
    return path;
}

int OpenFile(const std::string& root, const char* devicePath) {
    const std::string relative = RelativePath(devicePath);
    if (relative.empty()) return -1;
    const HANDLE handle = CreateFileW(Wide(Joined(root, relative)).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Whatever the system's reason, a failed open reads as ENOENT.
        errno = ENOENT;
        return -1;
    }
    const bool regular = GetFileType(handle) == FILE_TYPE_DISK;
    if (!regular || !Below(FinalPathOf(root, FILE_FLAG_BACKUP_SEMANTICS), FinalPath(handle))) {
        CloseHandle(handle);
        // A file of another type (a device or pipe) fails with errno 0; a disk file outside the
        // root fails with EACCES.
        errno = regular ? EACCES : 0;
        return -1;
    }
    // Once this succeeds the descriptor owns the handle, and _close releases both; on failure the
    // handle is closed here.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) CloseHandle(handle);
    return fd;
}

bool FileSize(int fd, uint64_t* size) {
    struct _stat64 info;
    if (_fstat64(fd, &info) != 0) return false;
    *size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool FileSeek(int fd, uint64_t offset) {
    return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) == static_cast<__int64>(offset);
}

long FileRead(int fd, void* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::size_t want = count - done;
        // _read takes an unsigned count, so a large request is read in pieces of at most 1 GiB (1u
        // << 30). A read of 0 stops at end of file with the bytes read so far, and an error
        // returns -1 even after partial data.
        const int got = _read(fd, static_cast<char*>(buffer) + done, want > 1u << 30 ? 1u << 30 : static_cast<unsigned>(want));
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long>(done);
}

void FileClose(int fd) { _close(fd); }

std::FILE* OpenStream(const std::string& root, const char* devicePath, const char* mode) {
    // Only "r" and "rb" are accepted; any other mode, or null, gives nullptr before a file is
    // opened.
    if (mode == nullptr || (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0)) return nullptr;
    const int fd = OpenFile(root, devicePath);
    if (fd < 0) return nullptr;
    std::FILE* stream = _fdopen(fd, "rb");  // text mode would turn the pictures' bytes into lines
    // When _fdopen fails the descriptor is closed, so no handle stays open.
    if (stream == nullptr) _close(fd);
    return stream;
}

}  // namespace devicefs
