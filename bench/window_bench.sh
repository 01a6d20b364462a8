#!/usr/bin/env bash
# Figures of the native window under Xvfb (printed, not asserted):
#   - time from start to page ready, over a few starts (goal: at most 1.0 s);
#   - memory of the whole process tree, the app and its web processes, as PSS (goal: at most 300 MB);
#   - a long run at 30 events a second into the page: the web processes' PSS over time should level off.
#   window_bench.sh <vorlane-librarian> [soak seconds, default 600]
# WEBKIT_DISABLE_DMABUF_RENDERER=1: Xvfb has no GPU buffers to share, and WebKit draws nothing without it.
set -euo pipefail
app=$(realpath "$1")
soak=${2:-600}
if [ -z "${VORLANE_IN_XVFB:-}" ]; then
  exec env VORLANE_IN_XVFB=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
export WEBKIT_DISABLE_DMABUF_RENDERER=1

home=$(mktemp -d)
pid=
stop_app() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  pid=
}
trap 'stop_app; rm -rf "$home"' EXIT

# Starts the window; sets pid and waits for the page to report ready. Extra flags go to the app.
start_app() {
  : >"$home/err"
  HOME="$home" XDG_DATA_HOME="$home/data" "$app" --simulate "$@" >/dev/null 2>"$home/err" &
  pid=$!
  for _ in $(seq 1 600); do
    grep -q "page ready" "$home/err" && return 0
    sleep 0.05
  done
  echo "the page did not report ready:"; cat "$home/err"; exit 1
}

tree() {
  local p=$1
  echo "$p"
  for child in $(pgrep -P "$p" || true); do tree "$child"; done
}
pss_kb() {
  local total=0 kb
  for p in "$@"; do
    kb=$(awk '/^Pss:/ {print $2}' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + ${kb:-0}))
  done
  echo "$total"
}
web_processes() { for p in $(tree "$pid"); do [ "$p" != "$pid" ] && echo "$p"; done; }

echo "== start to page ready (goal <= 1.0 s)"
for run in 1 2 3 4 5; do
  begin=$(date +%s.%N)
  start_app
  end=$(date +%s.%N)
  printf 'run %d: %s s (the app counts %s)\n' "$run" "$(awk "BEGIN {printf \"%.3f\", $end - $begin}")" \
    "$(sed -n 's/.*(\(.*\) after start).*/\1/p' "$home/err")"
  [ "$run" = 5 ] || stop_app
done

echo "== memory of the process tree, PSS (goal <= 300 MB)"
sleep 2
all=$(tree "$pid")
printf 'app and %d web processes: %d MB (app %d MB)\n' "$(($(wc -w <<<"$all") - 1))" \
  "$(($(pss_kb $all) / 1024))" "$(($(pss_kb "$pid") / 1024))"
stop_app

echo "== ${soak} s at 30 events a second into the page (web processes' PSS should level off)"
start_app --load-events 30
step=$((soak >= 300 ? 60 : (soak >= 30 ? soak / 5 : 5)))
first=
warm=
for ((t = 0; t <= soak; t += step)); do
  kb=$(pss_kb $(web_processes))
  [ -n "$first" ] && warm=${warm:-$kb}
  first=${first:-$kb}
  printf 't=%4d s: web processes %d MB\n' "$t" "$((kb / 1024))"
  if [ "$t" -lt "$soak" ]; then sleep "$step"; fi
done
printf 'growth: %+d MB from the start, %+d MB after the first %d s\n' "$(((kb - first) / 1024))" \
  "$(((kb - ${warm:-$first}) / 1024))" "$step"
