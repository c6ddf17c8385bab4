#!/usr/bin/env bash
# Rewrites docs/player-frame.png, the README's picture, from the main command's own run (Tools/run-player.sh without
# arguments: its last frame, build/screenshot.png). Run it when a change alters what that run shows on purpose; the
# player's picture test compares every run with the committed file.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shot="$top/build/screenshot.png"
# A screenshot left by an earlier run must not stand in for one this run failed to write.
rm -f "$shot"
bash "$top/Tools/run-player.sh" >&2
cp "$shot" "$top/docs/player-frame.png"
echo "$top/docs/player-frame.png"
