// A device path ("\kestrel\images\add.bmp") as a path below the device's
// root, shared by every backend's file calls.
#pragma once

#include <string>

namespace devicefs {

// "kestrel/images/add.bmp" for the device path "\kestrel\images\add.bmp"
// (either slash; "." and empty parts dropped), or "" when it is null, not
// absolute, or has a ".." part (which would climb out of the root).
std::string RelativePath(const char* devicePath);

}  // namespace devicefs
