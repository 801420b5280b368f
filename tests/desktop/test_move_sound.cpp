#include <gtest/gtest.h>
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

// One test program per driver setting: SDL keeps its audio driver for the process.
TEST_F(MoveSoundTest, ANewSoundCutsThePreviousOneShort) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MoveSound sound;
    sound.Play(*wav_);  // starts the device by itself
    const uint32_t one = sound.QueuedBytes();
    ASSERT_GT(one, 0u);
    sound.Play(*wav_);
    sound.Play(*wav_);
    EXPECT_LE(sound.QueuedBytes(), one);
    EXPECT_GT(sound.QueuedBytes(), one / 2);
    sound.Play("/nonexistent/get.wav");  // silence, and the sound before stops too
    EXPECT_EQ(sound.QueuedBytes(), 0u);
    sound.Play("");
    EXPECT_EQ(sound.QueuedBytes(), 0u);
    sound.Play(*wav_);  // and the sound again after the silence
    EXPECT_GT(sound.QueuedBytes(), one / 2);
}

// Run in a process of its own, with a driver that cannot start: the game
// still gets a device, SDL's silent one.
TEST_F(MoveSoundTest, WithoutAWorkingDriverTheGamePlaysOnInSilence) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            MoveSound sound;
            sound.Play(*wav_);
            const bool silentDevice = sound.Driver() == "dummy" && sound.QueuedBytes() > 0;
            unlink(wav_->c_str());  // this process's own copy: it ends here, before the suite's tear-down
            std::exit(silentDevice ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace desktop
