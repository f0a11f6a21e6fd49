// The thin OpenAL Soft layer: the device and context, one buffer per sound, a small pool of
// sources for one-shot cues and a source per loop, the listener. Without a device every call
// does nothing, so the game plays on exactly as it would in silence.
#pragma once

#include "audio/sound_catalog.h"
#include "audio/sound_cues.h"
#include "audio/voice_pool.h"

#include <AL/alc.h>
#include <glm/vec3.hpp>

#include <array>
#include <ostream>
#include <string>
#include <vector>

// OpenAL Soft opens its "No Output" device when configured to: it plays to nowhere, so the
// game counts it as no device.
bool isRealOutput(const std::string& deviceName);

struct Listener {
    glm::vec3 position{0.0f};
    glm::vec3 front{0.0f, 0.0f, -1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 velocity{0.0f};
};

// The loops, each on a source of its own.
enum class LoopSlot { Murmur, Wind, WhooshA, WhooshB };
inline constexpr std::size_t loopSlotCount = 4;

class AudioEngine {
public:
    // Opens OpenAL's default device. Without a usable one it writes "No audio device: playing
    // without sound" to log and stays inactive. acceptSilentOutput takes even OpenAL Soft's
    // "No Output" device (the benchmark measures the calls with it).
    explicit AudioEngine(std::ostream& log, bool acceptSilentOutput = false);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    bool active() const { return context_ != nullptr; }

    // Reads every sound file below the working directory, also without a device (so a broken
    // file shows anyway); each missing or damaged one is reported in one line on errors and
    // stays silent.
    void loadSounds(std::ostream& errors);
    bool loaded(SoundId id) const { return loaded_[soundIndex(id)]; }

    void setListener(const Listener& listener);
    void setMasterGain(float gain);
    // Starts a one-shot cue on a free voice, or on the quietest, oldest one when all are busy.
    void play(const SoundCue& cue, double now);
    // Keeps a loop playing with these settings; at the listener when position is null. A loop
    // with gain 0 is paused.
    void setLoop(LoopSlot slot, SoundId sound, float gain, float pitch, const glm::vec3* position);

    // Holds every sound where it stands (the game's pause) and lets it go on from there. While
    // paused, new cues are dropped and a loop asked to start waits for resumeAll.
    void pauseAll();
    void resumeAll();
    bool paused() const { return paused_; }

    // Seconds of sound the device has played since it opened; -1 without a device.
    double clockSeconds() const;
    // Voices holding a one-shot right now, playing or paused.
    std::size_t busyVoices();
    // Sources (one-shots and loops) OpenAL is playing right now: 0 while paused.
    std::size_t sourcesPlaying() const;

    static constexpr std::size_t voiceCount = 24;

private:
    void refreshVoices();

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::array<unsigned, soundCount> buffers_{};
    std::array<bool, soundCount> loaded_{};
    std::vector<unsigned> voices_;
    std::vector<VoiceState> voiceStates_;
    std::array<unsigned, loopSlotCount> loops_{};
    std::array<bool, loopSlotCount> loopPlaying_{};
    bool paused_ = false;
    std::vector<unsigned> pausedVoices_;  // the one-shots pauseAll held, for resumeAll
    void* clockQuery_ = nullptr;          // alcGetInteger64vSOFT, where the device has a clock
};
