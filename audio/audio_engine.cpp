// OpenAL calls, kept thin: the decisions come from sound_cues and voice_pool.
#include "audio/audio_engine.h"

#include "audio/sound_file.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Every source fades with distance the same way; a cue's reach sets where the fading starts.
constexpr float farthest = 250.0f;

// While OpenAL probes its backends, the sound libraries below it (ALSA above all) write their
// own failures to standard error, many lines for one missing card; the game reports the outcome
// in one line instead. Someone asking OpenAL for its log (ALSOFT_LOGLEVEL) still sees it all.
class QuietStandardError {
public:
    // The destructor undoes the redirection, so the object's scope is the stretch of silence. Each
    // early return leaves saved_ at -1, which tells the destructor that there is nothing to
    // restore. File descriptors belong to the whole process: what other threads write to standard
    // error meanwhile is lost too.
    QuietStandardError() {
        if (std::getenv("ALSOFT_LOGLEVEL")) return;
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (devNull < 0) return;
        // The old standard error is saved before it is replaced; if dup fails, nothing is
        // redirected, since it could not be put back.
        saved_ = dup(STDERR_FILENO);
        if (saved_ >= 0) dup2(devNull, STDERR_FILENO);
        close(devNull);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// Both formats are 16-bit, to match the shorts readSoundFile delivers. Any count but 2 is taken as
// mono, which holds because readSoundFile refuses files with other than 1 or 2 channels.
ALenum alFormat(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// A relative source has its position measured from the listener, so zero means at the ears,
// wherever the camera goes. Voices are reused, so every setting is written each time; otherwise a
// cue would inherit the place or the relative flag of the one before.
void place(ALuint source, const SoundCue& cue) {
    alSourcei(source, AL_SOURCE_RELATIVE, cue.atListener ? AL_TRUE : AL_FALSE);
    const glm::vec3 p = cue.atListener ? glm::vec3(0.0f) : cue.position;
    alSource3f(source, AL_POSITION, p.x, p.y, p.z);
    // With the clamped inverse model and a rolloff of 1 the gain is reach / distance: for a reach
    // of 12 it is 1 up to 12 units, 0.5 at 24, and stays at 12 / 250 = 0.048 from 250 on.
    alSourcef(source, AL_REFERENCE_DISTANCE, cue.reach);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    alSourcef(source, AL_MAX_DISTANCE, farthest);
}

}  // namespace

bool isRealOutput(const std::string& deviceName) {
    return deviceName != "No Output";
}

AudioEngine::AudioEngine(std::ostream& log, bool acceptSilentOutput) {
    {
        QuietStandardError quiet;
        device_ = alcOpenDevice(nullptr);
    }
    if (device_) {
        const ALCchar* name = alcGetString(device_, ALC_ALL_DEVICES_SPECIFIER);
        if (!acceptSilentOutput && !isRealOutput(name ? name : "")) {
            alcCloseDevice(device_);
            device_ = nullptr;
        }
    }
    if (device_) {
        context_ = alcCreateContext(device_, nullptr);
        // Failing here takes both steps back, context before device, so that afterwards either
        // both pointers are set or both are null. The other methods rely on this and test context_
        // alone.
        if (!context_ || !alcMakeContextCurrent(context_)) {
            if (context_) alcDestroyContext(context_);
            context_ = nullptr;
            alcCloseDevice(device_);
            device_ = nullptr;
        }
    }
    if (!context_) {
        log << "No audio device: playing without sound" << std::endl;
        return;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    if (alcIsExtensionPresent(device_, "ALC_SOFT_device_clock")) {
        // Kept as a plain pointer and cast where it is called. Where the extension is missing it
        // stays null and clockSeconds answers -1.
        clockQuery_ = alcGetProcAddress(device_, "alcGetInteger64vSOFT");
    }
    alGenBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    // voices_ and voiceStates_ run in parallel: index i means the same voice in both, so they must
    // keep the same size.
    voices_.resize(voiceCount);
    voiceStates_.resize(voiceCount);
    alGenSources(static_cast<ALsizei>(voices_.size()), voices_.data());
    alGenSources(static_cast<ALsizei>(loops_.size()), loops_.data());
    for (ALuint loop : loops_) alSourcei(loop, AL_LOOPING, AL_TRUE);
}

AudioEngine::~AudioEngine() {
    if (!context_) return;
    // The order matters: OpenAL does not delete a buffer that a source still holds, so sources go
    // before buffers, and all of them go while the context is still current.
    alSourceStopv(static_cast<ALsizei>(voices_.size()), voices_.data());
    alSourceStopv(static_cast<ALsizei>(loops_.size()), loops_.data());
    alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
    alDeleteSources(static_cast<ALsizei>(loops_.size()), loops_.data());
    alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    // Closing is what finishes a file the device writes to (OpenAL Soft's wave writer).
    alcCloseDevice(device_);
}

void AudioEngine::loadSounds(std::ostream& errors) {
    for (const SoundFile& file : soundFiles()) {
        const SoundData data = readSoundFile(file.path);
        if (!data.problem.empty()) {
            errors << "ERROR::SOUND:: could not load \"" << file.path << "\": " << data.problem
                   << "; that sound stays silent" << std::endl;
            continue;
        }
        // Set even without a device, so loaded() tells whether the file was good, not whether it
        // can be heard. play and setLoop skip a sound whose flag is false.
        loaded_[soundIndex(file.id)] = true;
        if (!context_) continue;
        // The size is in bytes, not samples: one second of stereo at 44100 Hz is 88200 shorts, so
        // 176400 bytes. OpenAL copies them, so data may go at the end of the round.
        alBufferData(buffers_[soundIndex(file.id)], alFormat(data.channels), data.samples.data(),
                     static_cast<ALsizei>(data.samples.size() * sizeof(short)), data.rate);
    }
}

void AudioEngine::setListener(const Listener& l) {
    if (!context_) return;
    alListener3f(AL_POSITION, l.position.x, l.position.y, l.position.z);
    alListener3f(AL_VELOCITY, l.velocity.x, l.velocity.y, l.velocity.z);
    const float orientation[6] = {l.front.x, l.front.y, l.front.z, l.up.x, l.up.y, l.up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioEngine::setMasterGain(float gain) {
    if (context_) alListenerf(AL_GAIN, gain);
}

// OpenAL does not report the end of a sound, so the busy flags go stale until this asks for each
// state. It can only free voices; play is what marks one busy. A paused voice stays busy, or its
// held sound could be taken over.
void AudioEngine::refreshVoices() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voiceStates_[i].busy) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(voices_[i], AL_SOURCE_STATE, &state);
        voiceStates_[i].busy = state == AL_PLAYING || state == AL_PAUSED;
    }
}

void AudioEngine::play(const SoundCue& cue, double now) {
    if (!context_ || paused_ || !loaded(cue.sound)) return;
    refreshVoices();
    const std::size_t i = pickVoice(voiceStates_);
    const ALuint voice = voices_[i];
    // A picked voice may still be sounding when all are busy, and OpenAL refuses a new buffer on a
    // playing or paused source. Stopping a free voice does no harm.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffers_[soundIndex(cue.sound)]));
    place(voice, cue);
    alSourcef(voice, AL_GAIN, cue.gain);
    alSourcePlay(voice);
    // The cue's own gain is stored, without the fading by distance, and pickVoice compares these
    // values when it has to cut a sound off.
    voiceStates_[i] = {true, cue.gain, now};
}

// Made to be called every frame: loopPlaying_ remembers what was asked for last time, so the
// source is started or paused only on a change, while place, gain and pitch are written on each
// call with a gain above 0.
void AudioEngine::setLoop(LoopSlot slot, SoundId sound, float gain, float pitch, const glm::vec3* position) {
    if (!context_) return;
    const std::size_t i = static_cast<std::size_t>(slot);
    const ALuint source = loops_[i];
    if (gain <= 0.0f || !loaded(sound)) {
        // Paused rather than stopped, so the loop later goes on from the same point instead of its
        // beginning. During pauseAll the source is held already and only the flag changes.
        if (loopPlaying_[i] && !paused_) alSourcePause(source);
        loopPlaying_[i] = false;
        return;
    }
    // Playing a source that already plays restarts it from the beginning, so without this test a
    // loop would stutter at its first samples on every frame.
    if (!loopPlaying_[i]) {
        ALint buffer = 0;
        alGetSourcei(source, AL_BUFFER, &buffer);
        // A loop that comes back is a paused source still holding its buffer, and OpenAL would
        // refuse to attach one there. So the buffer is attached on the first start and left alone
        // afterwards.
        if (buffer != static_cast<ALint>(buffers_[soundIndex(sound)])) {
            alSourcei(source, AL_BUFFER, static_cast<ALint>(buffers_[soundIndex(sound)]));
        }
        // A loop sets its own loudness by distance (the windmills): OpenAL's fading is off.
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        if (!paused_) alSourcePlay(source);
        loopPlaying_[i] = true;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, position ? AL_FALSE : AL_TRUE);
    const glm::vec3 p = position ? *position : glm::vec3(0.0f);
    alSource3f(source, AL_POSITION, p.x, p.y, p.z);
    alSourcef(source, AL_GAIN, gain);
    alSourcef(source, AL_PITCH, pitch);
}

void AudioEngine::pauseAll() {
    // A second call must do nothing: it would find no voice playing, empty pausedVoices_, and
    // resumeAll would then leave the held one-shots silent.
    if (!context_ || paused_) return;
    paused_ = true;
    pausedVoices_.clear();
    for (ALuint voice : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        // Only voices that are sounding are noted. Resuming a finished one would play its old cue
        // again from the start.
        if (state == AL_PLAYING) pausedVoices_.push_back(voice);
    }
    std::vector<ALuint> sources = pausedVoices_;
    for (std::size_t i = 0; i < loops_.size(); ++i) {
        // loopPlaying_ stays as it is through the pause; resumeAll reads it to know which loops to
        // start.
        if (loopPlaying_[i]) sources.push_back(loops_[i]);
    }
    // One call, so every sound stops at the same sample.
    if (!sources.empty()) alSourcePausev(static_cast<ALsizei>(sources.size()), sources.data());
}

void AudioEngine::resumeAll() {
    if (!context_ || !paused_) return;
    paused_ = false;
    std::vector<ALuint> sources = pausedVoices_;
    pausedVoices_.clear();
    // The loops that should play now, which may differ from those paused (setLoop while paused).
    for (std::size_t i = 0; i < loops_.size(); ++i) {
        if (loopPlaying_[i]) sources.push_back(loops_[i]);
    }
    // Playing a paused source continues it where it was held, and the single call starts them all
    // together.
    if (!sources.empty()) alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
}

double AudioEngine::clockSeconds() const {
    if (!context_ || !clockQuery_) return -1.0;
    ALCint64SOFT nanoseconds = 0;
    reinterpret_cast<LPALCGETINTEGER64VSOFT>(clockQuery_)(device_, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return static_cast<double>(nanoseconds) * 1e-9;
}

std::size_t AudioEngine::sourcesPlaying() const {
    if (!context_) return 0;
    // Up to 24 voices and 4 loops. OpenAL is asked for each state because the busy flags also
    // count paused voices.
    std::vector<ALuint> sources = voices_;
    sources.insert(sources.end(), loops_.begin(), loops_.end());
    std::size_t playing = 0;
    for (ALuint source : sources) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        playing += state == AL_PLAYING ? 1 : 0;
    }
    return playing;
}

std::size_t AudioEngine::busyVoices() {
    if (!context_) return 0;
    refreshVoices();
    std::size_t busy = 0;
    for (const VoiceState& v : voiceStates_) busy += v.busy ? 1 : 0;
    return busy;
}
