#!/usr/bin/env bash
# Rewrites docs/player-frame.png, the README's picture, from the main command's run at a fresh start (the player's
# defaults, --fixed-fps 30 and its last frame, on a copy of the bundle, so progress a person saved in build/velmo-home
# does not move the picture to a later level). Run it when a change alters what that run shows on purpose; the
# player's picture test compares every such run with the committed file.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$("$top/Tools/build.sh" --target velmo-player | tail -n 1)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$build_dir/VelmoPlayer.app" "$work/VelmoPlayer.app"
"$build_dir/velmo-player" --bundle "$work/VelmoPlayer.app" --fixed-fps 30 --screenshot "$work/screenshot.png" >&2
cp "$work/screenshot.png" "$top/docs/player-frame.png"
echo "$top/docs/player-frame.png"
