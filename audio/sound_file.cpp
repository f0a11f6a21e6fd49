// Sound files through libsndfile.
#include "audio/sound_file.h"

#include <sndfile.h>

SoundData readSoundFile(const std::string& path) {
    SoundData data;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // With no file to ask, a null handle makes libsndfile give the reason of the last failed
        // open.
        data.problem = sf_strerror(nullptr);
        // libsndfile ends some of its messages with a full stop, which reads badly mid-line.
        if (!data.problem.empty() && data.problem.back() == '.') data.problem.pop_back();
        return data;
    }
    if (info.channels < 1 || info.channels > 2) {
        data.problem = std::to_string(info.channels) + " channels, not 1 or 2";
    } else if (info.frames <= 0) {
        data.problem = "no samples";
    } else if (info.samplerate <= 0) {
        data.problem = "no sample rate";
    } else {
        data.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
        // Counts frames, not samples: 1000 stereo frames fill 2000 shorts and return 1000. A
        // smaller count means the data stopped before the length the header promised.
        const sf_count_t read = sf_readf_short(file, data.samples.data(), info.frames);
        if (read != info.frames) data.problem = "the file ends early";
    }
    sf_close(file);
    if (!data.problem.empty()) {
        // Samples read before the failure are dropped, so a result with a problem has no samples
        // and keeps channels and rate at 0.
        data.samples.clear();
        return data;
    }
    data.channels = info.channels;
    data.rate = info.samplerate;
    return data;
}
