/*
 * Keeps the deal file through the files helpers. It reads the file whole under a size cap, or
 * replaces it through a sibling .new file that is synced and renamed over it. It can also remove
 * the file, or rename a distrusted one aside under a timestamped name. Each failing call returns
 * false with a phrase from Fail. After a rename or removal the folder is synced, so the change
 * itself lasts through a crash.
 */
#include "assist/keep/keep_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include "assist/files/player_files.h"

namespace assist::keep_file {

namespace {

// Returns false so a step can return Fail(...) directly; errno must still hold the failing call's
// error.
bool Fail(const char* what, std::string* why) {
    *why = std::string(what) + ": " + std::strerror(errno);
    return false;
}

std::string FolderOf(const std::string& path) {
    const std::size_t at = path.rfind(files::kSeparator);
    // A path without a separator lives in the current folder, so "." is synced.
    return at == std::string::npos ? "." : path.substr(0, at);
}

std::string TimeStamp() {
    std::tm utc{};
    // "0" when the time cannot be converted, so a set-aside name is still made.
    if (!files::UtcTime(std::time(nullptr), &utc)) return "0";
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

}  // namespace

std::string DefaultFolder() {
    std::string missing;
    return files::StateFolder(&missing);
}

bool PrepareFolder(const std::string& folder, std::string* why) {
    if (!files::MakeFolders(folder)) return Fail("cannot make the folder", why);
    if (!files::FolderWritable(folder)) return Fail("cannot write the folder", why);
    return true;
}

ReadResult ReadWhole(const std::string& path, std::size_t limit, std::vector<uint8_t>* bytes, std::string* why) {
    bytes->clear();
    const int file = files::OpenForReading(path);
    // Only a missing file is Missing, so a first start is quiet; any other open error is Failed
    // with its reason.
    if (file < 0) return errno == ENOENT ? ReadResult::Missing : (Fail("cannot open it", why), ReadResult::Failed);
    if (!files::IsRegularFile(file)) {
        files::Close(file);
        *why = "it is not a regular file";
        return ReadResult::Failed;
    }
    uint8_t piece[65536];
    ReadResult result = ReadResult::Read;
    for (;;) {
        const long n = files::ReadSome(file, piece, sizeof piece);
        if (n < 0) result = (Fail("cannot read it", why), ReadResult::Failed);
        if (n <= 0) break;
        // Stops at the first piece that would pass limit, with bytes holding what came before it.
        if (bytes->size() + static_cast<std::size_t>(n) > limit) {
            result = ReadResult::TooBig;
            break;
        }
        bytes->insert(bytes->end(), piece, piece + n);
    }
    files::Close(file);
    return result;
}

bool Replace(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
    const std::string fresh = path + ".new";
    const int file = files::CreateFresh(fresh);
    if (file < 0) return Fail("cannot make a new file", why);
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The bytes are synced before the rename, so the name never points at contents that are not
    // yet durable.
    bool done = files::WriteAll(file, all) && files::Sync(file);
    if (!done) Fail("cannot write a new file", why);
    files::Close(file);
    if (done && !files::RenameOver(fresh, path)) done = Fail("cannot put the new file in place", why);
    if (!done) {
        // The .new file is removed on any failure, and the old file is left as it was.
        files::Remove(fresh);
        return false;
    }
    files::SyncFolder(FolderOf(path));
    return true;
}

bool Remove(const std::string& path, std::string* why) {
    files::Remove(path);
    // Success is judged by the file being gone, so a file never there counts as removed.
    if (files::Exists(path)) return Fail("cannot remove it", why);
    files::SyncFolder(FolderOf(path));
    return true;
}

bool SetAside(const std::string& path, const std::string& why, std::string* kept, std::string* problem) {
    const std::string base = path + "-" + why + "-" + TimeStamp();
    // Tries base, then base-2 up to base-99; when all 99 are taken the file stays where it is.
    for (int n = 1; n < 100; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (files::Exists(name)) continue;
        if (!files::RenameOver(path, name)) return Fail("cannot rename it", problem);
        files::SyncFolder(FolderOf(path));
        *kept = name;
        return true;
    }
    *problem = "too many set aside already";
    return false;
}

}  // namespace assist::keep_file
