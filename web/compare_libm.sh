#!/usr/bin/env bash
# Where the web build's libm (emscripten's musl) and the desktop's (glibc) differ:
#   bash web/compare_libm.sh [FIRST LAST STEP]
# inputs in blocks of 2^16 by the top 16 bits of their bit pattern; the default
# takes every 32nd block of 0x3c00..0x4580, |x| from 0.0078 to 4096, where the
# game's arguments lie. Prints, per function, how many inputs differ and a few.
set -euo pipefail
cd "$(dirname "$0")"
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
range=("${1:-0x3c00}" "${2:-0x4580}" "${3:-32}")
out=$(mktemp -d /tmp/pjok-libm-XXXXXX)
trap 'rm -rf "$out"' EXIT
cc -O2 -ffp-contract=off libm_sweep.c -o "$out/host" -lm
emcc -O2 -ffp-contract=off libm_sweep.c -o "$out/web.js" -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
names=(sinf cosf exp2f)
for fn in 0 1 2; do
  # node cuts output to a pipe short when the program exits: a file it is
  node "$out/web.js" $fn "${range[@]}" >"$out/web.txt"
  paste -d' ' <("$out/host" $fn "${range[@]}") "$out/web.txt" | awk -v f="${names[$fn]}" '
    { n++ } $2 != $4 { d++; if (d <= 3) ex = ex sprintf("  x=%s glibc=%s web=%s\n", $1, $2, $4) }
    END { printf "%s: %d of %d inputs differ\n%s", f, d, n, ex }'
done
