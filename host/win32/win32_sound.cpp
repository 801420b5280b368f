/*
 * Plays move sounds on a worker thread that the first Play starts. Play leaves only the newest
 * file in pending_, so requests made while the worker is busy collapse into one. The destructor
 * sets stopping_, wakes the worker and joins it.
 */
#include "host/win32/win32_sound.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>

#include "common/utf16.h"

namespace win32 {

MoveSound::~MoveSound() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void MoveSound::Play(const std::string& file) {
    if (file.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = file;
        waiting_ = true;
        if (!thread_.joinable()) thread_ = std::thread(&MoveSound::Run, this);
    }
    wake_.notify_one();
}

void MoveSound::Run() {
    const bool device = waveOutGetNumDevs() > 0;
    if (!device) std::fputs("kestrel: no sound device; the game plays in silence\n", stderr);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return waiting_ || stopping_; });
        if (stopping_) break;
        // The name is copied out under the lock; PlaySoundW then runs unlocked, so Play never
        // waits on it.
        const std::u16string file = text::Utf8ToUtf16(pending_);
        waiting_ = false;
        lock.unlock();
        if (device) {
            const std::wstring wide(file.begin(), file.end());
            PlaySoundW(wide.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
        }
        lock.lock();
    }
    lock.unlock();
    // Stops any sound still playing before the thread ends.
    if (device) PlaySoundW(nullptr, nullptr, 0);
}

}  // namespace win32
