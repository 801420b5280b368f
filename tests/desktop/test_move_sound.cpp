#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "host/sdl/move_sound.h"

namespace desktop {
namespace {

// Long enough that the device never plays a sound out while a test looks.
constexpr uint32_t kSoundSeconds = 30;

// A 440 Hz-ish square wave, 16-bit mono at 22050 Hz.
std::string WriteWav() {
    char path[] = "/tmp/kestrel-sound-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    const uint32_t rate = 22050, samples = rate * kSoundSeconds, bytes = samples * 2;
    std::vector<uint8_t> wav;
    auto put = [&wav](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) wav.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto tag = [&wav](const char* text) { wav.insert(wav.end(), text, text + 4); };
    tag("RIFF"), put(36 + bytes, 4), tag("WAVE"), tag("fmt "), put(16, 4), put(1, 2), put(1, 2);
    put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2), tag("data"), put(bytes, 4);
    for (uint32_t i = 0; i < samples; ++i) put((i / 25) % 2 ? 8000 : static_cast<uint16_t>(-8000), 2);
    EXPECT_EQ(write(fd, wav.data(), wav.size()), static_cast<ssize_t>(wav.size()));
    close(fd);
    return path;
}

class MoveSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wav_ = new std::string(WriteWav()); }
    static void TearDownTestSuite() {
        unlink(wav_->c_str());
        delete wav_;
    }
    static std::string* wav_;
};
std::string* MoveSoundTest::wav_ = nullptr;

// A device opener that holds the opening back until the test lets it go
// (or, should the test never do so, until a deadline that only ends a hang),
// then opens the game's device.
class HeldOpener {
public:
    SDL_AudioDeviceID Open(SDL_AudioSpec* format) {
        std::unique_lock<std::mutex> lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        letGo_ = changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
        lock.unlock();
        return OpenAudioDevice(format);
    }
    // Waits until the sound's thread is inside Open; false after the deadline.
    bool AwaitEntered() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return entered_; });
    }
    void LetGo() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Whether the opening went on because the test let it go, not by the deadline.
    bool LetGoByTheTest() {
        std::lock_guard<std::mutex> lock(mutex_);
        return letGo_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false, released_ = false, letGo_ = false;
};

// One test program per driver setting: SDL keeps its audio driver for the process.
TEST_F(MoveSoundTest, ANewSoundCutsThePreviousOneShort) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MoveSound sound;
    const auto played = [&sound](const std::string& file) {
        sound.Play(file);
        sound.WaitUntilSettled();
        return sound.QueuedBytes();
    };
    sound.Start();
    sound.WaitUntilSettled();
    const uint32_t one = played(*wav_);
    ASSERT_GT(one, 0u);
    // Three sounds queued one after the other would be nearly three times
    // one; cut short, they are one, less what the device took meanwhile (the
    // sound lasts far longer than any pause of a busy machine).
    played(*wav_);
    const uint32_t third = played(*wav_);
    EXPECT_GT(third, 0u);
    EXPECT_LT(third, one + one / 2);
    EXPECT_EQ(played("/nonexistent/get.wav"), 0u);  // silence, and the sound before stops too
    EXPECT_EQ(played(""), 0u);
    EXPECT_GT(played(*wav_), 0u);  // and the sound again after the silence
}

// The first sound starts the device on the sound's thread and returns while
// the device is still opening: here the opening is held until Play has
// returned, so a Play that waited for the device would wait in vain (until
// the opener's deadline). The sound asked for meanwhile is skipped.
TEST_F(MoveSoundTest, PlayNeverWaitsForTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HeldOpener opener;
    MoveSound sound([&opener](SDL_AudioSpec* format) { return opener.Open(format); });
    sound.Play(*wav_);
    ASSERT_TRUE(opener.AwaitEntered()) << "Play did not start opening the device";
    EXPECT_EQ(sound.Driver(), "") << "the device counts as open while its opening is held";
    sound.Play(*wav_);  // still opening: skipped too
    opener.LetGo();
    sound.WaitUntilSettled();
    EXPECT_TRUE(opener.LetGoByTheTest()) << "Play waited for the device to open";
    EXPECT_EQ(sound.Driver(), "dummy");
    EXPECT_EQ(sound.QueuedBytes(), 0u) << "a sound asked for while the device opened was kept for later";
    sound.Play(*wav_);
    sound.WaitUntilSettled();
    EXPECT_GT(sound.QueuedBytes(), 0u) << "the device opened, the next sound plays";
}

// Each in a process of its own, with a driver that cannot start (or ALSA,
// which fails on a machine without a sound card): the game still gets a
// device, SDL's silent one, and standard error holds at most the game's own
// one line about it, never the libraries' messages.
TEST_F(MoveSoundTest, WithoutAWorkingDriverTheGamePlaysOnInSilenceAndSaysSoOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* driver : {"no-such-driver", "alsa"}) {
        SCOPED_TRACE(driver);
        EXPECT_EXIT(
            {
                setenv("SDL_AUDIODRIVER", driver, 1);
                SilenceLibraryMessages();
                MoveSound sound;
                sound.Play(*wav_);
                sound.WaitUntilSettled();
                sound.Play(*wav_);
                sound.WaitUntilSettled();
                const bool silent = sound.Driver() == "dummy";
                const bool playing = sound.QueuedBytes() > 0;
                std::fprintf(stderr, "%s", silent ? "(silent)\n" : "");
                unlink(wav_->c_str());  // this process's own copy: it ends here, before the suite's tear-down
                std::exit(playing ? 0 : 1);
            },
            ::testing::ExitedWithCode(0),
            "^(kestrel: no sound \\([^\n]*\\); the game plays silently\n\\(silent\\)\n)?$");
    }
}

}  // namespace
}  // namespace desktop
