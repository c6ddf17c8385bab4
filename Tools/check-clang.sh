#!/usr/bin/env bash
# Checks that the tree still compiles with clang, without warnings, at a fraction of a clang build's cost: every
# translation unit of a clang configure is parsed and checked (-fsyntax-only: no code is generated, no program is
# linked, nothing runs). Only what the units include and the build makes (the managed assemblies' generated headers
# and registrations, generated tables and shaders) is built first, with clang, since the units cannot be parsed
# without it. Prints each unit's diagnostics and fails when any unit warns or fails.
# Usage: Tools/check-clang.sh [--build-dir DIR] [--jobs N]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$top/build-clang-check"
jobs="$(nproc)"
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
"$top/Tools/setup/install-deps.sh" "$top/Tools/setup/packages-clang.txt" >&2
started=$(date +%s.%N)
cmake -S "$top" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >&2
# The files custom commands make that a unit may include or be: generated sources, headers and tables (bundles,
# content and other outputs are left out: nothing compiles them). Ninja would hold each of them back until every
# library of its target is built (CMake orders a target's commands after its link dependencies), which is most of a
# build; so only the tools and files the commands read are built, and the commands are then run in their order.
python3 - "$build_dir" "$jobs" <<'EOF_GEN'
import subprocess, sys
build, jobs = sys.argv[1], sys.argv[2]
def ninja(*arguments):
    return subprocess.run(["ninja", "-C", build] + list(arguments), check=True, stdout=subprocess.PIPE, text=True).stdout
listed = ninja("-t", "targets", "rule", "CUSTOM_COMMAND").split("\n")
generated = [line for line in listed if line and not line.startswith("/") and "CMakeFiles/" not in line and
             ("generated/" in line or line.rsplit(".", 1)[-1] in ("h", "hpp", "inc", "cpp", "c"))]
made_by_commands = set(line for line in listed if line)
def own_inputs(output):
    # "ninja -t query": the edge's explicit inputs, then "| implicit" ones, then "|| order-only" ones.
    own = []
    for line in ninja("-t", "query", output).split("\n")[2:]:
        if not line.startswith("    "):
            break
        word = line.strip()
        if not word.startswith("||"):
            own.append(word[2:] if word.startswith("| ") else word)
    return own
inputs, pending = {}, list(generated)
while pending:
    output = pending.pop()
    if output in inputs:
        continue
    inputs[output] = own_inputs(output)
    pending.extend(i for i in inputs[output] if i in made_by_commands)
tools = sorted(set(i for own in inputs.values() for i in own if i not in made_by_commands))
if tools:
    subprocess.run(["ninja", "-C", build, "-j", jobs] + tools, check=True, stdout=sys.stderr)
done, commands = set(), []
def visit(output):
    if output in done:
        return
    done.add(output)
    for i in inputs[output]:
        if i in inputs:
            visit(i)
    command = ninja("-t", "commands", "-s", output).strip()
    if command and command not in commands:
        commands.append(command)
for output in generated:
    visit(output)
for command in commands:
    subprocess.run(["bash", "-c", command], cwd=build, check=True, stdout=sys.stderr)
EOF_GEN
prepared=$(date +%s.%N)
# One command a unit, -o and its file dropped and -fsyntax-only added; a unit compiled twice with the same command is
# checked once. Each unit's diagnostics are printed whole, one unit after another.
status=0
python3 - "$build_dir/compile_commands.json" "$jobs" "$started" "$prepared" <<'EOF_PY' || status=$?
import concurrent.futures, json, shlex, subprocess, sys, time
entries, seen = [], set()
for entry in json.load(open(sys.argv[1])):
    words, kept, skip = shlex.split(entry["command"]), [], False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif word not in ("-MD", "-MMD"):
            kept.append(word)
    key = (entry["directory"], tuple(kept))
    if key not in seen:
        seen.add(key)
        entries.append((entry["directory"], kept[:1] + ["-fsyntax-only"] + kept[1:], entry["file"]))

def check(item):
    directory, command, source = item
    run = subprocess.run(command, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return source, run.returncode, run.stdout

failed = warned = 0
with concurrent.futures.ThreadPoolExecutor(max_workers=int(sys.argv[2])) as pool:
    for source, code, output in pool.map(check, entries):
        if code != 0 or "warning:" in output:
            failed += code != 0
            warned += code == 0
            sys.stderr.write(output)
finished = time.time()
sys.stderr.write("time: generate %.1f s\ntime: check %.1f s\n" % (float(sys.argv[4]) - float(sys.argv[3]), finished - float(sys.argv[4])))
sys.stderr.write("clang check: %d units, %d failed, %d with warnings\n" % (len(entries), failed, warned))
sys.exit(1 if failed or warned else 0)
EOF_PY
exit "$status"
