#!/bin/sh
# The layers point one way: each folder's sources include only the headers
# of the layers below them (and of their own).
#   tests/layers.sh SOURCE_DIR
set -eu
cd "$1"
status=0

# folder, then the include prefixes it may use
check() {
    dir=$1
    shift
    allowed="$*"
    for file in "$dir"/*.cpp "$dir"/*.h; do
        [ -e "$file" ] || continue
        grep -o '^#include "[^"]*"' "$file" | sed 's/^#include "//; s/"$//' | while read -r header; do
            ok=no
            for prefix in $allowed; do
                case $header in "$prefix"*) ok=yes ;; esac
            done
            if [ $ok = no ]; then
                echo "$file includes $header (allowed: $allowed)"
                echo fail >> "$failures"
            fi
        done
    done
}

failures=$(mktemp)
trap 'rm -f "$failures"' EXIT
# the recording checker (game/recording.cpp) runs the autopilot beside a replay
check game game/ bot/bot.h
check bot game/ bot/
check platform ""
check audio audio/ game/sounds.h
check text text/ language_ids.h assets/
check render render/ text/ game/ assets/ platform/
check web web/ render/ text/ game/ assets/ platform/ app/page_link.h
# the score server knows the game only through the checker
check server server/ game/recording.h
check tools tools/ render/ text/ game/ assets/ platform/ language_ids.h
if [ -s "$failures" ]; then
    exit 1
fi
echo "every layer includes only what lies below it"
