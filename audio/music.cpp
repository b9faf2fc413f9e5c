// music.cpp -- the five looping tracks.
//
// Every voice of a track adds up to the same number of sixteenths, so the
// four voices come round together. One line is a bar (or a half bar where
// the chords change), and every text ends with a blank.
#include "audio/synth.h"

// Title, E, 120 bpm, 96 sixteenths: a chromatic line that slides down two
// octaves in falling fours and climbs back; A minor under the turn at the
// bottom.
static const char TITLE_MELODY[] =
    "e6/1 d#6/1 d6/1 c#6/1 d6/1 c#6/1 c6/1 b5/1 c6/1 b5/1 a#5/1 a5/1 a#5/1 a5/1 g#5/1 g5/1 "
    "g#5/1 g5/1 f#5/1 f5/1 f#5/1 f5/1 e5/1 d#5/1 e5/1 d#5/1 d5/1 c#5/1 d5/1 c#5/1 c5/1 b4/1 "
    "c5/1 b4/1 a#4/1 a4/1 a#4/1 a4/1 g#4/1 g4/1 g#4/1 g4/1 f#4/1 f4/1 f#4/1 f4/1 e4/1 f4/1 "
    "f#4/1 g4/1 f#4/1 g4/1 g#4/1 a4/1 g#4/1 a4/1 a#4/1 b4/1 a#4/1 b4/1 c5/1 c#5/1 c5/1 c#5/1 "
    "d5/1 d#5/1 d5/1 d#5/1 e5/1 f5/1 e5/1 f5/1 f#5/1 g5/1 f#5/1 g5/1 g#5/1 a5/1 g#5/1 a5/1 "
    "a#5/1 b5/1 a#5/1 b5/1 c6/1 c#6/1 c6/1 c#6/1 d6/1 d#6/1 d6/1 d#6/1 e6/1 f6/1 e6/2 ";
static const char TITLE_ARPEGGIO[] =
    "e4/2 g#4/2 b4/2 e5/2 e4/2 g#4/2 b4/2 e5/2 "
    "e4/2 g#4/2 b4/2 e5/2 e4/2 g#4/2 b4/2 e5/2 "
    "e4/2 g#4/2 b4/2 e5/2 a4/2 c5/2 e5/2 a5/2 "
    "a4/2 c5/2 e5/2 a5/2 e4/2 g#4/2 b4/2 e5/2 "
    "e4/2 g#4/2 b4/2 e5/2 e4/2 g#4/2 b4/2 e5/2 "
    "e4/2 g#4/2 b4/2 e5/2 e4/2 g#4/2 b4/2 e5/2 ";
static const char TITLE_BASS[] =
    "e2/4 b2/4 e2/4 b2/4 "
    "e2/4 b2/4 e2/4 b2/4 "
    "e2/4 b2/4 a2/4 e3/4 "
    "a2/4 e3/4 e2/4 b2/4 "
    "e2/4 b2/4 e2/4 b2/4 "
    "e2/4 b2/4 e2/4 b2/4 ";
static const char TITLE_DRUMS[] =
    "k/4 h/4 s/4 h/4 k/4 h/4 s/4 h/4 "
    "k/4 h/4 s/4 h/4 k/4 h/4 s/4 h/4 "
    "k/4 h/4 s/4 h/4 k/4 h/4 s/4 h/4 ";

// Levels A, G major, 126 bpm, 128 sixteenths: a call on the tonic, its
// answer on the dominant, a running bar, and a pick-up back into the top.
static const char BRIGHT_MELODY[] =
    "g5/4 r/2 d5/2 g5/4 r/2 d5/2 "
    "g5/2 d5/2 g5/2 b5/2 d6/8 "
    "a5/4 r/2 f#5/2 a5/4 r/2 f#5/2 "
    "a5/2 f#5/2 a5/2 c6/2 b5/4 a5/4 "
    "b5/2 c6/2 d6/2 b5/2 g5/2 a5/2 b5/2 g5/2 "
    "a5/2 b5/2 c6/2 a5/2 f#5/8 "
    "g5/2 b5/2 d6/2 b5/2 c6/2 a5/2 f#5/2 a5/2 "
    "g5/8 r/2 d5/2 e5/2 f#5/2 ";
static const char BRIGHT_ARPEGGIO[] =
    "g4/2 b4/2 d5/2 g5/2 g4/2 b4/2 d5/2 g5/2 "
    "g4/2 b4/2 d5/2 g5/2 g4/2 b4/2 d5/2 g5/2 "
    "d4/2 f#4/2 c5/2 d5/2 d4/2 f#4/2 c5/2 d5/2 "
    "d4/2 f#4/2 c5/2 d5/2 d4/2 f#4/2 c5/2 d5/2 "
    "g4/2 b4/2 d5/2 g5/2 g4/2 b4/2 d5/2 g5/2 "
    "d4/2 f#4/2 c5/2 d5/2 d4/2 f#4/2 c5/2 d5/2 "
    "g4/2 b4/2 d5/2 g5/2 d4/2 f#4/2 c5/2 d5/2 "
    "g4/2 b4/2 d5/2 g5/2 d4/2 f#4/2 c5/2 d5/2 ";
static const char BRIGHT_BASS[] =
    "g2/4 d3/4 g2/4 d3/4 "
    "g2/4 d3/4 g2/4 d3/4 "
    "d2/4 a2/4 d2/4 a2/4 "
    "d2/4 a2/4 d2/4 a2/4 "
    "g2/4 d3/4 g2/4 d3/4 "
    "d2/4 a2/4 d2/4 a2/4 "
    "g2/4 d3/4 d2/4 a2/4 "
    "g2/4 d3/4 d2/4 a2/4 ";
static const char BRIGHT_DRUMS[] =
    "k/4 h/4 s/4 h/4 k/4 h/4 s/4 h/4 "
    "k/4 h/4 s/4 h/4 k/4 h/4 s/4 h/4 "
    "k/4 h/4 s/4 h/4 k/4 h/4 s/4 h/4 "
    "k/4 h/4 s/4 h/4 k/4 h/4 s/4 h/4 ";

// Levels B, B minor, 112 bpm, 144 sixteenths in bars of three beats of
// six: Bm D Em F# Bm D G F#, the arpeggio rolling three to a beat.
static const char WALTZ_MELODY[] =
    "f#4/1 b4/2 f#4/1 b4/2 d5/6 b4/6 "
    "a4/1 d5/2 a4/1 d5/2 f#5/6 d5/6 "
    "g4/1 b4/2 g4/1 b4/2 e5/6 g5/6 "
    "f#5/12 e5/2 d5/2 c#5/2 "
    "f#4/1 b4/2 f#4/1 b4/2 d5/6 f#5/6 "
    "a5/6 f#5/2 e5/2 d5/2 f#5/6 "
    "g5/1 f#5/2 e5/1 d5/2 b4/6 d5/6 "
    "c#5/6 a#4/2 b4/2 c#5/2 e5/2 d5/2 c#5/2 ";
static const char WALTZ_ARPEGGIO[] =
    "b3/2 d4/2 f#4/2 b4/2 f#4/2 d4/2 b3/2 d4/2 f#4/2 "
    "a3/2 d4/2 f#4/2 a4/2 f#4/2 d4/2 a3/2 d4/2 f#4/2 "
    "b3/2 e4/2 g4/2 b4/2 g4/2 e4/2 b3/2 e4/2 g4/2 "
    "a#3/2 c#4/2 f#4/2 a#4/2 f#4/2 c#4/2 a#3/2 c#4/2 f#4/2 "
    "b3/2 d4/2 f#4/2 b4/2 f#4/2 d4/2 b3/2 d4/2 f#4/2 "
    "a3/2 d4/2 f#4/2 a4/2 f#4/2 d4/2 a3/2 d4/2 f#4/2 "
    "b3/2 d4/2 g4/2 b4/2 g4/2 d4/2 b3/2 d4/2 g4/2 "
    "a#3/2 c#4/2 f#4/2 a#4/2 f#4/2 c#4/2 a#3/2 c#4/2 f#4/2 ";
static const char WALTZ_BASS[] =
    "b2/6 f#3/6 f#3/6 "
    "d2/6 a2/6 a2/6 "
    "e2/6 b2/6 b2/6 "
    "f#2/6 c#3/6 c#3/6 "
    "b2/6 f#3/6 f#3/6 "
    "d2/6 a2/6 a2/6 "
    "g2/6 d3/6 d3/6 "
    "f#2/6 c#3/6 c#3/6 ";
static const char WALTZ_DRUMS[] =
    "k/6 s/6 s/6 k/6 s/6 s/6 k/6 s/6 s/6 k/6 s/6 s/6 "
    "k/6 s/6 s/6 k/6 s/6 s/6 k/6 s/6 s/6 k/6 s/6 s/6 ";

// Levels C, B minor, 138 bpm, 128 sixteenths: running eighths over
// Bm A G F# Bm D Em F#, kick on every half bar.
static const char DRIVE_MELODY[] =
    "b4/2 c#5/2 d5/2 e5/2 f#5/2 d5/2 f#5/4 "
    "e5/2 c#5/2 e5/4 a5/2 g5/2 e5/4 "
    "d5/2 e5/2 g5/2 f#5/2 e5/2 d5/2 b4/4 "
    "c#5/2 d5/2 e5/2 c#5/2 a#4/4 f#4/4 "
    "b4/2 c#5/2 d5/2 e5/2 f#5/4 b5/4 "
    "f#5/2 e5/2 d5/2 f#5/2 a5/4 f#5/4 "
    "g5/2 f#5/2 e5/2 g5/2 b5/4 g5/2 e5/2 "
    "f#5/2 e5/2 c#5/2 a#4/2 f#4/8 ";
static const char DRIVE_ARPEGGIO[] =
    "b3/2 d4/2 f#4/2 b4/2 b3/2 d4/2 f#4/2 b4/2 "
    "a3/2 c#4/2 e4/2 a4/2 a3/2 c#4/2 e4/2 a4/2 "
    "g3/2 b3/2 d4/2 g4/2 g3/2 b3/2 d4/2 g4/2 "
    "f#3/2 a#3/2 c#4/2 f#4/2 f#3/2 a#3/2 c#4/2 e4/2 "
    "b3/2 d4/2 f#4/2 b4/2 b3/2 d4/2 f#4/2 b4/2 "
    "a3/2 d4/2 f#4/2 a4/2 a3/2 d4/2 f#4/2 a4/2 "
    "g3/2 b3/2 e4/2 g4/2 g3/2 b3/2 e4/2 g4/2 "
    "f#3/2 a#3/2 c#4/2 f#4/2 f#3/2 a#3/2 c#4/2 e4/2 ";
static const char DRIVE_BASS[] =
    "b2/4 f#3/4 b2/4 f#3/4 "
    "a2/4 e3/4 a2/4 e3/4 "
    "g2/4 d3/4 g2/4 d3/4 "
    "f#2/4 c#3/4 f#2/4 c#3/4 "
    "b2/4 f#3/4 b2/4 f#3/4 "
    "d2/4 a2/4 d2/4 a2/4 "
    "e2/4 b2/4 e2/4 b2/4 "
    "f#2/4 c#3/4 f#2/4 c#3/4 ";
static const char DRIVE_DRUMS[] =
    "k/4 h/4 k/4 s/4 k/4 h/4 k/4 s/4 "
    "k/4 h/4 k/4 s/4 k/4 h/4 k/4 s/4 "
    "k/4 h/4 k/4 s/4 k/4 h/4 k/4 s/4 "
    "k/4 h/4 k/4 s/4 k/4 h/4 k/4 s/4 ";

// Finale, F major, 104 bpm, 128 sixteenths: a slow song on the triangle
// over F and C7, two phrases that both come home to F.
static const char FINALE_MELODY[] =
    "c5/6 d5/2 c5/4 a4/4 "
    "a4/4 a4/2 g4/2 a4/2 bb4/2 c5/4 "
    "e5/6 d5/2 c5/4 bb4/4 "
    "g4/4 a4/2 bb4/2 a4/8 "
    "c5/6 d5/2 c5/4 f5/4 "
    "f5/4 e5/2 d5/2 c5/4 bb4/4 "
    "e5/4 d5/2 c5/2 bb4/4 g4/4 "
    "a4/6 g4/2 f4/8 ";
static const char FINALE_ARPEGGIO[] =
    "f4/2 a4/2 c5/2 f5/2 f4/2 a4/2 c5/2 f5/2 "
    "f4/2 a4/2 c5/2 f5/2 c4/2 e4/2 a#4/2 c5/2 "
    "c4/2 e4/2 a#4/2 c5/2 c4/2 e4/2 a#4/2 c5/2 "
    "c4/2 e4/2 a#4/2 c5/2 f4/2 a4/2 c5/2 f5/2 "
    "f4/2 a4/2 c5/2 f5/2 f4/2 a4/2 c5/2 f5/2 "
    "f4/2 a4/2 c5/2 f5/2 c4/2 e4/2 a#4/2 c5/2 "
    "c4/2 e4/2 a#4/2 c5/2 c4/2 e4/2 a#4/2 c5/2 "
    "f4/2 a4/2 c5/2 f5/2 f4/2 a4/2 c5/2 f5/2 ";
static const char FINALE_BASS[] =
    "f2/4 c3/4 f2/4 c3/4 "
    "f2/4 c3/4 c2/4 g2/4 "
    "c2/4 g2/4 c2/4 g2/4 "
    "c2/4 g2/4 f2/4 c3/4 "
    "f2/4 c3/4 f2/4 c3/4 "
    "f2/4 c3/4 c2/4 g2/4 "
    "c2/4 g2/4 c2/4 g2/4 "
    "f2/4 c3/4 f2/4 c3/4 ";
static const char FINALE_DRUMS[] =
    "k/4 s/4 k/4 s/4 k/4 s/4 k/4 s/4 "
    "k/4 s/4 k/4 s/4 k/4 s/4 k/4 s/4 "
    "k/4 s/4 k/4 s/4 k/4 s/4 k/4 s/4 "
    "k/4 s/4 k/4 s/4 k/4 s/4 k/4 s/4 ";

// the four voices most tracks use: pulse melody and quiet pulse arpeggio over
// a triangle bass and the drums
static constexpr MusicTrack band(int tempo, const char *melody, const char *arpeggio,
                                 const char *bass, const char *drums) {
    return {tempo, 4,
            {{WAVE_PULSE, 0.25f, 0.2f, melody},
             {WAVE_PULSE, 0.125f, 0.06f, arpeggio},
             {WAVE_TRIANGLE, 0.5f, 0.42f, bass},
             {WAVE_NOISE, 0.0f, 0.2f, drums}}};
}

const MusicTrack music_tracks[MUSIC_TRACK_COUNT] = {
    band(120, TITLE_MELODY, TITLE_ARPEGGIO, TITLE_BASS, TITLE_DRUMS),
    band(126, BRIGHT_MELODY, BRIGHT_ARPEGGIO, BRIGHT_BASS, BRIGHT_DRUMS),
    band(112, WALTZ_MELODY, WALTZ_ARPEGGIO, WALTZ_BASS, WALTZ_DRUMS),
    band(138, DRIVE_MELODY, DRIVE_ARPEGGIO, DRIVE_BASS, DRIVE_DRUMS),
    // the finale sings its melody on a loud triangle over a softer arpeggio
    {104, 4,
     {{WAVE_TRIANGLE, 0.5f, 0.55f, FINALE_MELODY},
      {WAVE_PULSE, 0.125f, 0.05f, FINALE_ARPEGGIO},
      {WAVE_TRIANGLE, 0.5f, 0.42f, FINALE_BASS},
      {WAVE_NOISE, 0.0f, 0.2f, FINALE_DRUMS}}},
};
