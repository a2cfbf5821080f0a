#!/usr/bin/env bash
# Builds Zelo and runs every benchmark in build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
shopt -s nullglob
for b in build/bench/*/*_bench; do
  [ -x "$b" ] && "$b" "$@"
done
