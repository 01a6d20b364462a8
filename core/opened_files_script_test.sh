#!/usr/bin/env bash
# Files named on the command line, as the desktop passes them: a real process over --stdio, whose page is ready
# when it says app.ready. Presets land in the library at start; the outcome reaches the page only once it is
# ready; the other files are left to the page; names with spaces, quotes and a leading dash work.
set -euo pipefail
app=$(realpath "$1")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
files="$home/from the file manager"
mkdir -p "$files"
head -c 256 /dev/zero >"$files/My \"Lead\" & Pad.vps"
head -c 256 /dev/zero >"$files/-dash.VPS"
echo text >"$files/notes.txt"
library="$home/data/com.gravello.vorlane-librarian/library"

# Started from the files' folder, with relative names, as a terminal user would.
out=$(cd "$files" && printf '%s\n' '{"id":1,"op":"app.ready","args":{}}' |
  HOME="$home" XDG_DATA_HOME="$home/data" "$app" --stdio "My \"Lead\" & Pad.vps" notes.txt -- -dash.VPS)
echo "$out"
[ -f "$library/My \"Lead\" & Pad.vps" ] || { echo "FAIL: the preset is not in the library"; ls -R "$home/data"; exit 1; }
[ -f "$library/-dash.vps" ] || { echo "FAIL: the preset after -- is not in the library"; exit 1; }
expected=$(printf '{"event":"app://opened-files","payload":{"results":[%s,%s],"paths":["%s/notes.txt"]}}' \
  '{"file_name":"My \"Lead\" & Pad.vps","kind":"preset","ok":true,"saved":"My \"Lead\" & Pad.vps","note":""}' \
  '{"file_name":"-dash.VPS","kind":"preset","ok":true,"saved":"-dash.vps","note":""}' "$files")
grep -qxF -- "$expected" <<<"$out" || { echo "FAIL: no event like $expected"; exit 1; }
[ "$(grep -c 'app://opened-files' <<<"$out")" = 1 ] || { echo "FAIL: the event came more than once"; exit 1; }

# A named pipe named like a preset is refused at once, not waited on: the run still answers and ends with its input.
mkfifo "$files/pipe.vps"
out=$(printf '%s\n' '{"id":1,"op":"app.ready","args":{}}' |
  HOME="$home" XDG_DATA_HOME="$home/data" timeout 60 "$app" --stdio "$files/pipe.vps") ||
  { echo "FAIL: the run with a named pipe did not end by itself"; exit 1; }
grep -qF '"note":"read failed: \"pipe.vps\" is not a regular file"' <<<"$out" ||
  { echo "FAIL: the named pipe was not refused: $out"; exit 1; }

# Without a ready page the import still runs, but nothing is sent.
rm -rf "$library"
out=$(printf '' | HOME="$home" XDG_DATA_HOME="$home/data" "$app" --stdio "$files/-dash.VPS" 2>&1)
[ -f "$library/-dash.vps" ] || { echo "FAIL: without a page the preset was not imported"; exit 1; }
if grep -q 'app://opened-files' <<<"$out"; then echo "FAIL: the event went to a page that never was ready"; exit 1; fi
echo "opened files: ok"
