#!/usr/bin/env bash
# Builds Zelo and starts it on its demo song. Extra arguments go to the program
# (for example --window, or --title "Calvo Zelo").
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
exec build/Zelo/zelo/zelo/zelo "$@"
