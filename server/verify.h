// verify.h -- the one door to the simulation: a recording's text in, the
// game it replays to out. Everything else in the server knows only this.
//
// verify_recording loads the text, plays every step with the autopilot
// watching beside it, and fills a Verdict. It is safe to call from several
// threads at once. A Verdict lives as long as its request.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    VERIFY_DEFAULT_MAX_STEPS = 216000,  // an hour of play
    VERDICT_REASON_BYTES = 1600,
    VERDICT_LINE_BYTES = 128,
};

enum VerdictKind : int32_t {
    VERDICT_ACCEPTED = 0,
    VERDICT_UNREADABLE = 1,  // the loader refused it (its reason, with the line)
    VERDICT_MISMATCH = 2,    // it replays to another result than its end line says
};

struct Verdict {
    int32_t kind;  // VerdictKind
    char reason[VERDICT_REASON_BYTES];  // empty when accepted
    char result_line[VERDICT_LINE_BYTES];
    int32_t start_level, level;  // counted from 1
    int32_t phase, score, lives, steps, rescued;
    float autopilot_share;  // of the steps, those where the input was the autopilot's
};

// the simulation revision this server replays
int32_t verify_revision(void);
// false when the recording is refused; *out says why (or what it replays to).
// A game longer than max_steps is refused before it runs.
bool verify_recording(const char *text, size_t length, int32_t max_steps, Verdict *out);
