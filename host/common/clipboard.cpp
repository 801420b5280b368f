// The clipboard, as the backend offers it: none until one is given.
#include <atomic>

#include "host/players.h"

namespace host {

namespace {

std::atomic<ClipboardWriter> writer{nullptr};

}  // namespace

void UseClipboard(ClipboardWriter use) { writer = use; }

bool CopyText(const char* utf8) {
    const ClipboardWriter write = writer;
    return write != nullptr && utf8 != nullptr && write(utf8);
}

}  // namespace host
