#!/usr/bin/env bash
# Fragments the software rasteriser shades per frame, and the frame's overdraw: runs velmo-player in a window under
# Xvfb with Mesa's HUD counters dumped to files (pixel-shader invocations, samples passed, primitives), and prints
# the last frame's counts. The window's present (a blit, which the rasteriser shades but does not count as passed
# samples) is taken off: the first frames draw one opaque screen besides it, so it is their shaded less their passed
# fragments. What remains is what the game's cameras and canvases shade. Extra arguments go to velmo-player.
# Usage: Tools/count-frame-fragments.sh [--frames N] [--pixels SCREEN_PIXELS] [player arguments...]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
frames=30
pixels=1000500   # the default screen, 750 x 1334
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) frames="$2"; shift 2 ;;
    --pixels) pixels="$2"; shift 2 ;;
    *) break ;;
  esac
done
command -v xvfb-run > /dev/null || { echo "count-frame-fragments: xvfb-run is not installed (Debian package xvfb)" >&2; exit 1; }
build_dir="$("$top/Tools/build.sh" --target velmo-player | tail -n 1)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
GALLIUM_HUD_DUMP_DIR="$scratch" GALLIUM_HUD_PERIOD=0 GALLIUM_HUD="ps-invocations,samples-passed,primitives-generated" \
  xvfb-run -a -s "-screen 0 1024x1400x24" "$build_dir/velmo-player" --window --fixed-fps 30 --frames "$frames" "$@" \
  > "$scratch/run.log" 2>&1 || { cat "$scratch/run.log" >&2; exit 1; }
for counter in ps_invocations samples_passed primitives_generated; do
  [ -s "$scratch/$counter" ] || { echo "count-frame-fragments: Mesa wrote no $counter counts" >&2; exit 1; }
done
paste "$scratch/ps_invocations" "$scratch/samples_passed" "$scratch/primitives_generated" | awk -v pixels="$pixels" '
  NR == 1 { present = $1 - $2 }
  { f = $1; s = $2; p = $3 }
  END {
    printf "fragments shaded %d (overdraw %.3f), samples passed %d (%.3f), primitives %d, on %d screen pixels (present: %d)\n",
           f - present, (f - present) / pixels, s, s / pixels, p - 2, pixels, present
  }'
