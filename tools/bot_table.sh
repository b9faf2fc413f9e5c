#!/bin/sh
# Result line of a 36000-step autopilot run (10 minutes of play) from every
# start level, the runs spread over the machine's cores, printed in level order.
#
#   tools/bot_table.sh [path/to/pjokflyv]   (default: build/release/pjokflyv)
# Environment: JOBS (parallel runs, default: number of cores), STEPS (default 36000).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$here/build/release/pjokflyv}
steps=${STEPS:-36000}
jobs=${JOBS:-$(nproc)}

if [ ! -x "$binary" ]; then
    echo "bot_table.sh: no game binary at $binary" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# each run gets its own output directory, so the lyd.raw files do not collide
seq 1 50 | xargs -P "$jobs" -I{} sh -c '
    mkdir -p "$2/run{}"
    "$1" --bane {} --test "$3" --bot --ud "$2/run{}" > "$2/line{}" 2> /dev/null || echo "(exit $?)" > "$2/line{}"
    rm -rf "$2/run{}"
' sh "$binary" "$work" "$steps"

for level in $(seq 1 50); do
    printf '%2d  %s\n' "$level" "$(cat "$work/line$level")"
done
