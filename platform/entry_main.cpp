// The process entry of the desktop game: hands over to WinMain as the
// device's start-up code did, with the program's own instance.
#include "platform/system.h"

int main() {
    static WCHAR commandLine[1] = {0};
    return WinMain(nullptr, nullptr, commandLine, SW_SHOW);
}
