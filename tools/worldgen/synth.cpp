// Deterministic synthesis helpers and the WAV writer.
#include "worldgen/synth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>

namespace synth {

// Provides the steps from seeds, frequencies and times to a finished sound file at kRate. Noise
// and Biquad work one sample at a time and carry state, so their output depends on the order of
// calls, while decay and gate depend only on their arguments. On whole buffers, mixInto sums
// layers without limiting them, normalise rescales the result to a chosen peak, and writeWav
// clamps whatever still exceeds full scale.
int frames(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

Noise::Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    // Shifts and xors turn a zero state into zero again, so every later draw would be 0.
    if (state_ == 0) state_ = 1;
}

double Noise::uniform() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t x = state_ * 0x2545F4914F6CDD1Dull;
    // The top 53 bits fit a double exactly. Scaled by 2^-53, the largest result is 1 - 2^-53, so 1
    // itself is never returned.
    return static_cast<double>(x >> 11) * (1.0 / 9007199254740992.0);
}

double Noise::white() {
    return 2.0 * uniform() - 1.0;
}

namespace {

// The cookbook's cos(w) and alpha for a corner (or centre) frequency and a quality.
struct CookbookTerms {
    double c, alpha;
};
CookbookTerms cookbookTerms(double frequency, double q) {
    const double w = 2.0 * kPi * frequency / kRate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

}  // namespace

// All three responses share this denominator and differ only in the numerator. At 0 Hz it sums to
// 2 - 2c before the division, as does lowPass's numerator, which gives that filter unity gain
// there.
Biquad Biquad::normalised(double b0, double b1, double b2, double c, double alpha) {
    Biquad f;
    const double a0 = 1.0 + alpha;
    f.b0_ = b0 / a0;
    f.b1_ = b1 / a0;
    f.b2_ = b2 / a0;
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - alpha) / a0;
    return f;
}

Biquad Biquad::lowPass(double frequency, double q) {
    const auto [c, alpha] = cookbookTerms(frequency, q);
    return normalised((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, c, alpha);
}

Biquad Biquad::highPass(double frequency, double q) {
    const auto [c, alpha] = cookbookTerms(frequency, q);
    return normalised((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, c, alpha);
}

Biquad Biquad::bandPass(double frequency, double q) {
    const auto [c, alpha] = cookbookTerms(frequency, q);
    return normalised(alpha, 0.0, -alpha, c, alpha);
}

double Biquad::operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older values move first; setting x1_ before x2_ would lose the previous input.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void Biquad::retune(const Biquad& other) {
    b0_ = other.b0_;
    b1_ = other.b1_;
    b2_ = other.b2_;
    a1_ = other.a1_;
    a2_ = other.a2_;
}

double decay(double t, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / tau);
}

double gate(double t, double start, double attack, double end, double release) {
    if (t < start || t > end) return 0.0;
    const double in = attack > 0.0 ? std::min(1.0, (t - start) / attack) : 1.0;
    const double out = release > 0.0 ? std::min(1.0, (end - t) / release) : 1.0;
    // The smaller ramp wins, so overlapping ramps never reach 1: with start 0, end 1 and both
    // ramps 1 second long, the peak is 0.5 at t = 0.5.
    return std::min(in, out);
}

void mixInto(Samples& target, const Samples& source, int offset, double gain) {
    for (std::size_t i = 0; i < source.size(); ++i) {
        // A negative offset wraps to a huge index, so the loop ends at once and nothing is mixed.
        const std::size_t at = static_cast<std::size_t>(offset) + i;
        if (at >= target.size()) break;
        target[at] += static_cast<float>(gain * source[i]);
    }
}

void normalise(Samples& samples, double peak) {
    float largest = 0.0f;
    for (float s : samples) largest = std::max(largest, std::fabs(s));
    // Silence stays as it is, which also avoids dividing by zero.
    if (largest <= 0.0f) return;
    const double scale = peak / largest;
    for (float& s : samples) s = static_cast<float>(s * scale);
}

Samples seamlessLoop(const Samples& take, int length) {
    // The take must be at least length long and at most twice that, since the fade has to fit in
    // the loop. With 1000 samples and length 800, the first 200 are blended and loop[0] is nearly
    // take[800], the sample that followed the loop's last one, take[799].
    const int fade = static_cast<int>(take.size()) - length;
    Samples loop(take.begin(), take.begin() + length);
    // Equal-power fade: uncorrelated noise keeps its loudness through the join.
    for (int i = 0; i < fade; ++i) {
        const double w = (i + 0.5) / fade;
        loop[static_cast<std::size_t>(i)] =
            static_cast<float>(loop[static_cast<std::size_t>(i)] * std::sin(0.5 * kPi * w) +
                               take[static_cast<std::size_t>(length + i)] * std::cos(0.5 * kPi * w));
    }
    return loop;
}

bool writeWav(const std::string& path, const Samples& samples) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::cerr << "vortball_worldgen: cannot write " << path << ": " << sf_strerror(nullptr) << "\n";
        return false;
    }
    // Rounded here rather than by libsndfile, so the bytes do not depend on its float handling.
    std::vector<short> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Clamping comes before scaling because 1.2 would become 39320, too large for a short.
        const double v = std::clamp(static_cast<double>(samples[i]), -1.0, 1.0);
        pcm[i] = static_cast<short>(std::lround(v * 32767.0));
    }
    const sf_count_t written = sf_write_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // Closed before either result is tested, so a short write still releases the file.
    const bool closed = sf_close(file) == 0;
    if (written != static_cast<sf_count_t>(pcm.size()) || !closed) {
        std::cerr << "vortball_worldgen: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace synth
