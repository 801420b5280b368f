// The move sound: a WAV file played asynchronously, a new sound cutting the
// one before short. Without an audio device the game plays on in silence.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

class MoveSound {
public:
    ~MoveSound();
    // Opens the audio device on its own (a failing audio driver must not
    // take the video down with it); without one, SDL's silent dummy driver.
    // Once; Play starts it too if need be.
    void Start();
    // Plays the file from its start; a missing or unreadable file is silence.
    void Play(const std::string& file);
    // Bytes of sound queued and not yet handed to the device.
    uint32_t QueuedBytes() const { return device_ != 0 ? SDL_GetQueuedAudioSize(device_) : 0; }
    // The audio driver in use ("" before Start, or when no device opened).
    std::string Driver() const;

private:
    bool OpenDevice();

    bool started_ = false;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::string loadedFile_;      // the file last played
    std::vector<Uint8> loaded_;   // its samples in the device's format
};

}  // namespace desktop
