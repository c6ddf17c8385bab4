#!/usr/bin/env bash
# Where a headless player frame's processor time goes: runs velmo-player for two frame counts (default 300 and 900)
# under `perf record` and prints, per frame of the difference (so start-up and shut-down drop out), the time spent in
# the engine's own code (the velmo-player executable), in the software rasteriser (Mesa's driver, its generated
# shader code and LLVM), in the C and C++ libraries and in the kernel. Extra arguments go to velmo-player.
# Usage: Tools/profile-player-frames.sh [--frames A B] [player arguments...]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
first=300; second=900
if [ "${1:-}" = "--frames" ]; then first="$2"; second="$3"; shift 3; fi
if ! command -v perf > /dev/null; then
  echo "profile-player-frames: perf is not installed (Debian package linux-perf)" >&2; exit 1
fi
if [ "$second" -le "$first" ]; then
  echo "profile-player-frames: the second frame count must be larger than the first" >&2; exit 2
fi
build_dir="$("$top/Tools/build.sh" --target velmo-player | tail -n 1)"
frequency=999
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Samples per group for one run, as "engine rasteriser libraries kernel other".
samples_of_run() {
  local frames="$1" data="$scratch/run-$1.data"
  perf record -q -F "$frequency" -o "$data" "$build_dir/velmo-player" --frames "$frames" "${@:2}" > "$scratch/run-$frames.log" 2>&1
  perf report -i "$data" --sort dso --stdio --show-nr-samples 2> /dev/null | awk '
    /^ *[0-9.]+%/ {
      samples = $2; $1 = ""; $2 = ""; dso = $0
      if (dso ~ /velmo-player/) engine += samples
      else if (dso ~ /swrast|gallium|JIT|LLVM|libglapi|GLdispatch|libEGL|libGLES|libgbm|libdrm/) raster += samples
      else if (dso ~ /libc\.so|libstdc\+\+|libm\.so|libgcc|ld-linux|libpthread/) libs += samples
      else if (dso ~ /kernel/) kernel += samples
      else other += samples
    }
    END { printf "%d %d %d %d %d\n", engine, raster, libs, kernel, other }'
}

read -r e1 r1 l1 k1 o1 < <(samples_of_run "$first" "$@")
read -r e2 r2 l2 k2 o2 < <(samples_of_run "$second" "$@")
awk -v f="$frequency" -v n="$((second - first))" -v a="$first" -v b="$second" \
    -v e1="$e1" -v r1="$r1" -v l1="$l1" -v k1="$k1" -v o1="$o1" \
    -v e2="$e2" -v r2="$r2" -v l2="$l2" -v k2="$k2" -v o2="$o2" 'BEGIN {
  ms = 1000 / f / n
  printf "frames %d and %d, %d samples/s of processor time (all threads)\n", a, b, f
  printf "per frame: engine %.3f ms, rasteriser %.3f ms, C/C++ libraries %.3f ms, kernel %.3f ms, other %.3f ms\n",
    (e2 - e1) * ms, (r2 - r1) * ms, (l2 - l1) * ms, (k2 - k1) * ms, (o2 - o1) * ms
}'
