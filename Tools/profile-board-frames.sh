#!/usr/bin/env bash
# The board's frame profile: builds a bundle whose first scene is Content/Tests/TurningBoard.scene (37 hex tiles of
# the game's tile sprite and one material, turned every frame by the board's script) and profiles headless player
# runs of 300 and 900 frames on it with Tools/profile-player-frames.sh, which prints the per-frame figures (engine,
# rasteriser, libraries, kernel) of the difference. Extra arguments go to that script (--frames A B) and the player.
# Usage: Tools/profile-board-frames.sh [--frames A B] [player arguments...]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$("$top/Tools/build.sh" --target velmo-player --target velmo-build-data | tail -n 1)"
bundle="$build_dir/VelmoPlayerTurningBoard.app"
"$build_dir/velmo-build-data" "$bundle" "$top/Content" Tests/TurningBoard > "$build_dir/turning-board-bundle.log" 2>&1 || {
  echo "profile-board-frames: the bundle was not written (see $build_dir/turning-board-bundle.log)" >&2; exit 1; }
# The managed metadata comes with the player's program, as for the process tests' bundle.
mkdir -p "$bundle/Data/Managed/Metadata"
cp "$build_dir/VelmoPlayer.app/Data/Managed/Metadata/global-metadata.dat" "$bundle/Data/Managed/Metadata/"
frames=()
if [ "${1:-}" = "--frames" ]; then frames=(--frames "$2" "$3"); shift 3; fi
exec "$top/Tools/profile-player-frames.sh" "${frames[@]}" --bundle "$bundle" --fixed-fps 30 "$@"
