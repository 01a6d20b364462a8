#!/usr/bin/env bash
# Figures of the native window under Xvfb (printed, not asserted):
#   - time from start to page ready, beside its floor: bench/window_floor.c (built here), an empty page in the same
#     toolkit that posts one message, started in the same Xvfb and environment; 10 rounds alternating the two (the
#     first to start changes each round). Both medians, the difference and the ratio (goal: the median of the
#     differences at most 0.08 s);
#   - memory of each process tree, the program and its web processes, as PSS 2 s after ready, beside the floor's
#     (goal: at most 40 MB over it);
#   - a long run at 30 events a second into the page: the web processes' PSS over time should level off.
# Start is timed from the launch to the "page ready" line on standard error, read as it is written.
#   window_bench.sh <vorlane-librarian> [soak seconds, default 600]
# WEBKIT_DISABLE_DMABUF_RENDERER=1: Xvfb has no GPU buffers to share, and WebKit draws nothing without it.
set -euo pipefail
app=$(realpath "$1")
soak=${2:-600}
if [ -z "${VORLANE_IN_XVFB:-}" ]; then
  exec env VORLANE_IN_XVFB=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
export WEBKIT_DISABLE_DMABUF_RENDERER=1
rounds=10

home=$(mktemp -d)
pid=
drain=
stop_app() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  # The web processes hold standard error open a moment longer; the reader ends when they have gone.
  if [ -n "$drain" ]; then wait "$drain" 2>/dev/null || true; fi
  pid=
  drain=
}
trap 'stop_app; rm -rf "$home"' EXIT

floor="$home/window_floor"
# shellcheck disable=SC2046  # one word per flag
cc -O2 -o "$floor" "$(dirname "$0")/window_floor.c" $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1)

now_us() { echo "${EPOCHREALTIME/[.,]/}"; }

# Starts a program (its command line given) with the fresh HOME; sets pid, and ready_us: microseconds from the
# launch to its "page ready" line. The rest of standard error goes on into $home/err.
start_window() {
  rm -f "$home/err.fifo"
  mkfifo "$home/err.fifo"
  : >"$home/err"
  local begin line
  begin=$(now_us)
  HOME="$home" XDG_DATA_HOME="$home/data" "$@" >/dev/null 2>"$home/err.fifo" &
  pid=$!
  exec 3<"$home/err.fifo"
  while IFS= read -r -t 30 line <&3; do
    printf '%s\n' "$line" >>"$home/err"
    if [[ $line == *"page ready"* ]]; then
      ready_us=$(($(now_us) - begin))
      cat <&3 >>"$home/err" &
      drain=$!
      exec 3<&-
      return 0
    fi
  done
  echo "the page did not report ready:"; cat "$home/err"; exit 1
}
start_app() { start_window "$app" --simulate "$@"; }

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

# One start of the floor or the app: sets got_s (launch to ready, s), got_mb (its tree's PSS 2 s later; got_self_mb
# the program's own process alone) and
# counted (its own count, from its main or static start, which leaves out loading the program and its libraries).
measure() {
  if [ "$1" = floor ]; then start_window "$floor"; else start_app; fi
  got_s=$(awk "BEGIN {printf \"%.4f\", $ready_us / 1e6}")
  counted=$(sed -n 's/.*(\(.*\) s after start).*/\1/p' "$home/err")
  sleep 2
  # shellcheck disable=SC2046  # one word per process
  got_mb=$(($(pss_kb $(tree "$pid")) / 1024))
  got_self_mb=$(($(pss_kb "$pid") / 1024))
  stop_app
}

# "median (least-most)" of numbers, each with the printf format given.
summary() {
  local format=$1
  shift
  printf '%s\n' "$@" | sort -g | awk -v f="$format" '{ v[NR] = $1 } END { printf f " (" f "-" f ")", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "== start to page ready and PSS 2 s after, beside the floor (an empty page posting one message), $rounds rounds"
floor_s=() app_s=() diff_s=() floor_mb=() app_mb=() diff_mb=() floor_self_mb=() app_self_mb=()
for ((round = 1; round <= rounds; round++)); do
  if ((round % 2)); then order="floor app"; else order="app floor"; fi
  for which in $order; do
    measure "$which"
    if [ "$which" = floor ]; then
      f_s=$got_s f_mb=$got_mb f_own=$counted
      floor_self_mb+=("$got_self_mb")
    else
      a_s=$got_s a_mb=$got_mb a_own=$counted
      app_self_mb+=("$got_self_mb")
    fi
  done
  d_s=$(awk "BEGIN {printf \"%.4f\", $a_s - $f_s}")
  floor_s+=("$f_s") app_s+=("$a_s") diff_s+=("$d_s") floor_mb+=("$f_mb") app_mb+=("$a_mb") diff_mb+=($((a_mb - f_mb)))
  printf 'round %2d: floor %.3f s, app %.3f s (%+.3f s; their own counts %s s, %s s); PSS floor %d MB, app %d MB\n' \
    "$round" "$f_s" "$a_s" "$d_s" "$f_own" "$a_own" "$f_mb" "$a_mb"
done
ratio=$(awk "BEGIN {printf \"%.2f\", $(median "${app_s[@]}") / $(median "${floor_s[@]}")}")
start_met=$(awk "BEGIN {print ($(median "${diff_s[@]}") <= 0.08) ? \"met\" : \"MISSED\"}")
pss_met=$(awk "BEGIN {print ($(median "${diff_mb[@]}") <= 40) ? \"met\" : \"MISSED\"}")
echo "start to page ready: floor $(summary %.3f "${floor_s[@]}") s, app $(summary %.3f "${app_s[@]}") s," \
  "ratio of the medians ${ratio}x; app - floor $(summary %+.3f "${diff_s[@]}") s; goal <= +0.08 s: $start_met"
echo "PSS 2 s after ready: floor $(summary %d "${floor_mb[@]}") MB, app $(summary %d "${app_mb[@]}") MB;" \
  "app - floor $(summary %+d "${diff_mb[@]}") MB; goal <= +40 MB: $pss_met; of which the program's own process" \
  "(the rest its web processes): floor $(median "${floor_self_mb[@]}") MB, app $(median "${app_self_mb[@]}") MB"

echo "== ${soak} s at 30 events a second into the page (web processes' PSS should level off)"
start_app --load-events 30
step=$((soak >= 300 ? 60 : (soak >= 30 ? soak / 5 : 5)))
first=
warm=
for ((t = 0; t <= soak; t += step)); do
  # shellcheck disable=SC2046  # one word per process
  kb=$(pss_kb $(web_processes))
  [ -n "$first" ] && warm=${warm:-$kb}
  first=${first:-$kb}
  printf 't=%4d s: web processes %d MB\n' "$t" "$((kb / 1024))"
  if [ "$t" -lt "$soak" ]; then sleep "$step"; fi
done
printf 'growth: %+d MB from the start, %+d MB after the first %d s\n' "$(((kb - first) / 1024))" \
  "$(((kb - ${warm:-$first}) / 1024))" "$step"
