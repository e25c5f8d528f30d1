#!/usr/bin/env bash
# Links of the app's URL scheme reach the program that tools/register-url-scheme registered:
# through the generic xdg-open of Debian 12 on an X display of its own (Xvfb), also for a program
# whose path holds a space, "|" and "&"; and the desktop entry's Exec= follows the quoting rules,
# read back by GLib's launcher (gio launch) for paths that need quotes and escapes.
# Everything runs in a temporary home: the real user's desktop settings are never read or changed.
# Usage: url_scheme_test.sh <source folder>
set -euo pipefail
src="$(cd "${1:?usage: url_scheme_test.sh <source folder>}" && pwd)"
tmp="$(mktemp -d)"
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check.sh"

# An X display of its own (the first free number), for the whole test.
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 1 300); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "FAILED: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
display=":$(cat "$tmp/display")"

# A stand-in for the program in <folder>: writes the arguments it got to $tmp/received.
make_program() {  # <folder>
  mkdir -p "$1"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" > %s/received\n' "$tmp" > "$1/Grovanthel"
  chmod +x "$1/Grovanthel"
}

# Runs a command with nothing of the caller's environment but PATH: a home and data folders of
# its own (and no system-wide handlers), on the test's display.
in_home() {  # <home> <command...>
  local home="$1"
  shift
  mkdir -p "$home" "$tmp/system/share" "$tmp/system/config"
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_DIRS="$tmp/system/share" XDG_CONFIG_DIRS="$tmp/system/config" DISPLAY="$display" "$@"
}

# What the stand-in got (gio launch does not wait for the program: waits up to 10 s for it).
received() {
  for _ in $(seq 1 100); do [ -s "$tmp/received" ] && break; sleep 0.1; done
  cat "$tmp/received" 2>/dev/null
  rm -f "$tmp/received"
}
exec_line() { grep '^Exec=' "$1/.local/share/applications/grovanthel.desktop"; }

link='grovanthel://reset-password?type=recovery&email=ann%40example.org'

# A program whose path needs no quotes is named as it is, and xdg-open starts it.
home="$tmp/home-plain"
make_program "$tmp/plain"
in_home "$home" "$src/tools/register-url-scheme" "$tmp/plain/Grovanthel"
check "a plain path stands unquoted" "Exec=$tmp/plain/Grovanthel %u" "$(exec_line "$home")"
in_home "$home" xdg-open "$link" || true
check "xdg-open hands the link to the program at a plain path" "$link" "$(received)"

# A path with a space, "|" and "&": xdg-open reaches it for both schemes.
home="$tmp/home-spaced"
folder="$tmp/my gardens|v2&more"
make_program "$folder"
in_home "$home" "$src/tools/register-url-scheme" "$folder/Grovanthel"
for sent in "$link" "io.grovanthel://gp/42"; do
  in_home "$home" xdg-open "$sent" || true
  check "xdg-open hands $sent to the program at a path with a space, | and &" "$sent" "$(received)"
done
registered="$(stat -c %Y "$home/.local/share/applications/grovanthel.desktop")"
sleep 1
in_home "$home" "$src/tools/register-url-scheme" "$folder/Grovanthel"
check "registering again changes nothing" "$registered" \
  "$(stat -c %Y "$home/.local/share/applications/grovanthel.desktop")"

# Where no link can stand in (the home itself needs quotes), Exec= quotes and escapes the path
# as the rules say; GLib's launcher reads it back to the right program.
home="$tmp/a home"
for name in 'my gardens|v2&more' "it's \$HOME \`x\` \"q\" back\\slash"; do
  folder="$tmp/$name"
  make_program "$folder"
  in_home "$home" "$src/tools/register-url-scheme" "$folder/Grovanthel" 2>/dev/null
  in_home "$home" gio launch "$home/.local/share/applications/grovanthel.desktop" "$link" || true
  check "the quoted Exec= of \"$name\" starts the program with the link" "$link" "$(received)"
done
# (GLib looks for the program before it reads "%%" as "%", so the register step links such a path.)
check "a path without reserved characters but a % is escaped, unquoted" \
  "Exec=/opt/100%%/Grovanthel %u" "$("$src/tools/desktop-entry" "/opt/100%/Grovanthel" | grep '^Exec=')"

[ "$failures" -eq 0 ]
