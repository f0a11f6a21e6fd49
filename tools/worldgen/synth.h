// The building blocks the game's sounds are synthesised from: a seeded noise source, filters,
// envelopes and loop seams, all deterministic so every run writes the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

inline constexpr int kRate = 44100;  // OpenAL Soft's default mixing rate: no resampling in play
inline constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

// Seconds to a sample count at kRate.
int frames(double seconds);

// A small, fast, seeded generator (xorshift64*): the same seed gives the same noise everywhere.
class Noise {
public:
    explicit Noise(std::uint64_t seed);
    double uniform();  // [0, 1)
    double white();    // [-1, 1)
    double between(double low, double high) { return low + (high - low) * uniform(); }

private:
    std::uint64_t state_;
};

// A second-order section (RBJ cookbook) in direct form I.
class Biquad {
public:
    static Biquad lowPass(double frequency, double q);
    static Biquad highPass(double frequency, double q);
    static Biquad bandPass(double frequency, double q);  // 0 dB at the centre
    double operator()(double x);
    // Keeps the state, moves the corner (for sweeps).
    void retune(const Biquad& other);

private:
    // The section for the cookbook's numerator over cos(w) and alpha, divided through by a0.
    static Biquad normalised(double b0, double b1, double b2, double c, double alpha);

    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// exp(-t / tau): the decay of a struck thing.
double decay(double t, double tau);
// 0 before start, rising over attack, holding, and falling to 0 over release at the end.
double gate(double t, double start, double attack, double end, double release);

// Adds source into target from sample offset on, scaled.
void mixInto(Samples& target, const Samples& source, int offset, double gain);
// Scales so the largest magnitude is peak.
void normalise(Samples& samples, double peak);
// A loop of the given length from a longer take: the take's tail is faded into its head, so the
// last sample runs into the first without a seam.
Samples seamlessLoop(const Samples& take, int length);

// Writes a mono 16-bit WAV file (libsndfile); false, with a line on standard error, on failure.
bool writeWav(const std::string& path, const Samples& samples);

}  // namespace synth
