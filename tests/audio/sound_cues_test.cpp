// The sound's decisions as tables: event to sounds, gain from impact speed, the burst's time and
// place from a launch, the wind and the windmills, the countdown, the volume; the voice pool
// and the waiting cues.
#include "audio/sound_cues.h"
#include "audio/voice_pool.h"
#include "particles/firework_shells.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The defaults are all non-zero and the three coordinates differ, so a cue that loses its event's
// time or place, or mixes up its axes, cannot match by chance.
SoundEvent eventOf(SoundEventKind kind, double time = 2.0, glm::vec3 position = {1, 2, 3}) {
    SoundEvent e;
    e.kind = kind;
    e.time = time;
    e.position = position;
    return e;
}

struct EventCase {
    const char* name;
    SoundEvent event;
    std::vector<SoundId> sounds;
    // When false, the test also compares the first cue's position with the event's. It is not read
    // when sounds is empty.
    bool atListener;  // of the first cue
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in EventCase's namespace.
// Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

SoundEvent bounce(Surface surface, float speed, bool player = false) {
    SoundEvent e = eventOf(SoundEventKind::Bounce);
    e.surface = surface;
    e.speed = speed;
    e.player = player;
    return e;
}

// Launched straight up from a height of 10 at the shell's own speed, since the burst's time and
// place follow from the launch velocity.
SoundEvent firework(ShellKind shell = ShellKind::Chrysanthemum) {
    SoundEvent e = eventOf(SoundEventKind::Firework, 2.0, {0, 10, 0});
    e.velocity = {0, launchSpeedOf(shell), 0};
    return e;
}

class EventSounds : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventSounds, GiveTheirSoundsInPlaceAndOnTime) {
    const EventCase& c = GetParam();
    const std::vector<SoundCue> cues = cuesFor(c.event);
    // This must stop the test on a mismatch, because the loop indexes c.sounds by the cues' count.
    ASSERT_EQ(cues.size(), c.sounds.size());
    for (std::size_t i = 0; i < cues.size(); ++i) {
        EXPECT_EQ(cues[i].sound, c.sounds[i]) << i;
        // An event too weak to hear must give no cue at all, not a cue with gain 0.
        EXPECT_GT(cues[i].gain, 0.0f);
        EXPECT_LE(cues[i].gain, 1.0f);
        // Later cues, such as a bang after its whistle, may lie in the future, but none may come
        // before its event.
        EXPECT_GE(cues[i].time, c.event.time);
    }
    // The row for the ball at rest ends here, as there is no cues[0] to look at.
    if (cues.empty()) return;
    EXPECT_EQ(cues[0].atListener, c.atListener);
    EXPECT_EQ(cues[0].time, c.event.time);  // the first sound is the event's own moment
    if (!c.atListener) {
        EXPECT_EQ(cues[0].position, c.event.position);
    }
}

// The player's bounce expects the same thud at the place of impact as any other ball's: the player
// flag must not move it to the listener.
INSTANTIATE_TEST_SUITE_P(
    Table, EventSounds,
    ::testing::Values(
        EventCase{"shot kicks at the player", eventOf(SoundEventKind::Shot), {SoundId::Kick}, true},
        EventCase{"catch", eventOf(SoundEventKind::Catch), {SoundId::Catch}, true},
        EventCase{"wall thuds where it was hit", bounce(Surface::Wall, 20), {SoundId::Thud}, false},
        EventCase{"windmill clanks", bounce(Surface::Windmill, 20), {SoundId::Clank}, false},
        EventCase{"player's bounce", bounce(Surface::Wall, 20, true), {SoundId::Thud}, false},
        EventCase{"a ball at rest is silent", bounce(Surface::Wall, 0.2f), {}, false},
        EventCase{"goal: horn at the ring, cheer all round",
                  eventOf(SoundEventKind::Goal),
                  {SoundId::Horn, SoundId::Cheer},
                  false},
        EventCase{
            "firework: whistle at the launch, then the bang", firework(), {SoundId::Rocket, SoundId::Bang}, false},
        EventCase{"crossette: whistle, bang, then the crackle of its splitting stars",
                  firework(ShellKind::Crossette),
                  {SoundId::Rocket, SoundId::Bang, SoundId::Crackle},
                  false},
        EventCase{"game over whistles", eventOf(SoundEventKind::GameOver), {SoundId::FinalWhistle}, true}));

// Every shell bangs where and when the rocket bursts; only crossettes (as their stars split) and
// strobes (as their stars start to blink) crackle after it.
TEST(FireworkCues, BangAtTheBurstAndTheCrackleOfTheShellsThatCrackle) {
    const struct {
        ShellKind shell;
        double crackle;  // seconds after the bang; negative for none
    } cases[] = {{ShellKind::Peony, -1.0},         {ShellKind::Willow, -1.0},    {ShellKind::Ring, -1.0},
                 {ShellKind::Chrysanthemum, -1.0}, {ShellKind::Crossette, 0.75}, {ShellKind::Strobe, 0.3}};
    for (const auto& c : cases) {
        const SoundEvent launch = firework(c.shell);
        const std::vector<SoundCue> cues = cuesFor(launch);
        // Whistle and bang make two cues, a crackle the third. Stopping here on a wrong count
        // keeps cues[1] and cues[2] below in range.
        ASSERT_EQ(cues.size(), c.crackle < 0.0 ? 2u : 3u) << shellKindName(c.shell);
        // The expected burst comes from the same function the game uses, so this test only pins
        // that the cues follow it. Whether the burst itself is right is FireworkBurstTime's to
        // show.
        const FireworkBurst burst = fireworkBurst(launch.position, launch.velocity);
        EXPECT_EQ(cues[1].sound, SoundId::Bang);
        EXPECT_DOUBLE_EQ(cues[1].time, launch.time + burst.delay);
        EXPECT_EQ(cues[1].position, burst.position);
        if (c.crackle < 0.0) continue;
        EXPECT_EQ(cues[2].sound, SoundId::Crackle);
        EXPECT_NEAR(cues[2].time, cues[1].time + c.crackle, 1e-6) << shellKindName(c.shell);
        EXPECT_EQ(cues[2].position, burst.position);
    }
}

// Where low equals high the gain must be exact: 0 up to speed 0.5 and for negative speeds, 1 from
// 45 on. A NaN gain would fail both bounds, so a NaN speed has to come out as a real 0.
TEST(ImpactGain, SilentAtRestThenRisingWithSpeedToFull) {
    const struct {
        float speed;
        float low, high;
    } cases[] = {{0.0f, 0.0f, 0.0f},  {0.5f, 0.0f, 0.0f},   {-3.0f, 0.0f, 0.0f},
                 {NAN, 0.0f, 0.0f},   {1.0f, 0.05f, 0.15f}, {10.0f, 0.25f, 0.4f},
                 {25.0f, 0.6f, 0.7f}, {45.0f, 1.0f, 1.0f},  {90.0f, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        const float gain = impactGain(c.speed);
        EXPECT_GE(gain, c.low) << c.speed;
        EXPECT_LE(gain, c.high) << c.speed;
    }
    float last = 0.0f;
    for (int step = 1; step < 60; ++step) {
        const auto speed = static_cast<float>(step);
        // Not strictly greater, because the gain is flat once it is full: 45 and 59 both give 1.
        EXPECT_GE(impactGain(speed), last) << "louder with speed, at " << speed;
        last = impactGain(speed);
    }
}

// The flight integrated in tiny steps (dv/dt = -g y - k v), apart from the closed form.
FireworkBurst integrated(glm::vec3 p, glm::vec3 v) {
    const double dt = 1e-5;
    double t = 0.0;
    // Stops at the top of the climb or when the 4 second fuse runs out. A launch that does not
    // climb never enters the loop and keeps its start.
    while (v.y > 0.0f && t < 4.0) {
        const glm::vec3 a = glm::vec3(0.0f, -9.81f, 0.0f) - 1.5f * v;
        // The position moves first, with the velocity from the start of the step plus half the
        // step's change. Updating v before this line would count the acceleration too often.
        p += static_cast<float>(dt) * (v + 0.5f * static_cast<float>(dt) * a);
        v += static_cast<float>(dt) * a;
        t += dt;
    }
    return {t, p};
}

TEST(FireworkBurstTime, MatchesTheFlightUnderGravityAndDrag) {
    const struct {
        glm::vec3 position, velocity;
    } launches[] = {
        {{0, 10, 0}, {0, 70, 0}},   // the slowest launch the game makes
        {{0, 10, 0}, {0, 77, 0}},   // the fastest
        {{5, 0, -3}, {4, 30, -2}},  // aslant
        {{0, 10, 0}, {0, 0.5f, 0}},
    };
    for (const auto& l : launches) {
        const FireworkBurst burst = fireworkBurst(l.position, l.velocity);
        const FireworkBurst expected = integrated(l.position, l.velocity);
        // The integration overshoots the top by at most one step of 1e-5 s, far inside this
        // tolerance.
        EXPECT_NEAR(burst.delay, expected.delay, 1e-3) << l.velocity.y;
        EXPECT_LT(glm::distance(burst.position, expected.position), 0.01f) << l.velocity.y;
    }
    // The game's launches burst about 37 m above their start, after 1.6 to 1.7 s.
    const FireworkBurst game = fireworkBurst({0, 10, 0}, {0, 73.5f, 0});
    // Setting v = 0 in the flight's equation gives ln(1 + 1.5 * 73.5 / 9.81) / 1.5, about 1.67 s,
    // and a climb of 73.5 / 1.5 - 9.81 * 1.67 / 1.5, about 38 m.
    EXPECT_NEAR(game.delay, 1.67, 0.05);
    EXPECT_NEAR(game.position.y - 10.0f, 37.0f, 1.5f);
    // A rocket launched downwards has no climb: it bursts where it starts; the fuse caps a long climb.
    EXPECT_EQ(fireworkBurst({1, 2, 3}, {0, -5, 0}).delay, 0.0);
    EXPECT_EQ(fireworkBurst({1, 2, 3}, {0, -5, 0}).position, glm::vec3(1, 2, 3));
    // Without the fuse this climb would last ln(1 + 1.5e6 / 9.81) / 1.5, about 8 s, so the delay
    // must be exactly the cap.
    EXPECT_EQ(fireworkBurst({0, 0, 0}, {0, 1e6f, 0}).delay, 4.0);
}

TEST(Countdown, OneBeepForEachOfTheLastFiveSecondsPassed) {
    const struct {
        // Seconds left before and after a frame. A whole second from 5 down to 1 counts when the
        // frame starts at or above it and ends below it: 5.5 to 2.5 passes 5, 4 and 3, while 6.1
        // to 5.9 passes only 6, which is too early.
        double before, after;
        std::size_t beeps;
    } cases[] = {{6.1, 5.9, 0}, {5.01, 4.99, 1}, {5.0, 4.9, 1},
                 {4.5, 4.4, 0}, {1.05, 0.95, 1}, {0.5, -0.5, 0},  // the end is the final whistle's
                 {5.5, 2.5, 3},                                   // a long frame passes three seconds
                 {3.0, 3.0, 0}};
    for (const auto& c : cases) {
        const std::vector<SoundCue> cues = countdownCues(c.before, c.after, 7.0);
        EXPECT_EQ(cues.size(), c.beeps) << c.before << " -> " << c.after;
        for (const SoundCue& cue : cues) {
            EXPECT_EQ(cue.sound, SoundId::Beep);
            EXPECT_TRUE(cue.atListener);
            // Beeps from one long frame all carry the time passed in; they are not spread out over
            // the frame.
            EXPECT_EQ(cue.time, 7.0);
        }
    }
}

TEST(Background, WindRisesWithSpeedAndWindmillsFadeWithDistance) {
    // Standing still there is a breath of wind, at full speed a roar, the same flying backwards.
    EXPECT_GT(windGain(0.0f), 0.0f);
    EXPECT_LT(windGain(0.0f), 0.1f);
    EXPECT_GT(windGain(40.0f), 0.5f);
    EXPECT_EQ(windGain(-40.0f), windGain(40.0f));
    // The wind is full at 40, so going faster adds nothing.
    EXPECT_EQ(windGain(80.0f), windGain(40.0f));
    EXPECT_LT(windPitch(0.0f), windPitch(40.0f));
    // Compares 0 with 5 up to 35 with 40. It ends there because the strict rise would fail on the
    // flat part beyond.
    for (int step = 0; step < 8; ++step) {
        const float s = 5.0f * static_cast<float>(step);
        EXPECT_LT(windGain(s), windGain(s + 5.0f)) << s;
    }

    // A windmill is at its loudest anywhere within 6 and silent from 30 on. The loop below walks
    // the fade between, from 6 against 9 to 27 against 30.
    EXPECT_EQ(whooshGain(0.0f), whooshGain(6.0f));
    EXPECT_GT(whooshGain(6.0f), 0.0f);
    EXPECT_EQ(whooshGain(30.0f), 0.0f);
    EXPECT_EQ(whooshGain(100.0f), 0.0f);
    for (int step = 0; step < 8; ++step) {
        const float d = 6.0f + 3.0f * static_cast<float>(step);
        EXPECT_GT(whooshGain(d), whooshGain(d + 3.0f)) << d;
    }

    // Each distance keeps its own slot: 8 is within hearing and 60 is past the 30 where the whoosh
    // ends.
    const BackgroundLevels levels = backgroundLevels(0.0f, {8.0f, 60.0f});
    EXPECT_GT(levels.whoosh[0], 0.0f);
    EXPECT_EQ(levels.whoosh[1], 0.0f);
    // The background stays under the events: the loudest loop is quieter than any event's sound.
    EXPECT_LT(std::max({levels.murmur, windGain(0.0f), whooshGain(0.0f)}), 0.3f);
}

// The gain is the square of the volume's fraction, so 50 gives 0.5 * 0.5 = 0.25. The volume is
// clamped before squaring: otherwise 250 would give 6.25, and -5 a faint 0.0025 instead of
// silence.
TEST(MasterGain, FollowsTheVolumeAndTheMuteSwitch) {
    const struct {
        int volume;
        bool muted;
        float gain;
    } cases[] = {{100, false, 1.0f}, {50, false, 0.25f}, {0, false, 0.0f},
                 {100, true, 0.0f},  {250, false, 1.0f}, {-5, false, 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(masterGain(c.volume, c.muted), c.gain) << c.volume << c.muted;
}

TEST(VoicePool, TakesAFreeVoiceElseTheQuietestElseTheOldest) {
    const struct {
        const char* name;
        // Each voice is given as busy, gain and start time. In the second row the quietest is also
        // the newest, so gain must outrank age; in the third the oldest of all is louder, so age
        // only decides between the two at 0.5.
        std::vector<VoiceState> voices;
        std::size_t chosen;
    } cases[] = {
        {"the first free one", {{true, 1.0f, 1.0}, {false, 0.0f, 0.0}, {false, 0.0f, 0.0}}, 1},
        {"all busy: the quietest", {{true, 0.9f, 1.0}, {true, 0.2f, 3.0}, {true, 0.5f, 0.5}}, 1},
        {"equally quiet: the oldest", {{true, 0.5f, 2.0}, {true, 0.5f, 1.0}, {true, 0.9f, 0.0}}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(pickVoice(c.voices), c.chosen) << c.name;
}

TEST(CueQueue, HandsOutCuesWhenTheirTimeComesInTimeOrder) {
    CueQueue queue;
    auto cue = [](SoundId id, double time) {
        SoundCue c;
        c.sound = id;
        c.time = time;
        return c;
    };
    // Added latest first, so handing them out in the order of adding would fail below.
    queue.add(cue(SoundId::Crackle, 3.5));
    queue.add(cue(SoundId::Bang, 2.6));
    queue.add(cue(SoundId::Kick, 1.0));
    // A cue is due at exactly its own time, not only after it.
    const std::vector<SoundCue> first = queue.takeDue(1.0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].sound, SoundId::Kick);
    // The kick was removed when it was handed out, and the bang at 2.6 is still to come, so
    // nothing sounds twice or early.
    EXPECT_TRUE(queue.takeDue(2.0).empty());
    const std::vector<SoundCue> late = queue.takeDue(10.0);  // a long stall: both, in order
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0].sound, SoundId::Bang);
    EXPECT_EQ(late[1].sound, SoundId::Crackle);
    EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
