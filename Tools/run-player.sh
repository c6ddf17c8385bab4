#!/usr/bin/env bash
# Builds the player and its bundle and runs it headless. Extra arguments go to velmo-player;
# without any, it runs 300 frames on a fixed 30 Hz clock and writes the last frame to
# build/screenshot.png.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$("$top/Tools/build.sh" --target velmo-player | tail -n 1)"
if [ $# -eq 0 ]; then
  set -- --fixed-fps 30 --screenshot "$build_dir/screenshot.png"
fi
exec "$build_dir/velmo-player" "$@"
