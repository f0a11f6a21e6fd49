// The game's sounds, synthesised: kick, catch, bounces, goal horn and cheer, the firework's
// launch, burst and crackle, wind, the windmills' whoosh, countdown beep, final whistle and the
// crowd's murmur.
#pragma once

#include <string>

// Writes every sound as _Sounds/<name>.wav below runDir (mono, 16 bit, 44100 Hz).
bool writeSounds(const std::string& runDir);
