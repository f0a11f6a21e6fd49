// The game's events as the sound hears them: which happened, where, how hard and when.
#pragma once

#include "game/game_events.h"
#include "audio/sound_cues.h"

#include <functional>
#include <vector>

// Shots, catches, bounces, goals, firework launches and the game's end; a respawn makes no
// sound. timeOf gives an event's game time.
std::vector<SoundEvent> soundEvents(const GameEvents& events, const std::function<double(const GameEvent&)>& timeOf);
