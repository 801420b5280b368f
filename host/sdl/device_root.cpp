/*
 * Finds the folder holding the game's kestrel art from where the program sits. OwnProgramPath
 * reads the running program's path from /proc/self/exe. DeviceRootFor checks the folders beside
 * that program's parent folder in a fixed order and answers "" when none holds kestrel/images.
 */
#include "host/sdl/device_root.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace desktop {

namespace {

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A bare name such as "kestrel" lies in the current folder, and "/kestrel" lies in "/".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string DeviceRootFor(const std::string& programPath) {
    if (programPath.empty()) return "";
    const std::string folder = FolderOf(programPath);
    // share is tried first, so an installed copy wins when both folders exist.
    for (const char* candidate : {"/../share", "/../device"}) {
        const std::string root = folder + candidate;
        if (IsFolder(root + "/kestrel/images")) return root;
    }
    return "";
}

std::string OwnProgramPath() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    // readlink adds no terminating zero, so the length is used as given. A result filling the
    // buffer may be cut short, so it counts as failure.
    if (length <= 0 || static_cast<size_t>(length) >= path.size() - 1) return "";
    return std::string(path.data(), static_cast<size_t>(length));
}

}  // namespace desktop
