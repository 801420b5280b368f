#include "host/sdl/move_sound.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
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

void Silently(void*, int, SDL_LogPriority, const char*) {}
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The ALSA library prints its errors (no sound card, no "default" device)
// straight to standard error unless given a handler. Loaded here first, it
// is the same library SDL loads later, handler and all.
void SilenceAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;  // no ALSA: nothing to silence; the library stays loaded for SDL
    const auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(SilentAlsaError);
}

SDL_AudioDeviceID TryOpenDevice(SDL_AudioSpec* format) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, format, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
}

}  // namespace

SDL_AudioDeviceID OpenAudioDevice(SDL_AudioSpec* format) {
    SilenceAlsa();
    if (const SDL_AudioDeviceID device = TryOpenDevice(format)) return device;
    std::fprintf(stderr, "kestrel: no sound (%s); the game plays silently\n", SDL_GetError());
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    return TryOpenDevice(format);
}

void SilenceLibraryMessages() { SDL_LogSetOutputFunction(Silently, nullptr); }

MoveSound::~MoveSound() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void MoveSound::Start() {
    if (!thread_.joinable()) thread_ = std::thread(&MoveSound::Run, this);
}

void MoveSound::Play(const std::string& file) {
    Start();
    if (!ready_.load(std::memory_order_acquire)) return;  // still opening: this sound is skipped
    {
        std::lock_guard<std::mutex> lock(mutex_);
        askedFile_ = file;
        asked_ = true;
    }
    changed_.notify_all();
}

void MoveSound::WaitUntilSettled() {
    Start();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return ready_.load() && !asked_ && !busy_; });
}

std::string MoveSound::Driver() const {
    const char* driver = ready_.load() && device_ != 0 ? SDL_GetCurrentAudioDriver() : nullptr;
    return driver != nullptr ? driver : "";
}

void MoveSound::Run() {
    device_ = opener_(&format_);
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.store(true, std::memory_order_release);
    changed_.notify_all();
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || asked_; });
        if (stopping_) break;
        const std::string file = askedFile_;
        asked_ = false;
        busy_ = true;
        lock.unlock();
        PlayNow(file);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
    SDL_TLSCleanup();  // SDL's error text for this thread
}

void MoveSound::PlayNow(const std::string& file) {
    if (device_ == 0) return;
    SDL_ClearQueuedAudio(device_);  // the sound before is cut short, whatever comes now
    if (file != loadedFile_ || loaded_.empty()) {  // read and converted once, not every move
        loaded_ = LoadFor(format_, file);
        loadedFile_ = file;
    }
    if (loaded_.empty()) return;
    SDL_QueueAudio(device_, loaded_.data(), static_cast<Uint32>(loaded_.size()));
    SDL_PauseAudioDevice(device_, 0);
}

}  // namespace desktop
