#!/usr/bin/env bash
# Configures and builds the project into a build directory; prints the build directory on stdout and the wall time
# of each step on stderr ("time: configure ... s").
# Usage: Tools/build.sh [--sanitize|--sanitize=clang] [--tsan] [--build-dir DIR] [-j N] [--target T]...
# Each --target adds a target to build; without one the whole tree is built. -j N (or VELMO_JOBS=N in the environment;
# -j wins) runs at most N build steps at once, for a machine shared with other builds; without either the build tool
# uses every core. --sanitize=clang builds the sanitizer set with clang (build-sanitize-clang), whose UBSan also
# checks pointer overflow and float-to-integer conversion.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$top/build"
sanitize=OFF
tsan=OFF
compiler=()
targets=()
jobs="${VELMO_JOBS:-}"
jobs_from="${VELMO_JOBS:+VELMO_JOBS}"
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=ON; build_dir="$top/build-sanitize" ;;
    --sanitize=clang)
      sanitize=ON; build_dir="$top/build-sanitize-clang"
      compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    --tsan) tsan=ON; build_dir="$top/build-tsan" ;;
    --build-dir) build_dir="$2"; shift ;;
    --target) targets+=("$2"); shift ;;
    -j) jobs="${2:-}"; jobs_from=-j; if [ $# -gt 1 ]; then shift; fi ;;
    -j*) jobs="${1#-j}"; jobs_from=-j ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
if [ -n "$jobs_from" ] && ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "build.sh: $jobs_from takes a positive number of build steps, not '$jobs'" >&2; exit 2
fi
"$top/Tools/setup/install-deps.sh" >&2
[ ${#compiler[@]} -eq 0 ] || "$top/Tools/setup/install-deps.sh" "$top/Tools/setup/packages-clang.txt" >&2
build_type=RelWithDebInfo
[ "$sanitize" = ON ] && build_type=Debug
started=$(date +%s.%N)
# VELMO_CMAKE_ARGS: further configure options, split at spaces (CI's: .ci/run).
read -r -a extra <<< "${VELMO_CMAKE_ARGS:-}"
"$top/Tools/step-time.sh" configure cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
  -DVELMO_SANITIZE="$sanitize" -DVELMO_TSAN="$tsan" "${compiler[@]}" "${extra[@]}" >&2
configured=$(date +%s.%N)
[ ${#targets[@]} -eq 0 ] && targets=(all)
"$top/Tools/step-time.sh" build cmake --build "$build_dir" ${jobs:+-j "$jobs"} --target "${targets[@]}" >&2
built=$(date +%s.%N)
awk -v a="$started" -v b="$configured" -v c="$built" \
  'BEGIN { printf "time: configure %.1f s\ntime: build %.1f s\n", b - a, c - b }' >&2
echo "$build_dir"
