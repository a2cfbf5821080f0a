#!/usr/bin/env bash
# Builds Zelo and starts it on its demo song. Extra arguments go to the program
# (for example --window, or --title "Calvo Zelo"). Without a display (no X11 or Wayland,
# and no QT_QPA_PLATFORM chosen) it says so and renders the demo song to a wave file instead.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
program=build/Zelo/zelo/zelo/zelo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  out="$PWD/build/Demo.wav"
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty)."
  echo "Rendering the demo song to $out instead; run under a desktop, or with xvfb-run -a, to see the program."
  exec "$program" --export build/Zelo/mix/Demo.mix "$out"
fi
exec "$program" "$@"
