#!/usr/bin/env bash
# Request rates of pjokflyv-server on this machine, loopback only, with wrk:
#   bash bench/server_load.sh [BUILD_DIR] [SECONDS]
# GET /api/scores (20 rows of a table of 200) and POST /api/scores of
# two-minute autopilot games from 50 start levels (each replayed in full;
# after the first round they are answered as the entries already there).
set -euo pipefail
build=${1:-build/release}
seconds=${2:-10}
command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 77; }
dir=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

for level in $(seq 1 50); do
  "$build/server/record_games" "$dir/game$level.txt" --bane "$level" --test 7200 --bot
done
"$build/server/record_games" "$dir/short" --bane 1 --test 150 --bot --count 200

"$build/server/pjokflyv-server" --listen 127.0.0.1:0 --db "$dir/scores.sqlite" --rate 0 >"$dir/out" 2>"$dir/err" &
server_pid=$!
for _ in $(seq 50); do grep -q listening "$dir/out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/out")
url=http://127.0.0.1:$port

# bodies as JSON, one file per game
for f in "$dir"/short-*.txt "$dir"/game*.txt; do
  python3 -c 'import json,sys; print(json.dumps({"name": "bench", "recording": open(sys.argv[1]).read()}))' "$f" >"$f.json"
done
for f in "$dir"/short-*.txt.json; do
  curl -s -o /dev/null -H 'Content-Type: application/json' --data-binary @"$f" "$url/api/scores"
done

cat >"$dir/post.lua" <<'LUA'
local bodies, n = {}, 0
for level = 1, 50 do
  local f = io.open(os.getenv("BENCH_DIR") .. "/game" .. level .. ".txt.json")
  bodies[level] = f:read("*a")
  f:close()
end
local headers = {["Content-Type"] = "application/json"}
request = function()
  n = n % 50 + 1
  return wrk.format("POST", "/api/scores", headers, bodies[n])
end
LUA

echo "== GET /api/scores (cores: $(nproc))"
wrk -t4 -c32 -d"${seconds}s" "$url/api/scores"
echo "== POST /api/scores, 7200-step games"
BENCH_DIR=$dir wrk -t4 -c32 -d"${seconds}s" -s "$dir/post.lua" "$url/api/scores"
curl -s "$url/metrics" | grep -E '^pjokflyv_requests_total|^pjokflyv_verification_seconds_(sum|count)'
