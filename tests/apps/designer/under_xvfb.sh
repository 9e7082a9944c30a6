#!/usr/bin/env bash
# Runs a program on a real X server: a private Xvfb, which picks a free
# display number itself (-displayfd), so parallel runs never collide; Qt on
# its xcb platform. The server is ended by its process id.
#
#   under_xvfb.sh PROGRAM [ARGS...]
#
# LSK_XVFB_SCREEN sets the screen (default 1280x1024x24).
set -euo pipefail

tmp=$(mktemp -d)
Xvfb -displayfd 5 -screen 0 "${LSK_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 5>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# The server writes its display number once it accepts clients.
for _ in $(seq 200); do
  [ -s "$tmp/display" ] && break
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "under_xvfb.sh: Xvfb did not start:" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi

status=0
DISPLAY=":$(head -n1 "$tmp/display")" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
