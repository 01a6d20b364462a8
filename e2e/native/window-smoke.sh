#!/usr/bin/env bash
# The native window under Xvfb: title, size and minimum size, the page ready, Undo and Redo by accelerator and
# by mouse, files dragged from another window (drag-source.py), and a screenshot of the rendered page under a
# dark menu bar.
#   window-smoke.sh <vorlane-librarian> <folder for the screenshot and logs>
# Test-only settings: WEBKIT_DISABLE_DMABUF_RENDERER=1 (Xvfb has no GPU buffers to share; WebKit then draws
# nothing), ASAN_OPTIONS=detect_leaks=0 (GTK and fontconfig keep their caches to the end).
set -euo pipefail
app=$(realpath "$1")
out=$(realpath "$2")
mkdir -p "$out"

if [ -z "${VORLANE_IN_XVFB:-}" ]; then
  # Without a display the window cannot start: it says so and fails.
  if msg=$(env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 "$app" --simulate 2>&1); then
    echo "FAIL: the window started without a display"; exit 1
  fi
  grep -q "cannot open the window" <<<"$msg" || { echo "FAIL: no start-up failure message: $msg"; exit 1; }
  exec env VORLANE_IN_XVFB=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

home=$(mktemp -d)
events="$out/window-events.log"
log="$out/window-stderr.log"
HOME="$home" XDG_DATA_HOME="$home/data" ASAN_OPTIONS=detect_leaks=0 WEBKIT_DISABLE_DMABUF_RENDERER=1 \
  "$app" --simulate --log-events >"$events" 2>"$log" &
pid=$!
source_pid=
cleanup() {
  [ -z "$source_pid" ] || kill "$source_pid" 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- stderr"; cat "$log"; echo "--- events"; cat "$events"
  exit 1
}
# Polls for up to $1 seconds until the command in the remaining arguments succeeds.
wait_for() {
  local limit=$1; shift
  for _ in $(seq 1 $((limit * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
# Key and pointer events reach the menu only after the web process has seen them; the waits end as soon as the
# event is there.
patience=10
count() { grep -cxF "$1" "$events" || true; }
geometry() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }
# Conditions for wait_for: each poll looks again (a "$(...)" in wait_for's own arguments would be read once).
count_is() { [ "$(count "$1")" = "$2" ]; }
geometry_is() { [ "$(geometry)" = "$1" ]; }

wait_for 90 grep -q "page ready" "$log" || fail "the page did not report ready"
grep "page ready" "$log"
wid=$(xdotool search --sync --onlyvisible --name '^VORLANE Librarian$' | head -1)
[ "$(xdotool getwindowname "$wid")" = "VORLANE Librarian" ] || fail "title is $(xdotool getwindowname "$wid")"
[ "$(geometry)" = "1760x980" ] || fail "size is $(geometry), not 1760x980"

xdotool windowsize "$wid" 800 500
wait_for "$patience" geometry_is 1140x700 || fail "shrunk to $(geometry), below 1140x700"
xdotool windowsize "$wid" 1760 980
wait_for "$patience" geometry_is 1760x980 || fail "did not grow back: $(geometry)"

undo='{"event":"menu://undo","payload":null}'
redo='{"event":"menu://redo","payload":null}'
xdotool windowfocus --sync "$wid"
xdotool key ctrl+z
wait_for "$patience" count_is "$undo" 1 || fail "Ctrl+Z gave $(count "$undo") undo events"
xdotool key ctrl+shift+z
wait_for "$patience" count_is "$redo" 1 || fail "Ctrl+Shift+Z gave $(count "$redo") redo events"
sleep 0.5
[ "$(count "$undo")" = 1 ] || fail "Ctrl+Z gave $(count "$undo") undo events"

# Edit > Undo with the mouse: the second item row of the menu bar's second entry.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --sync $((X + 160)) $((Y + 12)) click 1
sleep 0.5
xdotool mousemove --sync $((X + 180)) $((Y + 40)) click 1
wait_for "$patience" count_is "$undo" 2 || fail "Edit > Undo by mouse gave no undo event"
[ "$(grep -c . "$events")" = 3 ] || fail "unexpected events: $(cat "$events")"

# Two files dragged from another window and dropped at (800, 400) on the screen; then a drag that only passes.
here=$(dirname "$(realpath "$0")")
touch "$home/My Sound.vps" "$home/wave.wav"
/usr/bin/python3 "$here/drag-source.py" 1790 300 "$home/My Sound.vps" "$home/wave.wav" 2>>"$log" &
source_pid=$!
xdotool search --sync --onlyvisible --name '^drag source$' >/dev/null
drag() {
  xdotool mousemove --sync 1840 350 mousedown 1
  for point in "$@"; do xdotool mousemove --sync $point; sleep 0.2; done
  xdotool mouseup 1
}
drag "1820 350" "1790 350" "1700 360" "1200 380" "800 400"
wait_for "$patience" grep -q '"drag://drop"' "$events" || fail "no drop event"
drops=$(grep '"drag://' "$events")
head -1 <<<"$drops" | grep -qF '{"event":"drag://enter"' || fail "the drag did not start with enter: $drops"
grep -qF '"drag://over"' <<<"$drops" || fail "no over events: $drops"
! grep -qF '"drag://leave"' <<<"$drops" || fail "a leave came before the drop: $drops"
drop=$(grep '"drag://drop"' "$events")
grep -qF "\"paths\":[\"$home/My Sound.vps\",\"$home/wave.wav\"]" <<<"$drop" || fail "drop paths: $drop"
grep -qE '"position":\{"x":800,"y":3[0-9]{2}\}' <<<"$drop" || fail "drop position: $drop"
drag "1700 360" "1200 380" "900 400" "1700 360" "1840 350"
wait_for "$patience" grep -q '"drag://leave"' "$events" || fail "no leave event after passing over"
[ "$(grep -c '"drag://drop"' "$events")" = 1 ] || fail "a drop without dropping"

shot="$out/window-smoke.png"
xdotool mousemove 0 1079
sleep 0.5
import -window "$wid" "$shot"
# A page that renders has the logo, texts and controls in its header: many colours, not a blank field.
colours=$(convert "$shot" -crop 1760x120+0+30 +repage -format %k info:)
[ "$colours" -gt 30 ] || fail "the page area of $shot is blank ($colours colours)"
# The menu bar takes GTK's dark variant, as dark as the page below it (Adwaita's light one is near white).
menu_level=$(convert "$shot" -crop 1760x24+0+0 +repage -colorspace Gray -format "%[fx:mean]" info:)
awk -v level="$menu_level" 'BEGIN { exit !(level < 0.4) }' || fail "the menu bar is light (mean level $menu_level of 1)"
echo "window smoke: ok ($shot, $colours colours in the page header)"
