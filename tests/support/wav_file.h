// What the game played, read from the WAV file OpenAL Soft's wave writer made, and measured:
// loudness over a stretch of time and where a known sound starts in it.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Recording {
    std::vector<float> mono;  // the channels' mean
    int rate = 0;
    double seconds() const { return rate > 0 ? static_cast<double>(mono.size()) / rate : 0.0; }
};

std::optional<Recording> readRecording(const std::string& path);
// The first channel of a sound file, for finding it in a recording.
std::vector<float> readSound(const std::string& path, double fromSeconds, double seconds);

// Root-mean-square level of the stretch in dB below full scale (-200 for silence).
double levelDb(const Recording& r, double from, double to);
// The loudest window of the given length within the stretch, in dB below full scale.
double loudestDb(const Recording& r, double from, double to, double window);

struct SoundMatch {
    double at = 0.0;     // seconds into the recording where the sound starts
    double score = 0.0;  // normalised correlation, 1 for the sound alone
};
// Where in [from, to) the sound starts, by normalised cross-correlation.
SoundMatch findSound(const Recording& r, const std::vector<float>& sound, double from, double to);
