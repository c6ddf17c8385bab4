#!/usr/bin/env bash
# Runs one build or test step; when VELMO_STEP_TIMES names a file, appends "<kind> <user s> <system s> <wall s>" to it,
# so CI can say where its processor time goes (compiles, links, generation, each kind of test run).
# Usage: step-time.sh <kind> <command> [args...]; a test's kind ("test:<executable kind>") gains ":list", ":case" or
# ":whole" from its arguments.
kind="$1"; shift
[ -n "${VELMO_STEP_TIMES:-}" ] || exec "$@"
case "$kind" in
  test:*)
    case " $* " in
      *" --gtest_list_tests "*) kind="$kind:list" ;;
      *" --gtest_filter="*) kind="$kind:case" ;;
      *) kind="$kind:whole" ;;
    esac ;;
esac
TIMEFORMAT="$kind %U %S %R"
# The step's own error output stays where it was; only the time line goes to the record.
{ time "$@" 2>&4 4>&-; } 4>&2 2>>"$VELMO_STEP_TIMES"
