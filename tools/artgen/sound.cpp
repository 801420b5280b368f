// The move sound: a card snapped onto the pile. A short band of filtered
// noise for the snap, a soft falling tone under it for the weight of the
// card, both dying away within a tenth of a second.
#include <algorithm>
#include <cmath>

#include "tools/artgen/pictures.h"

namespace art {

namespace {

constexpr float PI = 3.14159265358979f;

// A two-pole band-pass filter (constant peak gain), direct form I.
class BandPass {
public:
    BandPass(float rate, float centre, float q) {
        const float w = 2 * PI * centre / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    float operator()(float x) {
        const float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    float b0_, b2_, a1_, a2_;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Fixed-seed noise, so every build writes the same file.
class Noise {
public:
    float operator()() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
    }

private:
    uint32_t state_ = 0x4B455354u;
};

}  // namespace

Sound SynthesizeMoveSound() {
    Sound sound;
    sound.rate = 22050;
    const int count = sound.rate * 90 / 1000;
    std::vector<float> mix(static_cast<size_t>(count));

    Noise noise;
    BandPass snap(static_cast<float>(sound.rate), 3400.0f, 1.1f);
    BandPass rustle(static_cast<float>(sound.rate), 1500.0f, 0.7f);
    float phase = 0;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / sound.rate;
        const float attack = std::min(1.0f, t / 0.0006f);
        const float n = noise();
        const float click = snap(n) * attack * std::exp(-t / 0.007f);
        const float tail = rustle(n) * 0.35f * attack * std::exp(-t / 0.025f);
        // The thump glides from 190 Hz down towards 90 Hz.
        const float pitch = 90.0f + 100.0f * std::exp(-t / 0.02f);
        phase += 2 * PI * pitch / sound.rate;
        const float thump = 0.45f * std::sin(phase) * std::min(1.0f, t / 0.002f) * std::exp(-t / 0.02f);
        mix[static_cast<size_t>(i)] = click + tail + thump;
    }

    // Peak at 60% of full scale, and a short fade so the end does not click.
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::fabs(v));
    const int fade = sound.rate * 8 / 1000;
    for (int i = 0; i < count; ++i) {
        float v = mix[static_cast<size_t>(i)] / peak * 0.6f;
        if (i >= count - fade) v *= static_cast<float>(count - 1 - i) / fade;
        sound.samples.push_back(static_cast<int16_t>(std::lround(v * 32767.0f)));
    }
    return sound;
}

}  // namespace art
