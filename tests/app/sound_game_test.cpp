// The real game's sound, recorded by OpenAL Soft's wave writer and measured from the samples:
// only the quiet background before the first event, a firework well above it, the kick within a
// frame or two of the shot the trace reports, the cheer right after the goal, and with --mute
// nothing at all.
#include "pilot.h"
#include "tests/support/game_window.h"
#include "tests/support/wav_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

class SoundInGame : public GameWindowTest {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vortball_sound_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        wav = folder + "/played.wav";
        conf = folder + "/alsoft.conf";
        std::ofstream(conf) << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
                               "sample-type = float32\nhrtf = false\n[wave]\nfile = "
                            << wav << "\n";
    }
    void TearDown() override {
        std::remove(wav.c_str());
        std::remove(conf.c_str());
        std::remove(folder.c_str());
    }

    void start(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"-w", "640", "-h", "480"});
        ASSERT_NO_FATAL_FAILURE(startGame(arguments, {"VORTBALL_TRACE=1", "ALSOFT_CONF=" + conf, "ALSOFT_DRIVERS="}));
        trace = std::make_unique<TraceReader>(game->standardErrorPath());
    }

    // Follows the trace until the condition holds for a frame; that frame, or nothing after the timeout.
    std::optional<TraceFrame> waitForFrame(const std::function<bool(const TraceFrame&)>& condition,
                                           double timeoutSeconds = 120.0) {
        std::optional<TraceFrame> found;
        waitUntil(
            [&] {
                while (std::optional<TraceFrame> f = trace->poll()) {
                    if (condition(*f)) {
                        found = f;
                        return true;
                    }
                }
                return false;
            },
            timeoutSeconds);
        return found;
    }

    // Every frame the game traced, read after it ended.
    std::vector<TraceFrame> allFrames() const {
        std::vector<TraceFrame> frames;
        std::istringstream err(game->standardError());
        std::string line;
        while (std::getline(err, line)) {
            if (std::optional<TraceFrame> f = parseTraceLine(line)) frames.push_back(*f);
        }
        return frames;
    }

    // The device's time on the first trace line that starts with the prefix.
    std::optional<double> tracedAudio(const std::string& prefix) const {
        std::istringstream err(game->standardError());
        std::string line;
        while (std::getline(err, line)) {
            if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size()));
        }
        return std::nullopt;
    }

    std::string folder, wav, conf;
    std::unique_ptr<TraceReader> trace;
};

const std::string sounds = std::string(VORTBALL_RUN_DIR) + "/_Sounds/";

// The longest time between two frames around frame i, for "within a frame or two".
double frameTime(const std::vector<TraceFrame>& frames, std::size_t i) {
    double longest = 0.0;
    for (std::size_t j = (i > 2 ? i - 2 : 1); j < std::min(frames.size(), i + 3); ++j) {
        longest = std::max(longest, frames[j].time - frames[j - 1].time);
    }
    return longest;
}

TEST_F(SoundInGame, BackgroundFireworkKickAndCheerStandWhereTheGameReportsThem) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    // Some seconds of the stadium at rest, then a firework by F6.
    std::optional<TraceFrame> first = waitForFrame([](const TraceFrame&) { return true; });
    ASSERT_TRUE(first);
    ASSERT_GE(first->audio, 0.0) << "the wave writer is the game's audio device";
    // The last frame seen before F6 goes: up to it only the background plays (the rocket may
    // start a frame before the first frame that counts its particle).
    std::optional<TraceFrame> quiet = waitForFrame([&](const TraceFrame& f) { return f.time > first->time + 2.5; });
    ASSERT_TRUE(quiet);
    ASSERT_EQ(xdotoolKey(window, "F6"), 0);
    std::optional<TraceFrame> launch = waitForFrame([](const TraceFrame& f) { return f.particles > 0; });
    ASSERT_TRUE(launch);
    ASSERT_TRUE(waitForFrame([&](const TraceFrame& f) { return f.time > launch->time + 4.0; }));

    // Then a goal, scored with real input.
    XTestControls controls(window);
    ASSERT_TRUE(controls.connected());
    PilotOptions options;
    options.log = [](const std::string& line) { std::cout << "pilot: " << line << std::endl; };
    ASSERT_TRUE(flyToGoal(*trace, controls, options)) << game->standardOutput();
    std::optional<TraceFrame> goal = waitForFrame([](const TraceFrame& f) { return f.score > 0; });
    ASSERT_TRUE(goal);
    ASSERT_TRUE(waitForFrame([&](const TraceFrame& f) { return f.time > goal->time + 2.0; }));
    endWithEscape(1);
    EXPECT_EQ(game->standardOutput().find("No audio device"), std::string::npos);

    std::optional<Recording> played = readRecording(wav);
    ASSERT_TRUE(played) << wav;
    const std::vector<TraceFrame> frames = allFrames();
    ASSERT_GT(played->seconds(), frames.back().audio - 0.5) << "the recording runs as long as the game";

    // Before the first event: the crowd and the wind, quiet but there, and nothing standing out.
    const double background = levelDb(*played, 0.5, quiet->audio);
    std::cout << "background " << background << " dB, its loudest 50 ms " << loudestDb(*played, 0.5, quiet->audio, 0.05)
              << " dB" << std::endl;
    EXPECT_GT(background, -60.0);
    EXPECT_LT(background, -20.0);
    EXPECT_LT(loudestDb(*played, 0.5, quiet->audio, 0.05), background + 6.0);

    // The firework: launch whistle, bang and crackle stand at least 10 dB above it.
    const double firework = loudestDb(*played, launch->audio, launch->audio + 4.0, 0.1);
    std::cout << "firework's loudest 100 ms " << firework << " dB" << std::endl;
    EXPECT_GE(firework, background + 10.0);

    // Every shot the trace reports: the kick starts within a frame or two of it.
    const std::vector<float> kick = readSound(sounds + "kick.wav", 0.0, 0.1);
    int shots = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (!(frames[i - 1].held && frames[i].flying)) continue;
        ++shots;
        const double slack = 2.0 * frameTime(frames, i);
        const SoundMatch m = findSound(*played, kick, frames[i].audio - slack, frames[i].audio + slack);
        std::cout << "shot at " << frames[i].audio << " s: kick at " << m.at << " s (match " << m.score
                  << "), a frame is " << frameTime(frames, i) << " s" << std::endl;
        // The kick alone matches at about 1; a goal or a bounce in the same frame sounds over it.
        EXPECT_GT(m.score, 0.5) << "no kick near the shot at " << frames[i].audio;
        EXPECT_LE(std::abs(m.at - frames[i].audio), slack);
    }
    EXPECT_GE(shots, 1);

    // The goal: the cheer follows it (the cheer's swell, from a quarter second into it).
    std::size_t g = 0;
    while (frames[g].score == 0) ++g;
    const std::vector<float> cheer = readSound(sounds + "cheer.wav", 0.25, 0.15);
    const double slack = 2.0 * frameTime(frames, g);
    const SoundMatch m = findSound(*played, cheer, frames[g].audio - slack + 0.25, frames[g].audio + slack + 0.25);
    std::cout << "goal at " << frames[g].audio << " s: cheer at " << m.at - 0.25 << " s (match " << m.score << ")"
              << std::endl;
    EXPECT_GT(m.score, 0.3);
    EXPECT_GE(m.at - 0.25, frames[g].audio - 0.05);
    EXPECT_LE(m.at - 0.25, frames[g].audio + slack);
}

// P holds every sound, the firework's and the loops': the recording is silent for the pause and
// the sound comes back with the game.
TEST_F(SoundInGame, PausedTheSoundHoldsAndPlaysOn) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_TRUE(waitForFrame([](const TraceFrame& f) { return f.time > 1.0; }));
    ASSERT_EQ(xdotoolKey(window, "F6"), 0);
    ASSERT_TRUE(waitForFrame([](const TraceFrame& f) { return f.particles > 0; }));
    ASSERT_EQ(xdotoolKey(window, "p"), 0);
    ASSERT_TRUE(waitForOutput("Game paused\n"));
    // Long enough a pause to hear the silence it holds; the trace says when it began and ended.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(xdotoolKey(window, "p"), 0);
    ASSERT_TRUE(waitForOutput("Game resumed\n"));
    ASSERT_TRUE(waitUntil([&] { return allFrames().size() > 3 && allFrames().back().audio > 0.0; }, 60.0));
    const double resumedAtLeast = allFrames().back().audio;
    ASSERT_TRUE(waitForFrame([&](const TraceFrame& f) { return f.audio > resumedAtLeast + 1.5; }));
    endWithEscape();

    std::optional<Recording> played = readRecording(wav);
    ASSERT_TRUE(played);
    // The game traces when, on the device's clock, it held the sound and let it go again; a
    // fifth of a second after the hold covers what the mixer had already written.
    const std::optional<double> pausedAt = tracedAudio("trace pause audio=");
    const std::optional<double> resumedAt = tracedAudio("trace resume audio=");
    ASSERT_TRUE(pausedAt && resumedAt) << game->standardError();
    const double holdFrom = *pausedAt + 0.2;
    ASSERT_GT(*resumedAt - 0.1 - holdFrom, 0.5) << "too short a pause to measure";
    float peak = 0.0f;
    const std::size_t from = static_cast<std::size_t>(holdFrom * played->rate);
    const std::size_t to = static_cast<std::size_t>((*resumedAt - 0.1) * played->rate);
    for (std::size_t i = from; i < to && i < played->mono.size(); ++i)
        peak = std::max(peak, std::fabs(played->mono[i]));
    EXPECT_EQ(peak, 0.0f) << "sound while paused, " << holdFrom << " s to " << *resumedAt << " s";
    EXPECT_GT(levelDb(*played, *resumedAt + 0.2, *resumedAt + 1.2), -60.0) << "no sound after the pause";
}

TEST_F(SoundInGame, MutedTheWholeRecordingIsSilent) {
    ASSERT_NO_FATAL_FAILURE(start({"--mute"}));
    std::optional<TraceFrame> first = waitForFrame([](const TraceFrame&) { return true; });
    ASSERT_TRUE(first);
    ASSERT_EQ(xdotoolKey(window, "F6"), 0);
    std::optional<TraceFrame> launch = waitForFrame([](const TraceFrame& f) { return f.particles > 0; });
    ASSERT_TRUE(launch);
    ASSERT_TRUE(waitForFrame([&](const TraceFrame& f) { return f.time > launch->time + 2.5; }));
    endWithEscape();
    std::optional<Recording> played = readRecording(wav);
    ASSERT_TRUE(played);
    EXPECT_GT(played->seconds(), launch->audio + 2.0);
    float peak = 0.0f;
    for (float s : played->mono) peak = std::max(peak, std::fabs(s));
    EXPECT_EQ(peak, 0.0f);
}

}  // namespace
