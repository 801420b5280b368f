#!/usr/bin/env bash
# `cmake --install` into a prefix with a space, a dollar and a percent sign:
# the menu entry's Exec= line, read back as the desktop entry format says,
# names the installed program, which runs; so does the entry written for a
# path with every character the format treats specially (a backslash, which
# CMake itself cannot install under, among them); the icons are transparent
# around the card and solid on it.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
work=$(mktemp -d /tmp/kestrel-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/my games/\$HOME 100%"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"
entry="$prefix/share/applications/kestrel.desktop"
[ -f "$entry" ] || fail "no menu entry"

# The program an entry's Exec= line names, read back as the format says: the
# value's escapes first (\\ is \), then the one quoted argument (\" \` \$ \\
# inside double quotes), then %% is %.
exec_program() {
  local line value
  line=$(grep '^Exec=' "$1") || fail "no Exec= line in $1"
  echo "$line" >&2
  value=${line#Exec=}
  value=${value//\\\\/$'\x01'}
  [[ "$value" == \"*\" ]] || fail "Exec= is not one quoted argument: $value"
  value=${value:1:${#value}-2}
  value=${value//$'\x01'\"/\"}
  value=${value//$'\x01'\`/\`}
  value=${value//$'\x01'\$/\$}
  value=${value//$'\x01'$'\x01'/\\}
  [[ "$value" != *$'\x01'* ]] || fail "Exec= holds a backslash that escapes nothing: $line"
  echo "${value//%%/%}"
}

value=$(exec_program "$entry")
[ "$value" = "$prefix/bin/kestrel" ] || fail "Exec= names '$value', not '$prefix/bin/kestrel'"
"$value" --version >/dev/null || fail "the installed program does not run"
[ -f "$prefix/share/kestrel/images/1.bmp" ] || fail "no pictures installed"
odd="$work/a b\"c\`d\$e\\f%g'h/bin/kestrel"
cmake "-DPROGRAM=$odd" "-DTEMPLATE=$source/programs/desktop/kestrel.desktop.in" "-DOUT=$work/odd.desktop" \
  -P "$source/programs/desktop/desktop_entry.cmake" || fail "writing an entry for $odd"
[ "$(exec_program "$work/odd.desktop")" = "$odd" ] || fail "Exec= for $odd names $(exec_program "$work/odd.desktop")"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry" || fail "desktop-file-validate"; fi

for size in 48 96; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/kestrel.png"
  [ "$(identify -format '%w %h' "$icon")" = "$size $size" ] || fail "icon $size: $(identify -format '%w %h' "$icon")"
  corner=$(convert "$icon" -format '%[fx:int(255*p{0,0}.a)] %[fx:int(255*p{1,1}.a)]' info:)
  middle=$(convert "$icon" -format "%[fx:int(255*p{$((size / 2)),$((size / 2))}.a)]" info:)
  [ "$corner $middle" = "0 0 255" ] || fail "icon $size: alpha at the corner and middle $corner $middle"
done
echo "PASS"
