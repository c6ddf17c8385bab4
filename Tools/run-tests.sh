#!/usr/bin/env bash
# Builds everything and runs every test (the default label; soak tests run with --soak). ctest runs each test case
# in a process of its own, as many at once as CTEST_PARALLEL_LEVEL says (all cores when unset).
# Usage: Tools/run-tests.sh [--sanitize|--sanitize=clang] [--soak] [--tsan]
# Besides each case alone, every default test executable also runs whole, as one process (label "whole"), but those
# listed in Tools/tests-run-per-case.txt, and twice over in that process (--gtest_repeat=2), but those listed in
# Tools/tests-run-whole-once.txt: a case that passes alone and fails after others, or on the second run, has found
# state that leaks between runtime runs in one process.
# --tsan builds only the test executables of the threaded code with ThreadSanitizer (into build-tsan) and runs their
# allocator, job-system (soak included) and managed-monitor cases: the monitor itself, the monitor internal calls, the
# end-to-end monitor cases and the runtime's OS waits under them, and the cases of races the player's sanitizer run
# showed (a shared usage slot, the Metal back buffer's record, destructors against the modules' shutdown), the host
# run loop's main queue posted to from many threads, a class's flags set while generated code reads them without
# the lock, the rest client's download handler cancelled while the transport thread calls it, and a video's audio
# tap processed on another thread while the main thread stops its output.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
args=(); label="default|whole"; tsan_tests=""
# A case's limit (the whole runs carry their own, 30 minutes): sanitizer builds run unoptimised and instrumented, and
# the content builder's case over damaged sources took 605 s there on a loaded machine.
timeout=600
# The executables that hold the ThreadSanitizer cases, and the cases by name (ctest -R over <executable>.<Suite>.<Case>).
tsan_targets=(VelmoFoundation_Memory_tests VelmoFoundation_MemoryManager_tests VelmoFoundation_Threads_tests
  VelmoFoundation_Threads_soak corvan_os_tests corvan_vm_tests corvan_icalls_tests corvan_end_to_end_tests VelmoGfxThreaded_tests
  VelmoGIEnlighten_tests VelmoGfxDeviceMetal_tests VelmoPlayerPlatform_tests VelmoPlatformHost_tests
  VelmoAnalytics_tests VelmoVideoLoader_tests)
tsan_cases="ConcurrentAllocation|HeapAllocator|MemoryManager|TemporaryAllocator|JobSystem"
tsan_cases+="|\.OsWaitTest\.|\.MonitorTest\.|\.ThreadingCallsTest\.Monitor|\.RuntimeEndToEnd\.Monitors"
tsan_cases+="|ThreadedStreamBuffer|^VelmoGfxThreaded_tests\.ThreadedClientTest\.|^VelmoGfxThreaded_tests\.ThreadedSlotTest\."
tsan_cases+="|^VelmoGIEnlighten_tests\.HLRTThreadGroup\.|\.NativeThread\.AThreadChangesItsOwnPriority"
tsan_cases+="|\.MetadataUsageTest\.ASecondMethod|\.MetalSurfaceRecordCopy\.|\.PlayerStartupTest\.DestructorsOnTheBatchDeleteThread"
tsan_cases+="|\.HostRunLoop\.WorkPostedFromManyThreads"
tsan_cases+="|\.ClassSetupTest\.FieldLayoutSetsItsFlagsSafelyForReadersWithoutTheLock"
tsan_cases+="|^VelmoAnalytics_tests\.WebRequestDownloadHandler\."
tsan_cases+="|\.MediaLoaderTest\.ATapProcessedOnAnotherThreadNeverReachesTheOwnerOnceStopOutputReturns"
for a in "$@"; do
  case "$a" in
    --soak) label=soak ;;
    --sanitize|--sanitize=clang) args+=("$a"); timeout=1800 ;;
    --tsan)
      args+=("$a"); tsan_tests="$tsan_cases"
      for t in "${tsan_targets[@]}"; do args+=(--target "$t"); done ;;
    *) args+=("$a") ;;
  esac
done
build_dir="$("$top/Tools/build.sh" "${args[@]}" | tail -n 1)"
jobs="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
# The cases sit in one executable per folder, so the selection is made by case name.
select=(-L "$label")
[ -n "$tsan_tests" ] && select=(-R "$tsan_tests")
started=$(date +%s.%N)
status=0
"$top/Tools/step-time.sh" ctest ctest --test-dir "$build_dir" "${select[@]}" --output-on-failure -j "$jobs" --timeout "$timeout" \
  || status=$?
awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "time: test %.1f s\n", b - a }'
exit "$status"
