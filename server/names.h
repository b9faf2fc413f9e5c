// names.h -- a player's name as the server takes it: the rules of the
// game's own name entry, for text that comes from anywhere.
#pragma once

#include <cstddef>

enum {
    NAME_LIMIT_BYTES = 11,  // what the name entry lets one type
};

// null when the name is fine, else the reason it is refused. The name is the
// bytes as sent (no end mark needed): strict UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF), at most 11 bytes, no control
// character (C0, DEL, C1) and no NUL. An empty name is fine: it stands for
// the game's default.
const char *name_problem(const char *name, size_t length);

// the name the game stores for an empty one
extern const char DEFAULT_PLAYER_NAME[];
