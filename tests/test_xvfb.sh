#!/usr/bin/env bash
# Plays the real game in a virtual X server.
#   test_xvfb.sh GAME_BINARY screens     title, Enter, pause, Escape twice, window name properties
#   test_xvfb.sh GAME_BINARY highscore   a game to its end, a typed name, the new row in rekorder.txt
#   test_xvfb.sh GAME_BINARY replay      a game played with --optag, replayed headless and in the window
#   test_xvfb.sh GAME_BINARY languages   L through every language three times on OpenGL: the memory stays put
# Exits 77 (skipped) when Xvfb or the X tools are missing.
set -u

game_binary=$1
scenario=$2

for tool in Xvfb xdotool xwd xprop convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (apt-get install xvfb xdotool x11-apps x11-utils imagemagick)"
    exit 77
  fi
done

work=$(mktemp -d /tmp/pjok-xvfb-XXXXXX)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/game.log" ] && sed 's/^/  game: /' "$work/game.log" | tail -20
  if [ -f "$work/shot.png" ]; then
    mkdir -p "${PJOK_TEST_OUT:-/tmp}" && cp "$work/shot.png" "${PJOK_TEST_OUT:-/tmp}/pjok-xvfb-$scenario-failed.png"
    echo "  last screenshot: ${PJOK_TEST_OUT:-/tmp}/pjok-xvfb-$scenario-failed.png"
  fi
  exit 1
}

# Xvfb chooses a free display itself and writes its number to fd 3
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

export HOME="$work/home"
mkdir -p "$HOME/.local/share/pjokflyv"
export SDL_AUDIODRIVER=dummy
# no vertical blank to wait for in Xvfb: let the game pace itself
export SDL_RENDER_VSYNC=0
# The GL driver is unloaded before a sanitizer build's leak check, so what it
# keeps cannot be told apart; the unit tests check the game's own code for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER

start_game() {
  "$game_binary" --sprog en "$@" >"$work/game.log" 2>&1 &
  game_pid=$!
  window=""
  WIDTH=0
  # SDL may open and close a helper window first: wait for the game's own
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | tail -n1)
    if [ -n "$window" ]; then
      geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) && eval "$geometry"
      [ "$WIDTH" -eq 1000 ] && break
    fi
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
    sleep 0.1
  done
  [ "$WIDTH" -eq 1000 ] || fail "no 1000 x 736 window"
  # keys go to the window under the pointer
  xdotool mousemove $((X + 500)) $((Y + 360))
}

shot() {
  xwd -silent -root | convert xwd:- -crop "1000x736+$X+$Y" +repage "$work/shot.png" 2>/dev/null
}

# mean brightness 0..1 of a region: WxH+X+Y of the logical screen
mean() {
  convert "$work/shot.png" -crop "$1" -format "%[fx:mean]" info: 2>/dev/null
}

# the left margin is city on the title screen and black in a game
title_shown() { shot && awk -v m="$(mean 10x200+0+400)" 'BEGIN { exit !(m > 0.15) }'; }
game_shown() { shot && awk -v m="$(mean 10x200+0+400)" -v b="$(mean 10x3+0+300)" 'BEGIN { exit !(m < 0.12 && b < 0.25) }'; }
# the pause card's gold edge crosses the margin at y 300
pause_shown() { shot && awk -v m="$(mean 10x200+0+400)" -v b="$(mean 10x3+0+300)" 'BEGIN { exit !(m < 0.12 && b > 0.3) }'; }

wait_for() {
  local what=$1
  for _ in $(seq 150); do
    "$what" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

# a press made before the window takes keyboard focus goes nowhere:
# press again until the game shows
start_playing() {
  for _ in $(seq 20); do
    xdotool key Return
    for _ in $(seq 5); do
      sleep 0.1
      game_shown && return 0
    done
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while starting a game"
  done
  fail "Enter did not start a game"
}

wait_exit() {
  for _ in $(seq 150); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not quit"
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# waits for a line of the game's standard error
wait_log() {
  for _ in $(seq 300); do
    grep -q "$1" "$work/game.log" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for '$1'"
    sleep 0.1
  done
  fail "timed out waiting for '$1'"
}

property() {
  xprop -id "$window" "$1" 2>/dev/null | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status"; }

case "$scenario" in
  languages)
    # every language's atlas a new texture: under llvmpipe the heap once grew
    # by some 200 MB over the second and third rounds
    SDL_RENDER_DRIVER=opengl start_game
    wait_for title_shown
    xdotool key --delay 100 $(printf 'l %.0s' $(seq 32))
    sleep 1
    first=$(rss_kb)
    xdotool key --delay 100 $(printf 'l %.0s' $(seq 64))
    sleep 1
    second=$(rss_kb)
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while changing languages"
    echo "resident after one round of languages: $first kB, after three: $second kB"
    [ "$second" -le $((first + 48 * 1024)) ] || fail "the memory grew from $first kB to $second kB"
    title_shown || fail "no title screen after the languages"
    xdotool key Escape
    wait_exit
    ;;

  screens)
    start_game
    wait_for title_shown
    cp "$work/shot.png" "$work/title.png"

    name=$(property _NET_WM_NAME)
    icon=$(property WM_ICON_NAME)
    case "$name" in
      *"•"*) ;;
      *) fail "_NET_WM_NAME is '$name', not the long title" ;;
    esac
    [ "$icon" = "Pjokflyv" ] || fail "WM_ICON_NAME is '$icon'"
    [ "$(property _NET_WM_ICON_NAME)" = "Pjokflyv" ] || fail "_NET_WM_ICON_NAME is '$(property _NET_WM_ICON_NAME)'"
    xprop -id "$window" WM_NAME | grep -q UTF8_STRING || fail "WM_NAME is not UTF-8"

    start_playing
    xdotool key p
    wait_for pause_shown
    xdotool key p
    wait_for game_shown
    xdotool key Escape
    wait_for title_shown
    xdotool key Escape
    wait_exit
    ;;

  highscore)
    rows="$HOME/.local/share/pjokflyv/rekorder.txt"
    for i in 1 2 3 4 5 6 7 8 9 10; do echo "-$i 1 Row$i"; done >"$rows"
    # the last city, won at once: the finale follows within seconds
    REDNING_SLUT=1 start_game --bane 50
    wait_for title_shown
    start_playing
    # Enter dismisses the finale once it may be; the next round types the name
    done_writing=""
    for _ in $(seq 120); do
      xdotool type --delay 20 "Ada"
      xdotool key Return
      sleep 0.25
      if grep -q " 50 Ada$" "$rows"; then
        done_writing=1
        break
      fi
      kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
    done
    [ -n "$done_writing" ] || fail "no new row: $(cat "$rows")"
    [ "$(wc -l <"$rows")" -eq 10 ] || fail "the table has $(wc -l <"$rows") rows"
    head -n1 "$rows" | grep -Eq '^[0-9]+ 50 Ada$' || fail "first row: $(head -n1 "$rows")"
    [ "$(sed -n 2p "$rows")" = "-1 1 Row1" ] || fail "second row: $(sed -n 2p "$rows")"
    grep -q Row10 "$rows" && fail "the old tenth row is still there"
    ls "$HOME/.local/share/pjokflyv" | grep -q tmp && fail "a temporary file was left"
    # the typed rounds may have started another game: leave it, then quit
    for _ in 1 2 3; do
      kill -0 "$game_pid" 2>/dev/null || break
      xdotool key Escape
      sleep 0.4
    done
    wait_exit
    ;;

  replay)
    recording="$work/game.txt"
    start_game --optag "$recording"
    wait_for title_shown
    start_playing
    # a few seconds of flying: holds, bombs, a turn
    xdotool keydown Right; sleep 0.8; xdotool keyup Right
    xdotool key space
    xdotool keydown Up; sleep 0.6; xdotool key x; xdotool keyup Up
    xdotool keydown a; sleep 0.5; xdotool keyup a
    xdotool key space
    sleep 2
    xdotool key Escape
    wait_for title_shown
    xdotool key Escape
    wait_exit
    [ -s "$recording" ] || fail "no recording"
    [ -e "$recording.tmp" ] && fail "the temporary file was left"
    grep -qx "# bane 1" "$recording" || fail "no level line: $(head -n3 "$recording")"
    grep -Eq '^[0-9]+ (1|65)$' "$recording" || fail "the right key is not recorded: $(cat "$recording")"
    grep -Eq '^[0-9]+ (6[4-9]|7[0-9])$' "$recording" || fail "no bomb recorded: $(cat "$recording")"
    end=$(tail -n1 "$recording")
    case "$end" in
      "# slut "*" skridt: tilstand "*) ;;
      *) fail "last line: $end" ;;
    esac
    recorded=${end#*skridt: }

    mkdir -p "$work/out"
    line=$("$game_binary" --afspil "$recording" --test 100000 --ud "$work/out" 2>"$work/headless.err")
    status=$?
    [ "$status" -eq 0 ] || fail "headless replay: status $status: $(cat "$work/headless.err")"
    [ "$line" = "$recorded" ] || fail "headless replay gives '$line', the recording '$recorded'"
    grep -q "agrees with the recording" "$work/headless.err" || fail "headless: $(cat "$work/headless.err")"

    # in the window the game plays at once; keys but Escape, p and fullscreen do nothing
    start_game --afspil "$recording"
    wait_for game_shown
    xdotool key space Left Return m
    xdotool keydown Down; sleep 0.3; xdotool keyup Down
    wait_log "agrees with the recording"
    grep -q "drifted" "$work/game.log" && fail "the window replay drifted: $(cat "$work/game.log")"
    wait_for title_shown
    xdotool key Escape
    wait_exit

    # one line changed: the recorded result no longer comes out
    sed '$ s/ point \([0-9]*\)/ point 1\1/' "$recording" >"$work/drift.txt"
    "$game_binary" --afspil "$work/drift.txt" --test 100000 --ud "$work/out" >/dev/null 2>"$work/headless.err"
    status=$?
    [ "$status" -eq 3 ] || fail "a drifted headless replay exits with $status: $(cat "$work/headless.err")"
    start_game --afspil "$work/drift.txt"
    wait_log "drifted: after"
    wait_for title_shown
    xdotool key Escape
    wait_exit
    ;;

  *)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac

echo "PASS: $scenario"
exit 0
