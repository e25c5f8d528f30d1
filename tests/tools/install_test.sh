#!/usr/bin/env bash
# The install step gives a tree from which the program starts outside the checkout: the program,
# its App library, its assets and their index, the icon and the desktop entry with the app's URL
# scheme; the installed program finds its library and assets and shows its root view. The
# program runs offscreen in a temporary home (its data folder then shows the owner-only modes).
# Usage: install_test.sh <build folder>
set -euo pipefail
build="$(cd "${1:?usage: install_test.sh <build folder>}" && pwd)"
tmp="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check.sh"

prefix="$tmp/installed here"  # a prefix with a space: the entry quotes it
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/Grovanthel lib/grovanthel/Grovanthel lib/grovanthel/libApp.so \
            share/grovanthel/AssetManifest.json share/grovanthel/assets/translations/en.json \
            share/grovanthel/assets/linux/grovanthel.desktop \
            share/icons/hicolor/512x512/apps/grovanthel.png share/applications/grovanthel.desktop; do
  check "$file is installed" yes "$([ -f "$prefix/$file" ] && echo yes || echo no)"
done
entry="$prefix/share/applications/grovanthel.desktop"
check "the entry starts the installed program" "Exec=\"$prefix/bin/Grovanthel\" %u" "$(grep '^Exec=' "$entry")"
check "the entry handles the app's URL scheme" \
  "MimeType=x-scheme-handler/grovanthel;x-scheme-handler/io.grovanthel;" "$(grep '^MimeType=' "$entry")"
check "the entry names the icon" "Icon=grovanthel" "$(grep '^Icon=' "$entry")"

# The installed program starts from there.
home="$tmp/home"
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen \
  GROVANTHEL_SECRET_STORE=file "$prefix/bin/Grovanthel" > "$tmp/log" 2>&1 &
pid=$!
for _ in $(seq 1 600); do
  grep -q "Showing the root view" "$tmp/log" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
check "the installed program finds its library and assets and shows its root view" yes \
  "$(grep -q "Showing the root view" "$tmp/log" && echo yes || echo no)"
if [ "$failures" -ne 0 ]; then sed 's/^/  program: /' "$tmp/log" | head -40; fi
data="$home/.local/share/Grovanthel"
check "the data folder is the owner's alone" 700 "$(stat -c %a "$data" 2>/dev/null)"
for file in "$data"/*.sqlite*; do
  check "$(basename "$file") is the owner's alone" 600 "$(stat -c %a "$file")"
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""

[ "$failures" -eq 0 ]
