// The sound files the world-data generator writes into the data folder.
#include "audio/sound_catalog.h"

// The table is built on the first call and lasts until the program ends, so the reference stays
// valid. soundCount fixes its length: a row too many does not compile, but a row too few leaves a
// last row with a null path and the id Kick. A new SoundId needs a row here and a larger
// soundCount.
const std::array<SoundFile, soundCount>& soundFiles() {
    static const std::array<SoundFile, soundCount> files{{
        {SoundId::Kick, "_Sounds/kick.wav", false},
        {SoundId::Catch, "_Sounds/catch.wav", false},
        {SoundId::Thud, "_Sounds/thud.wav", false},
        {SoundId::Clank, "_Sounds/clank.wav", false},
        {SoundId::Horn, "_Sounds/horn.wav", false},
        {SoundId::Cheer, "_Sounds/cheer.wav", false},
        {SoundId::Rocket, "_Sounds/rocket.wav", false},
        {SoundId::Bang, "_Sounds/bang.wav", false},
        {SoundId::Crackle, "_Sounds/crackle.wav", false},
        {SoundId::Wind, "_Sounds/wind.wav", true},
        {SoundId::Whoosh, "_Sounds/whoosh.wav", true},
        {SoundId::Beep, "_Sounds/beep.wav", false},
        {SoundId::FinalWhistle, "_Sounds/final_whistle.wav", false},
        {SoundId::Murmur, "_Sounds/murmur.wav", true},
    }};
    return files;
}
