/*
 * Holds the game's files as byte vectors keyed by TablePath, serving two kinds of reads over them:
 * numbered handles, each with its own position into a stored vector, and stdio streams that
 * fmemopen builds over the same bytes.
 */
#include "host/web/web_files.h"

#include <algorithm>
#include <cstring>

#include "host/common/device_path.h"

namespace web {

std::string TablePath(const char* devicePath) { return devicefs::RelativePath(devicePath); }

bool FileTable::Add(const char* devicePath, std::vector<uint8_t> bytes) {
    const std::string path = TablePath(devicePath);
    if (path.empty()) return false;
    // Adding a path again replaces its bytes in the existing entry.
    files_[path] = std::move(bytes);
    return true;
}

int FileTable::Open(const char* devicePath) {
    const auto found = files_.find(TablePath(devicePath));
    if (found == files_.end()) return -1;
    // Handles count up from 3 and are never reused; Close only erases the entry.
    const int handle = nextHandle_++;
    open_[handle] = OpenFile{&found->second, 0};
    return handle;
}

bool FileTable::Size(int file, uint64_t* size) const {
    const auto found = open_.find(file);
    if (found == open_.end()) return false;
    *size = found->second.bytes->size();
    return true;
}

bool FileTable::Seek(int file, uint64_t offset) {
    const auto found = open_.find(file);
    if (found == open_.end()) return false;
    found->second.at = offset;
    return true;
}

long FileTable::Read(int file, void* buffer, std::size_t count) {
    const auto found = open_.find(file);
    if (found == open_.end()) return -1;
    OpenFile& open = found->second;
    const uint64_t size = open.bytes->size();
    // With 10 bytes, at 8 and count 5, got is 2; at 12 gives 0 rather than underflowing size - at.
    const uint64_t got = open.at >= size ? 0 : std::min<uint64_t>(count, size - open.at);
    if (got > 0) std::memcpy(buffer, open.bytes->data() + open.at, got);
    open.at += got;
    return static_cast<long>(got);
}

void FileTable::Close(int file) { open_.erase(file); }

std::FILE* FileTable::OpenStream(const char* devicePath, const char* mode) {
    if (mode == nullptr || (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0)) return nullptr;
    const auto found = files_.find(TablePath(devicePath));
    if (found == files_.end()) return nullptr;
    std::vector<uint8_t>& bytes = found->second;
    // Both accepted modes open the memory stream as "r".
    if (!bytes.empty()) return fmemopen(bytes.data(), bytes.size(), "r");
    // fmemopen refuses an empty buffer: an empty file is a stream already at its end.
    static char nothing = 0;
    std::FILE* stream = fmemopen(&nothing, 1, "r");
    // Seeking to the end of the one-byte buffer makes the first read report end of file.
    if (stream != nullptr) std::fseek(stream, 0, SEEK_END);
    return stream;
}

}  // namespace web
