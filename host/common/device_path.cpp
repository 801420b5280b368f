/*
 * Builds the relative path in one pass, splitting the device path at either slash.
 */
#include "host/common/device_path.h"

namespace devicefs {

std::string RelativePath(const char* devicePath) {
    if (devicePath == nullptr || (devicePath[0] != '\\' && devicePath[0] != '/')) return "";
    std::string relative;
    std::string part;
    for (const char* c = devicePath;; ++c) {
        if (*c == '\\' || *c == '/' || *c == '\0') {
            // A ".." part fails the whole path even if later parts would climb back: "\a\..\a\b"
            // gives "".
            if (part == "..") return "";
            if (!part.empty() && part != ".") relative += (relative.empty() ? "" : "/") + part;
            part.clear();
            // The terminator also closes the last part, so "\a\b" keeps "b" before stopping.
            if (*c == '\0') break;
        } else {
            part += *c;
        }
    }
    return relative;
}

}  // namespace devicefs
