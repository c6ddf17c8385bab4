#!/usr/bin/env bash
# The processor time of player start-ups, ours against a baseline player, in one run: each round starts every player
# once (in turn, so load changes hit both alike) with `--fixed-fps 30 --frames 1`, and the user + system time of each
# start-up is read from the kernel's accounting of the finished child. Prints the median and the sum per player.
# Usage: Tools/measure-player-startup.sh [-n ROUNDS] PLAYER [BASELINE_PLAYER]
# A baseline is a velmo-player built from an older commit beside its own bundle (a copy of a build folder's
# velmo-player, SymbolMap-64 and VelmoPlayer.app).
set -euo pipefail
rounds=20
if [ "${1:-}" = "-n" ]; then rounds="$2"; shift 2; fi
[ $# -ge 1 ] || { echo "usage: $0 [-n ROUNDS] PLAYER [BASELINE_PLAYER]" >&2; exit 2; }
players=("$@")
python3 - "$rounds" "${players[@]}" <<'PY'
import os, resource, statistics, subprocess, sys
rounds = int(sys.argv[1])
players = sys.argv[2:]
times = {p: [] for p in players}
for _ in range(rounds):
    for player in players:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        done = subprocess.run([player, "--fixed-fps", "30", "--frames", "1"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if done.returncode != 0:
            sys.exit(f"{player} failed with {done.returncode}")
        times[player].append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
load = os.getloadavg()[0]
for player in players:
    t = times[player]
    print(f"{player}: median {statistics.median(t):.3f} s, min {min(t):.3f} s, sum {sum(t):.2f} s of processor time "
          f"over {rounds} start-ups")
if len(players) == 2:
    a, b = (statistics.median(times[p]) for p in players)
    print(f"ratio (first / second, medians): {a / b:.2f}; load average {load:.1f}")
PY
