#!/usr/bin/env bash
# Builds the player and runs it. Extra arguments go to velmo-player.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$("$top/Tools/build.sh" --target velmo-player | tail -n 1)"
exec "$build_dir/velmo-player" "$@"
