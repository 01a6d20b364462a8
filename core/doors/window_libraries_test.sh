#!/usr/bin/env bash
# Whether the program loads the window's toolkit (GTK, GDK, WebKitGTK and its JavaScriptCore): `none` for a
# build without the window, `some` for one with it, which also shows that the check sees them.
#   window_libraries_test.sh <vorlane-librarian> none|some
set -euo pipefail
app="$1"
want="$2"
libs=$(ldd "$app")
found=$(grep -Eo 'lib(gtk|gdk|webkit|javascriptcoregtk)[^ ]*' <<<"$libs" | sort -u || true)
case "$want" in
  none) [ -z "$found" ] || { echo "FAIL: a build without the window loads:"; echo "$found"; exit 1; } ;;
  some) [ -n "$found" ] || { echo "FAIL: no GTK or WebKit library among the window build's:"; echo "$libs"; exit 1; } ;;
  *) echo "usage: $0 <vorlane-librarian> none|some"; exit 2 ;;
esac
echo "window libraries ($want): ok"
