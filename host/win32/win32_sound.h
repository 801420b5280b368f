// The move sound on Windows: PlaySound on a thread of its own, so the game
// never waits for the audio device; a new sound cuts the one before short.
// Without an audio device nothing plays, and that is said once.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace win32 {

class MoveSound {
public:
    MoveSound() = default;
    ~MoveSound();
    MoveSound(const MoveSound&) = delete;
    MoveSound& operator=(const MoveSound&) = delete;

    // Plays a WAV file (UTF-8 path); returns at once. "" plays nothing.
    void Play(const std::string& file);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    bool waiting_ = false;  // a sound waits for the thread
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace win32
