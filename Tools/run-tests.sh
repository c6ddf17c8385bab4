#!/usr/bin/env bash
# Builds everything and runs every test (the default label; soak tests run with --soak). ctest runs each test case
# in a process of its own, as many at once as CTEST_PARALLEL_LEVEL says (all cores when unset).
# Usage: Tools/run-tests.sh [--sanitize] [--soak] [--tsan]
# --tsan builds everything with ThreadSanitizer and runs the allocator and job-system tests only.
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
build_dir="$("$top/Tools/build.sh" "${args[@]}" | tail -n 1)"
jobs="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
# The cases sit in one executable per folder, so the whole tree is built and the selection is made by case name.
select=(-L "$label")
[ -n "$tsan_tests" ] && select=(-R "$tsan_tests")
started=$(date +%s.%N)
status=0
ctest --test-dir "$build_dir" "${select[@]}" --output-on-failure -j "$jobs" --timeout 600 || status=$?
awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "time: test %.1f s\n", b - a }'
exit "$status"
