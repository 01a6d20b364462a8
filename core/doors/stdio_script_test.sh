#!/usr/bin/env bash
# The scripting front door end to end: a real process fed lines on stdin.
set -euo pipefail
app="$1"
listed=$(printf '{"id":1,"cmd":"list_hid_devices","args":{}}\n' | "$app" --stdio --simulate)
grep -qF '"path":"virtual:pedal"' <<<"$listed" || { echo "the one-line listing misses the virtual pedal: $listed"; exit 1; }
out=$(printf '%s\n' \
  '{"id":1,"cmd":"list_hid_devices","args":{}}' \
  '{"id":2,"cmd":"connect","args":{}}' \
  '{broken' \
  '{"id":3,"cmd":"echo","args":{"payload":[7,8,9]}}' \
  '{"id":4,"cmd":"echo","args":{"payload":"nope"}}' \
  '{"id":5,"cmd":"disconnect","args":{}}' | "$app" --stdio --simulate)
echo "$out"
expect() { grep -qF -- "$1" <<<"$out" || { echo "missing: $1"; exit 1; }; }
expect '"path":"virtual:pedal"'
expect '{"id":2,"ok":null}'
expect '{"id":null,"err":"malformed message: not valid JSON"}'
expect '{"id":3,"ok":{"sent_len":3,"chunk_cnt":1,"matched":true}}'
expect '{"id":4,"err":"invalid argument `payload` of command `echo`: expected an array of bytes (numbers from 0 to 255), got a string"}'
expect '{"event":"hid://disconnected","payload":null}'
expect '{"id":5,"ok":null}'
echo "stdio script: ok"
