#!/usr/bin/env bash
# Request rates of pjokflyv-server on this machine, loopback only, with wrk:
#   bash bench/server_load.sh [BUILD_DIR] [SECONDS]
#   GET  /api/scores?autopilot=1  the first 20 rows of a table of 200
#   POST /api/scores  new two-minute autopilot games (7200-7319 steps from 50 start levels), each
#                     replayed in full; then the same games again, answered from the table
# Each run is bounded by SECONDS (3 by default) and stops by itself.
set -euo pipefail
build=${1:-build/release}
seconds=${2:-3}
command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 77; }
dir=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT

seq 1 50 | xargs -P 8 -I L "$build/server/record_games" "$dir/game-L" --bane L --test 7200 --count 120
"$build/server/record_games" "$dir/short" --bane 1 --test 150 --count 200
python3 - "$dir" <<'PY'
import glob, json, os, sys
d = sys.argv[1]
for i, f in enumerate(sorted(glob.glob(d + "/game-*-*.txt"))):
    with open(f"{d}/body-{i % 4}-{i // 4}.json", "w") as out:
        json.dump({"name": "bench", "recording": open(f).read()}, out)
for f in glob.glob(d + "/short-*.txt"):
    with open(f + ".json", "w") as out:
        json.dump({"name": "bench", "recording": open(f).read()}, out)
PY

"$build/server/pjokflyv-server" --listen 127.0.0.1:0 --db "$dir/scores.sqlite" --rate 0 >"$dir/out" 2>"$dir/err" &
server_pid=$!
for _ in $(seq 50); do grep -q listening "$dir/out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/out")
url=http://127.0.0.1:$port
for f in "$dir"/short-*.txt.json; do
  curl -s -o /dev/null -H 'Content-Type: application/json' --data-binary @"$f" "$url/api/scores"
done

cat >"$dir/post.lua" <<'LUA'
local threads = 0
function setup(thread)
  thread:set("id", threads)
  threads = threads + 1
end
local bodies, n = {}, 0
function init(args)
  local k = 0
  while true do
    local f = io.open(os.getenv("BENCH_DIR") .. "/body-" .. id .. "-" .. k .. ".json")
    if not f then break end
    bodies[#bodies + 1] = f:read("*a")
    f:close()
    k = k + 1
  end
end
local headers = {["Content-Type"] = "application/json"}
function request()
  n = n % #bodies + 1
  return wrk.format("POST", "/api/scores", headers, bodies[n])
end
LUA

created() { curl -s "$url/metrics" | sed -n 's/^pjokflyv_requests_total{method="POST",route="\/api\/scores",status="201"} //p'; }
echo "== GET /api/scores?autopilot=1, 20 rows of 200 ($(nproc) cores)"
wrk -t4 -c32 -d"${seconds}s" "$url/api/scores?autopilot=1"
echo "== POST /api/scores: $(ls "$dir"/body-*.json | wc -l) new games, then the same again"
before=$(created)
start=$(date +%s.%N)
BENCH_DIR=$dir wrk -t4 -c32 -d"${seconds}s" -s "$dir/post.lua" "$url/api/scores"
end=$(date +%s.%N)
after=$(created)
python3 -c "import sys; n = $after - $before; print(f'new games stored: {n} in {$end - $start:.2f} s, {n / ($end - $start):.0f}/s')"
curl -s "$url/metrics" | grep -E '^pjokflyv_requests_total\{method="POST"|^pjokflyv_verification_seconds_(sum|count)'
