// The move sound: a WAV file played asynchronously, a new sound cutting the
// one before short. The audio device is opened and fed on a thread of its
// own, so the game never waits for it. Without an audio device the game
// plays on in silence, and says so once.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace desktop {

// Opens the audio device, on the sound's thread: its id (0: none) and, when
// it opened, the format it takes. The game's is OpenAudioDevice; a test may
// pass its own, say one that holds the opening back until the test lets it go.
using DeviceOpener = std::function<SDL_AudioDeviceID(SDL_AudioSpec* format)>;

// SDL's device for the sound (a failing audio driver must not take the video
// down with it): without one, SDL's silent dummy driver, said once on
// standard error.
SDL_AudioDeviceID OpenAudioDevice(SDL_AudioSpec* format);

class MoveSound {
public:
    explicit MoveSound(DeviceOpener opener = OpenAudioDevice) : opener_(std::move(opener)) {}
    ~MoveSound();  // stops the sound's thread and closes the device
    MoveSound(const MoveSound&) = delete;
    MoveSound& operator=(const MoveSound&) = delete;

    // Starts opening the audio device on the sound's thread. Returns at once.
    // Once; Play starts it too.
    void Start();
    // Plays the file from its start, cutting the sound before short; a
    // missing or unreadable file is silence. Returns at once: while the
    // device is still opening, the sound is skipped, never delayed.
    void Play(const std::string& file);
    // For tests: waits until the device has opened (or failed) and every
    // sound asked for has been handed to it.
    void WaitUntilSettled();
    // Bytes of sound queued and not yet handed to the device.
    uint32_t QueuedBytes() const { return ready_.load() && device_ != 0 ? SDL_GetQueuedAudioSize(device_) : 0; }
    // The audio driver in use ("" before the device opened, or when none did).
    std::string Driver() const;

private:
    void Run();  // the sound's thread
    void PlayNow(const std::string& file);

    DeviceOpener opener_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool asked_ = false;  // a sound waits to be played
    bool busy_ = false;   // the thread is handling one
    std::string askedFile_;
    std::atomic<bool> ready_{false};  // the device has opened, or failed to

    // Only the sound's thread touches these, once ready_ is set.
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec format_{};
    std::string loadedFile_;      // the file last played
    std::vector<Uint8> loaded_;   // its samples in the device's format
};

// Keeps the libraries' own messages (SDL's log, the ALSA library's errors)
// off standard error, so that a normal run prints only the game's lines.
void SilenceLibraryMessages();

}  // namespace desktop
