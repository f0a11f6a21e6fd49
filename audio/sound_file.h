// Reading a sound file into memory with libsndfile, with the reason when it cannot be used.
#pragma once

#include <string>
#include <vector>

struct SoundData {
    std::vector<short> samples;  // interleaved
    int channels = 0;
    int rate = 0;
    std::string problem;  // empty when the sound can be played
};

// Mono or stereo, at least one frame; anything else comes back with its problem.
SoundData readSoundFile(const std::string& path);
