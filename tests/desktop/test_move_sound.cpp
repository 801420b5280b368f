#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/sdl/move_sound.h"

namespace desktop {
namespace {

// One second of a 440 Hz-ish square wave, 16-bit mono at 22050 Hz.
std::string WriteWav() {
    char path[] = "/tmp/kestrel-sound-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    const uint32_t rate = 22050, bytes = rate * 2;
    std::vector<uint8_t> wav;
    auto put = [&wav](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) wav.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto tag = [&wav](const char* text) { wav.insert(wav.end(), text, text + 4); };
    tag("RIFF"), put(36 + bytes, 4), tag("WAVE"), tag("fmt "), put(16, 4), put(1, 2), put(1, 2);
    put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2), tag("data"), put(bytes, 4);
    for (uint32_t i = 0; i < rate; ++i) put((i / 25) % 2 ? 8000 : static_cast<uint16_t>(-8000), 2);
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

double NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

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
    // Three sounds queued one after the other would be three times one; cut
    // short, they are one (less what the device took meanwhile, which on a
    // busy machine may be more than it took of the first).
    played(*wav_);
    const uint32_t third = played(*wav_);
    EXPECT_GT(third, 0u);
    EXPECT_LT(third, one + one / 2);
    EXPECT_EQ(played("/nonexistent/get.wav"), 0u);  // silence, and the sound before stops too
    EXPECT_EQ(played(""), 0u);
    EXPECT_GT(played(*wav_), 0u);  // and the sound again after the silence
}

// The first sound starts the device on the sound's thread and returns at
// once; it may be skipped, never waited for. (Opening a device costs 5 to
// 110 ms; the limit leaves room for a busy machine's scheduling.)
TEST_F(MoveSoundTest, PlayNeverWaitsForTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MoveSound sound;
    const double start = NowMs();
    sound.Play(*wav_);
    EXPECT_LT(NowMs() - start, 5.0);
    sound.WaitUntilSettled();
    EXPECT_EQ(sound.Driver(), "dummy");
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
