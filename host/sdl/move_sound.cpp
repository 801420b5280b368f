#include "host/sdl/move_sound.h"

#include <algorithm>
#include <vector>

namespace desktop {

namespace {

// The WAV file's samples in the device's format; none when it cannot be read.
std::vector<Uint8> LoadFor(const SDL_AudioSpec& device, const std::string& file) {
    SDL_AudioSpec wav;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (file.empty() || SDL_LoadWAV(file.c_str(), &wav, &samples, &length) == nullptr) return {};
    SDL_AudioCVT convert;
    std::vector<Uint8> buffer;
    if (SDL_BuildAudioCVT(&convert, wav.format, wav.channels, wav.freq, device.format, device.channels,
                          device.freq) >= 0) {
        buffer.assign(static_cast<size_t>(length) * static_cast<size_t>(convert.len_mult), 0);
        std::copy(samples, samples + length, buffer.begin());
        convert.buf = buffer.data();
        convert.len = static_cast<int>(length);
        if (convert.needed == 0) buffer.resize(length);
        else if (SDL_ConvertAudio(&convert) == 0) buffer.resize(static_cast<size_t>(convert.len_cvt));
        else buffer.clear();
    }
    SDL_FreeWAV(samples);
    return buffer;
}

}  // namespace

MoveSound::~MoveSound() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void MoveSound::Start() {
    if (started_) return;
    started_ = true;
    if (OpenDevice()) return;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    OpenDevice();
}

bool MoveSound::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device_ != 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

std::string MoveSound::Driver() const {
    const char* driver = device_ != 0 ? SDL_GetCurrentAudioDriver() : nullptr;
    return driver != nullptr ? driver : "";
}

void MoveSound::Play(const std::string& file) {
    Start();
    if (device_ == 0) return;
    SDL_ClearQueuedAudio(device_);  // the sound before is cut short, whatever comes now
    if (file != loadedFile_ || loaded_.empty()) {  // read and converted once, not every move
        loaded_ = LoadFor(spec_, file);
        loadedFile_ = file;
    }
    if (loaded_.empty()) return;
    SDL_QueueAudio(device_, loaded_.data(), static_cast<Uint32>(loaded_.size()));
    SDL_PauseAudioDevice(device_, 0);
}

}  // namespace desktop
