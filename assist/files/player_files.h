// The players' layer's own files (the statistics, the settings; later the
// kept deal) reach the system only through these calls: a POSIX part and
// a Windows part, picked by the build. Paths are UTF-8; a failure leaves the
// reason in errno, so callers word their messages the same on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace assist::files {

// Between a folder and a name in a path: '/' or '\'.
extern const char kSeparator;
std::string Join(const std::string& folder, const std::string& name);

// This user's folder for the game's data: $XDG_DATA_HOME/kestrel (else
// $HOME/.local/share/kestrel) on POSIX, %APPDATA%\Kestrel on Windows; empty
// when the environment names none. *missing says what was missing.
std::string DataFolder(std::string* missing);
// This user's folder for the game's choices: $XDG_CONFIG_HOME/kestrel (else
// $HOME/.config/kestrel) on POSIX, %APPDATA%\Kestrel on Windows; empty, with
// *missing, as above.
std::string ConfigFolder(std::string* missing);

// This user's folder for the game's state (the deal in play kept):
// $XDG_STATE_HOME/kestrel (else $HOME/.local/state/kestrel) on POSIX, the
// data folder on Windows; empty when the environment names none.
std::string StateFolder(std::string* missing);
// The folder and its parents, the last one private to the user; true when it
// is (now) a folder.
bool MakeFolders(const std::string& folder);
bool FolderWritable(const std::string& folder);
// Makes a new name's entry lasting, where the system has such a thing.
void SyncFolder(const std::string& folder);

// Handles of files opened below, -1 on failure. Links are not followed
// where the system has them.
int OpenForReading(const std::string& path);
int OpenForAppending(const std::string& path);  // created when missing
int CreateFresh(const std::string& path);       // emptied when present
bool IsRegularFile(int file);
long ReadSome(int file, void* buffer, std::size_t count);  // 0 at the end
bool WriteAll(int file, std::string_view bytes);
bool Sync(int file);
void Close(int file);

bool Exists(const std::string& path);  // the name itself, a link or not
// Puts `from` in place of `to`, whatever was there.
bool RenameOver(const std::string& from, const std::string& to);
// A second name for the same bytes where allowed, else the file renamed.
bool KeepAs(const std::string& from, const std::string& to);
void Remove(const std::string& path);

// Broken-down times, false when the system cannot give them.
bool LocalTime(std::time_t when, std::tm* out);
bool UtcTime(std::time_t when, std::tm* out);

}  // namespace assist::files
