// The kept deal's file on the desktop, written so that a crash at any
// instant leaves the old file or the new one whole. It reaches the system
// only through the players' files (assist/files: a POSIX part and a Windows
// part). Paths come from the caller; each call does all it says or returns
// false with *why, one short phrase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace assist::keep_file {

// The folder of this user's kept deal (files::StateFolder):
// $XDG_STATE_HOME/kestrel, else $HOME/.local/state/kestrel (%APPDATA%\Kestrel
// on Windows); empty when none is set.
std::string DefaultFolder();

// Makes the folder (and those above it) when missing, and checks that a file
// can be made in it.
bool PrepareFolder(const std::string& folder, std::string* why);

enum class ReadResult { Read, Missing, TooBig, Failed };
// The whole regular file into *bytes; TooBig when it is longer than limit.
ReadResult ReadWhole(const std::string& path, std::size_t limit, std::vector<uint8_t>* bytes, std::string* why);

// Replaces the file at once: the bytes go to a new file beside it, made
// durable, renamed over the old one, and the folder made durable. A reader,
// or the file after a crash at any instant, holds the old bytes or the new.
bool Replace(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why);

// Removes the file; true when it is gone (or was never there).
bool Remove(const std::string& path, std::string* why);

// Renames the file to path + "-" + why + "-" + the date and time (UTC), with
// a count after it when that name is taken; *kept names it.
bool SetAside(const std::string& path, const std::string& why, std::string* kept, std::string* problem);

}  // namespace assist::keep_file
