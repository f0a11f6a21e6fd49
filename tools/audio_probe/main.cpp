// Opens the audio device as the game does and says whether there is one: exit status 0 when
// the game would play sound, 1 (after the game's own line) when it would play in silence.
#include "audio/audio_engine.h"

#include <iostream>

int main() {
    AudioEngine engine(std::cout);
    return engine.active() ? 0 : 1;
}
