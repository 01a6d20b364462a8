#!/usr/bin/env bash
# A build without the window, started with no door flag: it says so, prints the page URL as --serve does and
# serves the page there; SIGTERM ends it cleanly.
#   serve_by_default_test.sh <vorlane-librarian>
set -euo pipefail
app="$1"
work=$(mktemp -d)
pid=
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
HOME="$work" XDG_DATA_HOME="$work/data" ASAN_OPTIONS=detect_leaks=0 "$app" --simulate >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 300); do
  [ "$(wc -l <"$work/out")" -ge 1 ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
url=$(head -n 1 "$work/out")
if ! [[ "$url" =~ ^http://127\.0\.0\.1:([0-9]+)/\?token=[0-9a-f]{64}$ ]]; then
  echo "FAIL: no page URL on standard output (got \"$url\"); standard error:"
  cat "$work/err"
  exit 1
fi
port=${BASH_REMATCH[1]}
grep -qF "vorlane-librarian: this build has no window: serving the page for a browser instead (--serve)" "$work/err" ||
  { echo "FAIL: it did not say it serves instead of opening a window:"; cat "$work/err"; exit 1; }

exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET / HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nConnection: close\r\n\r\n' "$port" >&3
answer=$(cat <&3)
exec 3<&-
[[ "$answer" == "HTTP/1.1 200"* ]] || { echo "FAIL: the page was not served: $(head -n 1 <<<"$answer")"; exit 1; }
grep -qF '<title>VORLANE Librarian</title>' <<<"$answer" || { echo "FAIL: that is not the app's page"; exit 1; }

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || { echo "FAIL: SIGTERM ended it with status $status"; cat "$work/err"; exit 1; }
echo "serve by default: ok ($url)"
