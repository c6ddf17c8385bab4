#!/usr/bin/env bash
# Configures and builds the project into a build directory.
# Usage: Tools/build.sh [--sanitize] [--tsan] [--build-dir DIR] [--target T]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$top/build"
sanitize=OFF
tsan=OFF
target=all
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=ON; build_dir="$top/build-sanitize" ;;
    --tsan) tsan=ON; build_dir="$top/build-tsan" ;;
    --build-dir) build_dir="$2"; shift ;;
    --target) target="$2"; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
"$top/Tools/setup/install-deps.sh" >&2
build_type=RelWithDebInfo
[ "$sanitize" = ON ] && build_type=Debug
cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DVELMO_SANITIZE="$sanitize" -DVELMO_TSAN="$tsan" >&2
cmake --build "$build_dir" --target "$target" >&2
echo "$build_dir"
