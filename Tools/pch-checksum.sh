#!/usr/bin/env bash
# Writes <header>.gch.sum: a checksum of the compiler and of the contents of every file the precompiled header
# includes. The compiler cache hashes it instead of the precompiled file (CCACHE_PCH_EXTSUM), which is not the same
# from one build to the next even for the same headers.
# Usage: pch-checksum.sh <compiler> <header> <source folder> [include flags of the header's own includes...]
set -euo pipefail
cxx="$1"; header="$2"; top="$3"; shift 3
{
  "$cxx" --version | head -n 1
  # The header names files by absolute path: the checkout's folder is left out, so every clone writes the same sum.
  sed "s#$top#.#g" "$header"
  "$cxx" -std=c++20 "$@" -M -x c++-header "$header" | tr -d '\\' | tr ' ' '\n' | grep -v -e '^$' -e ':$' -e '^\s*$' \
    | grep -v "$header" | xargs sha256sum | awk '{print $1}'
} | sha256sum | awk '{print $1}' > "$header.gch.sum"
