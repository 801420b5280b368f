// The game's files live next to the program: in the build tree the art is
// in <build>/device, installed it is in <prefix>/share. Either holds the
// device's "kestrel" folder.
#pragma once

#include <string>

namespace desktop {

// The device root for a program at programPath: the first of
// <dir>/../share and <dir>/../device that holds kestrel/images, else "".
std::string DeviceRootFor(const std::string& programPath);

// The running program's own path, or "" when the system does not say.
std::string OwnProgramPath();

}  // namespace desktop
