#!/usr/bin/env bash
# The game's window, on a real X server (Xvfb), carries the class its desktop entry names in
# StartupWMClass, so the desktop matches the window to its menu entry. Skipped when Xvfb, xdotool or
# xprop is missing (scripts/deps installs them).
# Usage: WindowClass.sh GAME DESKTOP_FILE
set -uo pipefail
game="$1"
entry="$2"
for tool in Xvfb xdotool xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/deps installs it)"
    exit 0
  fi
done
class="$(sed -n 's/^StartupWMClass=//p' "$entry")"
if [ -z "$class" ]; then
  echo "$entry has no StartupWMClass" >&2
  exit 1
fi

work="$(mktemp -d)"
server=
player=
cleanup() {
  [ -n "$player" ] && kill "$player" 2>/dev/null && wait "$player" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number when it is ready.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 800x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
display=
for _ in $(seq 100); do
  read -r -t 0.1 -u "$displayfd" display && break
done
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

# The class the game sets is what the window shows, not one left in the environment.
env -u SDL_VIDEO_X11_WMCLASS -u SDL_VIDEO_WAYLAND_WMCLASS SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  "$game" --data-dir "$work/data" >"$work/game.log" 2>&1 &
player=$!

window=
for _ in $(seq 200); do
  window="$(xdotool search --classname "$class" 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  if ! kill -0 "$player" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no window of the class $class appeared within 20 s; the game printed:" >&2
  cat "$work/game.log" >&2
  echo "windows there: $(xdotool search --name '' 2>/dev/null | while read -r w; do xprop -id "$w" WM_CLASS; done)" >&2
  exit 1
fi
got="$(xprop -id "$window" WM_CLASS)"
echo "$got"
if [ "$got" != "WM_CLASS(STRING) = \"$class\", \"$class\"" ]; then
  echo "the window's class is not $class" >&2
  exit 1
fi
