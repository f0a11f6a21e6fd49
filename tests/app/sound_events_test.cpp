// The game's events as the sound hears them: each kind, the surface hit, the event's own time.
#include "app/sound_events.h"

#include <gtest/gtest.h>

namespace {

// Feeds a hand-made list of game events to soundEvents and checks the sound events that come out.
// The helper gives each event the same speed, position and velocity whatever its kind, so the test
// can see these values carried over. The time comes from a callback the test supplies, half a
// second per step.
GameEvent gameEvent(EventKind kind, long step, Hit hit = Hit::None) {
    GameEvent e;
    e.kind = kind;
    e.step = step;
    e.hit = hit;
    e.speed = 7.5f;
    e.position = {1.0f, 2.0f, 3.0f};
    e.velocity = {0.0f, 70.0f, 0.0f};
    return e;
}

TEST(SoundEvents, EachGameEventBecomesItsSoundEventAtItsOwnTime) {
    const GameEvents events = {gameEvent(EventKind::Shot, 1),
                               gameEvent(EventKind::Respawn, 2),  // silent
                               gameEvent(EventKind::Bounce, 3, Hit::Windmill),
                               gameEvent(EventKind::Bounce, 4, Hit::Wall),
                               gameEvent(EventKind::Catch, 5),
                               gameEvent(EventKind::Goal, 6),
                               gameEvent(EventKind::Firework, 7),
                               gameEvent(EventKind::GameOver, 8)};
    const std::vector<SoundEvent> sounds = soundEvents(events, [](const GameEvent& e) { return e.step * 0.5; });
    const SoundEventKind kinds[] = {SoundEventKind::Shot,    SoundEventKind::Bounce, SoundEventKind::Bounce,
                                    SoundEventKind::Catch,   SoundEventKind::Goal,   SoundEventKind::Firework,
                                    SoundEventKind::GameOver};
    // Eight events go in and seven sounds come out, since the respawn makes none. A wrong count
    // must stop the test here, because the loop indexes kinds by the length of sounds.
    ASSERT_EQ(sounds.size(), std::size(kinds));
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        EXPECT_EQ(sounds[i].kind, kinds[i]) << i;
        EXPECT_EQ(sounds[i].position, glm::vec3(1.0f, 2.0f, 3.0f));
    }
    EXPECT_EQ(sounds[0].time, 0.5);
    EXPECT_EQ(sounds[1].time, 1.5);  // the respawn's step is skipped, not its time
    EXPECT_EQ(sounds[1].surface, Surface::Windmill);
    EXPECT_EQ(sounds[2].surface, Surface::Wall);
    EXPECT_EQ(sounds[1].speed, 7.5f);
    // Index 5 is the firework, the seventh event, moved up one by the missing respawn.
    EXPECT_EQ(sounds[5].velocity, glm::vec3(0.0f, 70.0f, 0.0f));
}

}  // namespace
