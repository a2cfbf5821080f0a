#!/usr/bin/env bash
# Runs the mix file fuzzer and the sample decoder fuzzer for a fixed time each (default 60 s),
# under AddressSanitizer and UBSan, so that both keep building and a finding fails the tests.
# Usage: scripts/test-fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
SEKUNDEN="${1:-60}"
./scripts/fuzz-mix.sh "$SEKUNDEN"
./scripts/fuzz-decoder.sh "$SEKUNDEN"
