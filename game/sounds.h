// sounds.h -- the names of the sound effects and music tracks.
//
// The simulation names what a step starts (game.events); the synthesiser
// (audio/) plays them. Both sides share these numbers and nothing else.
#pragma once

// the effects of audio/effects.cpp
enum SoundEffect {
    SOUND_THUD,
    SOUND_WHOOSH,
    SOUND_ALARM,
    SOUND_CRASH,
    SOUND_HISS,
    SOUND_ROTOR,
    SOUND_CHIME,
    SOUND_BLIP,
    SOUND_PICKUP,
    SOUND_START_FANFARE,
    SOUND_VICTORY_FANFARE,
    SOUND_FAILURE_TUNE,
    SOUND_EFFECT_COUNT,
};

// the tracks of audio/music.cpp
enum MusicTrackId {
    MUSIC_TITLE,
    MUSIC_LEVELS_A,
    MUSIC_LEVELS_B,
    MUSIC_LEVELS_C,
    MUSIC_FINALE,
    MUSIC_TRACK_COUNT,
    MUSIC_OFF = MUSIC_TRACK_COUNT,  // any id from here on stops the music
};
