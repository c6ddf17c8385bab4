#!/usr/bin/env bash
# Builds everything and runs every test (the default label; soak tests run with --soak).
# Usage: Tools/run-tests.sh [--sanitize] [--soak] [--tsan]
# --tsan builds with ThreadSanitizer and runs the allocator and job-system tests only.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
args=(); label=default; tsan_tests=""
for a in "$@"; do
  case "$a" in
    --soak) label=soak ;;
    --tsan) args+=("$a"); tsan_tests="ConcurrentAllocation|HeapAllocator|MemoryManager|TemporaryAllocator|JobSystem" ;;
    *) args+=("$a") ;;
  esac
done
if [ -n "$tsan_tests" ]; then
  build_dir="$("$top/Tools/build.sh" "${args[@]}" --target VelmoFoundation | tail -n 1)"
  targets="$(ctest --test-dir "$build_dir" -N -R "$tsan_tests" | sed -n 's/^ *Test *#[0-9]*: //p')"
  cmake --build "$build_dir" --target $targets >&2
  exec ctest --test-dir "$build_dir" -R "$tsan_tests" --output-on-failure -j "$(nproc)" --timeout 600
fi
build_dir="$("$top/Tools/build.sh" "${args[@]}" | tail -n 1)"
jobs="$(nproc)"
ctest --test-dir "$build_dir" -L "$label" --output-on-failure -j "$jobs" --timeout 600
