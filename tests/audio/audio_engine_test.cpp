// The OpenAL layer without a sound card: OpenAL Soft's backends are chosen by ALSOFT_DRIVERS,
// read once per process, so each case runs in a child process of its own. No device gives one
// line and silence; a broken sound file one line naming it; the voice pool never grows; a pause
// holds every sound.
#include "audio/audio_engine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs body in a child with ALSOFT_DRIVERS set to drivers; returns what body returned.
std::string inChild(const std::string& drivers, const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);
        const std::string result = body();
        const ssize_t written = write(pipeEnds[1], result.data(), result.size());
        // A normal exit, so the sanitizers check the child for leaks too.
        std::exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string out;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "[child failed]";
    return out;
}

// Loads the sounds the build wrote into the run folder, as the game finds them from there.
void loadTheGamesSounds(AudioEngine& engine, std::ostream& errors) {
    const fs::path previous = fs::current_path();
    fs::current_path(VORTBALL_RUN_DIR);
    engine.loadSounds(errors);
    fs::current_path(previous);
}

TEST(NoDevice, OneLineAndEveryCallDoesNothing) {
    // No backend at all, and OpenAL Soft's "No Output" backend: both mean no device.
    for (const char* drivers : {"no-such-backend", "null"}) {
        const std::string result = inChild(drivers, [] {
            std::ostringstream log;
            AudioEngine engine(log);
            SoundCue cue;
            engine.play(cue, 0.0);
            engine.setLoop(LoopSlot::Wind, SoundId::Wind, 0.5f, 1.0f, nullptr);
            engine.setListener(Listener{});
            engine.pauseAll();
            engine.play(cue, 0.0);
            engine.resumeAll();
            return log.str() + (engine.active() ? "active" : "inactive") + " " + std::to_string(engine.clockSeconds()) +
                   " " + std::to_string(engine.busyVoices());
        });
        EXPECT_EQ(result, "No audio device: playing without sound\ninactive -1.000000 0") << drivers;
    }
}

// The null device mixes in real time, so a one-shot that is not held ends on the wall clock.
TEST(SilentOutput, PauseHoldsEverySoundAndResumeGoesOnFromWhereItStood) {
    const std::string result = inChild("null", [] {
        std::ostringstream log, errors;
        AudioEngine engine(log, true);
        loadTheGamesSounds(engine, errors);
        std::string out = log.str() + errors.str();
        auto playing = [&] {
            return std::to_string(engine.sourcesPlaying()) + "/" + std::to_string(engine.busyVoices());
        };
        SoundCue cue;
        cue.gain = 0.5f;
        for (SoundId id : {SoundId::Beep, SoundId::Catch}) {  // 0.15 s and 0.25 s long
            cue.sound = id;
            engine.play(cue, 0.0);
        }
        engine.setLoop(LoopSlot::Murmur, SoundId::Murmur, 0.5f, 1.0f, nullptr);
        out += "before " + playing();
        engine.pauseAll();
        engine.pauseAll();  // twice must not lose what the first one held
        out += ", paused " + playing();
        // While paused: a cue is dropped, a loop asked to start waits for the resume.
        engine.play(cue, 0.1);
        engine.setLoop(LoopSlot::Wind, SoundId::Wind, 0.5f, 1.0f, nullptr);
        out += " " + playing();
        usleep(500000);  // longer than both one-shots
        engine.resumeAll();
        out += ", resumed " + playing();
        engine.resumeAll();
        usleep(600000);
        out += ", later " + playing();
        return out;
    });
    EXPECT_EQ(result, "before 3/2, paused 0/2 0/2, resumed 4/2, later 2/0");
}

// A data folder with only some sound files, one of them damaged.
class SoundFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vortball_sounds_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        fs::create_directories(folder / "_Sounds");
        for (const SoundFile& file : soundFiles()) {
            fs::copy_file(fs::path(VORTBALL_RUN_DIR) / file.path, folder / file.path);
        }
        fs::remove(folder / "_Sounds/cheer.wav");
        std::ofstream(folder / "_Sounds/kick.wav", std::ios::trunc) << "RIFF, but not a sound";
        // A header with no samples after it.
        fs::resize_file(folder / "_Sounds/bang.wav", 44);
        previous = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    fs::path folder, previous;
};

TEST_F(SoundFolder, EachMissingOrDamagedFileIsOneLineAndOnlyThatSoundIsSilent) {
    const std::string result = inChild("null", [] {
        std::ostringstream log, errors;
        AudioEngine engine(log, true);
        engine.loadSounds(errors);
        std::string silent;
        for (const SoundFile& file : soundFiles()) {
            if (!engine.loaded(file.id)) silent += std::string(file.path) + " ";
        }
        return errors.str() + "silent: " + silent;
    });
    std::istringstream lines(result);
    std::string line;
    std::vector<std::string> named;
    while (std::getline(lines, line)) {
        if (line.rfind("ERROR::SOUND:: could not load \"", 0) == 0) named.push_back(line);
    }
    ASSERT_EQ(named.size(), 3u) << result;
    EXPECT_NE(named[0].find("\"_Sounds/kick.wav\": "), std::string::npos) << named[0];
    EXPECT_NE(named[1].find("\"_Sounds/cheer.wav\": "), std::string::npos) << named[1];
    EXPECT_NE(named[2].find("\"_Sounds/bang.wav\": "), std::string::npos) << named[2];
    ASSERT_NE(result.find("silent: "), std::string::npos) << result;
    EXPECT_EQ(result.substr(result.find("silent: ")), "silent: _Sounds/kick.wav _Sounds/cheer.wav _Sounds/bang.wav ");
}

TEST(SilentOutput, PlaysOnAPoolThatNeverGrowsAndItsClockRuns) {
    const std::string result = inChild("null", [] {
        std::ostringstream log, errors;
        AudioEngine engine(log, true);
        loadTheGamesSounds(engine, errors);
        std::string out = log.str() + errors.str();
        // More long sounds at once than there are voices: the quiet ones make way.
        SoundCue cue;
        cue.sound = SoundId::Cheer;
        for (int i = 0; i < 40; ++i) {
            cue.gain = i < 30 ? 0.2f : 0.9f;
            engine.play(cue, i * 0.01);
        }
        out += "busy " + std::to_string(engine.busyVoices());
        const double start = engine.clockSeconds();
        usleep(200000);
        out += engine.clockSeconds() > start ? " clock runs" : " clock stands";
        return out;
    });
    EXPECT_EQ(result, "busy 24 clock runs");
}

}  // namespace
