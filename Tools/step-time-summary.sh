#!/usr/bin/env bash
# Prints the processor time (user + system) of each kind of step from a record Tools/step-time.sh wrote: configure,
# the compiles (libraries and tools, test units, benchmarks), links, generation steps (the content build, metagen,
# the bundles), the rest of the build (ninja, the compiler cache), each test label, and the whole.
# Usage: Tools/step-time-summary.sh <record>
set -euo pipefail
awk '
  { t[$1] += $2 + $3; n[$1]++ }
  function show(label, v, count) { printf "cpu: %-34s %7.1f min %s\n", label, v / 60, count ? "(" count " steps)" : "" }
  END {
    tests = 0; for (k in t) if (k ~ /^test:/) tests += t[k]
    steps = t["compile"] + t["compile-test"] + t["compile-benchmark"] + t["link"] + t["generate"]
    show("configure", t["configure"], 0)
    show("compile: libraries, tools, player", t["compile"], n["compile"])
    show("compile: test units", t["compile-test"], n["compile-test"])
    show("compile: benchmarks", t["compile-benchmark"], n["compile-benchmark"])
    show("link and archive", t["link"], n["link"])
    show("generate: content, metagen, bundles", t["generate"], n["generate"])
    show("build: the rest (ninja, cache)", t["build"] - steps, 0)
    show("tests \"default\": cases", t["test:tests:case"], n["test:tests:case"])
    show("tests \"default;gl\": cases", t["test:gltests:case"], n["test:gltests:case"])
    show("tests \"whole\"", t["test:tests:whole"], n["test:tests:whole"])
    show("tests \"whole;gl\"", t["test:gltests:whole"], n["test:gltests:whole"])
    show("tests: listing the cases", t["test:tests:list"] + t["test:gltests:list"], n["test:tests:list"] + n["test:gltests:list"])
    show("tests: the rest (ctest, other)", t["ctest"] - tests, 0)
    show("all", t["configure"] + t["build"] + t["ctest"], 0)
  }' "$1"
