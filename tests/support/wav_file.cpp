// Reading and measuring recordings.
#include "tests/support/wav_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

std::optional<Recording> readRecording(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return std::nullopt;
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    Recording r;
    r.rate = info.samplerate;
    r.mono.resize(static_cast<std::size_t>(read));
    for (std::size_t i = 0; i < r.mono.size(); ++i) {
        float sum = 0.0f;
        for (int c = 0; c < info.channels; ++c) sum += interleaved[i * static_cast<std::size_t>(info.channels) + c];
        r.mono[i] = sum / static_cast<float>(info.channels);
    }
    return r;
}

std::vector<float> readSound(const std::string& path, double fromSeconds, double seconds) {
    std::optional<Recording> r = readRecording(path);
    if (!r) return {};
    const std::size_t first = static_cast<std::size_t>(fromSeconds * r->rate);
    const std::size_t count = static_cast<std::size_t>(seconds * r->rate);
    if (first >= r->mono.size()) return {};
    return std::vector<float>(r->mono.begin() + static_cast<long>(first),
                              r->mono.begin() + static_cast<long>(std::min(r->mono.size(), first + count)));
}

namespace {

std::size_t sampleAt(const Recording& r, double seconds) {
    return static_cast<std::size_t>(std::clamp(seconds * r.rate, 0.0, static_cast<double>(r.mono.size())));
}

double toDb(double rms) {
    return rms > 1e-10 ? 20.0 * std::log10(rms) : -200.0;
}

}  // namespace

double levelDb(const Recording& r, double from, double to) {
    const std::size_t a = sampleAt(r, from), b = sampleAt(r, to);
    if (b <= a) return -200.0;
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(r.mono[i]) * r.mono[i];
    return toDb(std::sqrt(sum / static_cast<double>(b - a)));
}

double loudestDb(const Recording& r, double from, double to, double window) {
    double loudest = -200.0;
    for (double t = from; t + window <= to; t += window / 2) loudest = std::max(loudest, levelDb(r, t, t + window));
    return loudest;
}

SoundMatch findSound(const Recording& r, const std::vector<float>& sound, double from, double to) {
    SoundMatch best;
    const std::size_t n = sound.size();
    if (n == 0 || n >= r.mono.size()) return best;
    const std::size_t a = sampleAt(r, from), b = std::min(sampleAt(r, to), r.mono.size() - n);
    if (b <= a) return best;
    double soundEnergy = 0.0;
    for (float s : sound) soundEnergy += static_cast<double>(s) * s;
    // The recording's energy under the sliding window, kept up to date as it moves.
    double energy = 0.0;
    for (std::size_t i = a; i < a + n; ++i) energy += static_cast<double>(r.mono[i]) * r.mono[i];
    for (std::size_t lag = a; lag < b; ++lag) {
        double dot = 0.0;
        for (std::size_t i = 0; i < n; ++i) dot += static_cast<double>(r.mono[lag + i]) * sound[i];
        const double score = energy > 0.0 ? dot / std::sqrt(energy * soundEnergy) : 0.0;
        if (score > best.score) best = {static_cast<double>(lag) / r.rate, score};
        energy +=
            static_cast<double>(r.mono[lag + n]) * r.mono[lag + n] - static_cast<double>(r.mono[lag]) * r.mono[lag];
    }
    return best;
}
