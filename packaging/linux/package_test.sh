#!/usr/bin/env bash
# The Debian package of a build tree, unpacked without installing it: its name, version and runtime libraries,
# the program, the desktop entry, the preset file type, the icons, the udev rule and the man page.
#   package_test.sh <build tree> <source tree>
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# gzip, not the release's xz: this package is only looked at.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
  >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"; fail "cpack could not build the package"
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "cpack made ${#debs[@]} packages"
deb=${debs[0]}
version=$(sed -n 's/^project(vorlane_librarian VERSION \([^ )]*\).*/\1/p' "$source/CMakeLists.txt")
[ "$(basename "$deb")" = "vorlane-librarian_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package is named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = vorlane-librarian ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version), not $version"
# apt installs what these name; the versions are dpkg-shlibdeps' own.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libwebkit2gtk-4.1- libgtk-3- libhidapi-hidraw libsodium libcurl libfmt; do
  grep -qE "(^|, )${lib}[^ ,]*" <<<"$depends" || fail "Depends names no $lib: $depends"
done
if dpkg-deb -c "$deb" | awk '$2 != "root/root"' | grep -q .; then fail "files not owned by root: $(dpkg-deb -c "$deb")"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
sizes=(16 22 24 32 48 64 128 256 512)
expected=(
  usr/bin/vorlane-librarian
  usr/lib/udev/rules.d/60-vorlane-librarian.rules
  usr/share/applications/vorlane-librarian.desktop
  usr/share/icons/hicolor/scalable/apps/vorlane-librarian.svg
  usr/share/man/man1/vorlane-librarian.1.gz
  usr/share/mime/packages/vorlane-librarian.xml
)
for s in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${s}x${s}/apps/vorlane-librarian.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) ||
  fail "the package's files differ from the list above (< expected, > packed)"

# The program runs from where the package puts it.
bin="$root/usr/bin/vorlane-librarian"
[ -x "$bin" ] || fail "the program is not executable"
[ "$(ASAN_OPTIONS=detect_leaks=0 "$bin" --version)" = "VORLANE Librarian $version" ] || fail "--version says otherwise"

# The desktop entry: valid, starting the packed program with the files to open, with a packed icon and the
# preset type the package defines.
entry="$root/usr/share/applications/vorlane-librarian.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
field() { sed -n "s/^$1=//p" "$entry"; }
[ "$(field Exec)" = "vorlane-librarian %F" ] || fail "Exec=$(field Exec)"
[ "$(field Icon)" = "vorlane-librarian" ] || fail "Icon=$(field Icon)"
[ "$(field MimeType)" = "application/x-vorlane-preset;" ] || fail "MimeType=$(field MimeType)"
mime="$root/usr/share/mime"
update-mime-database "$mime" || fail "update-mime-database refused the preset type"
grep -qxF "50:application/x-vorlane-preset:*.vps" "$mime/globs2" || fail "*.vps is not a preset: $(cat "$mime/globs2")"

# Each icon is as large as its folder says; the hicolor theme needs 48x48 at least, and has the drawing itself.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'; }
for s in "${sizes[@]}"; do
  icon="$root/usr/share/icons/hicolor/${s}x${s}/apps/vorlane-librarian.png"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
  [ "$(png_size "$icon")" = "${s}x${s}" ] || fail "$icon is $(png_size "$icon")"
done
cmp -s "$root/usr/share/icons/hicolor/scalable/apps/vorlane-librarian.svg" "$source/ui/icons/app-icon.svg" ||
  fail "the scalable icon is not ui/icons/app-icon.svg"

# The udev rule: udevadm checks it where it can (systemd 253 and later); otherwise every rule is read here, key by
# key. It must come before 73-seat-late.rules, which acts on the uaccess tag, and give the user at the seat the
# HID interface of both product ids and the drive's USB device. sysfs writes its ids in lower case.
rule="$root/usr/lib/udev/rules.d/60-vorlane-librarian.rules"
if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$rule" || fail "udevadm verify refused the rule"
fi
[ "$(basename "$rule" | cut -d- -f1)" -lt 73 ] || fail "$(basename "$rule") is read after 73-seat-late.rules"
key_re='^(SUBSYSTEMS?|KERNELS?|DRIVERS?|ACTION|ATTRS?\{[A-Za-z0-9_]+\}|ENV\{[A-Z0-9_]+\}|TAG|MODE|GROUP)(==|!=|\+=|=)"[^"]*"$'
rules=()
while IFS= read -r line; do
  [[ -z "$line" || "$line" == \#* ]] && continue
  matches=0 assigns=0
  IFS=',' read -ra keys <<<"$line"
  for key in "${keys[@]}"; do
    key="${key# }"
    [[ "$key" =~ $key_re ]] || fail "not a udev key: '$key' in: $line"
    case "$key" in
      SUBSYSTEM*==* | SUBSYSTEM*!=* | KERNEL*==* | DRIVER*==* | ACTION==* | ATTR*==* | ATTR*!=* | ENV*==*) matches=$((matches + 1)) ;;
      TAG+=* | TAG=* | MODE=* | GROUP=* | ENV*=*) assigns=$((assigns + 1)) ;;
      *) fail "'$key' neither matches nor assigns: $line" ;;
    esac
    if [[ "$key" =~ ^ATTRS?\{id(Vendor|Product)\}==\"(.*)\"$ ]]; then
      [[ "${BASH_REMATCH[2]}" =~ ^[0-9a-f]{4}$ ]] || fail "sysfs writes ${BASH_REMATCH[1]} ids as 4 lower-case digits: $key"
    fi
  done
  ((matches > 0 && assigns > 0)) || fail "a rule needs a match and an assignment: $line"
  rules+=("$line")
done <"$rule"
for want in 'SUBSYSTEM=="hidraw".*ATTRS\{idVendor\}=="0483".*ATTRS\{idProduct\}=="572b".*TAG\+="uaccess"' \
  'SUBSYSTEM=="hidraw".*ATTRS\{idVendor\}=="0483".*ATTRS\{idProduct\}=="5750".*TAG\+="uaccess"' \
  'SUBSYSTEM=="usb".*ATTR\{idVendor\}=="0483".*ATTR\{idProduct\}=="572a".*TAG\+="uaccess"'; do
  printf '%s\n' "${rules[@]}" | grep -qE "$want" || fail "no rule like $want"
done

# The man page: groff finds nothing to warn about, and it has the version and every flag of the README's usage.
page="$root/usr/share/man/man1/vorlane-librarian.1.gz"
warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
text=$(zcat "$page" | groff -man -Tascii -P-cbou 2>/dev/null)
grep -qF "vorlane-librarian $version" <<<"$text" || fail "the man page does not name version $version"
usage=$(grep -m1 '^vorlane-librarian \[' "$source/README.md")
for flag in $(grep -oE -- '--[a-z-]+' <<<"$usage"); do
  grep -qF -- "$flag" <<<"$text" || fail "the man page does not explain $flag"
done

echo "package $(basename "$deb"): ok"
