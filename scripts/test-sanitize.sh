#!/usr/bin/env bash
# Runs the arrangement and mix file tests under AddressSanitizer and UBSan in their own
# build folder. Only those test targets are built.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="build-sanitize"
mkdir -p "$BUILD"
cmake -S . -B "$BUILD" -G Ninja -DZELO_SANITIZE=ON -DZELO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug > "$BUILD/configure.log" 2>&1 \
  || { tail -30 "$BUILD/configure.log"; exit 1; }
cmake --build "$BUILD" --parallel 2 --target arrangement_tests mixfile_tests
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$BUILD" -R "^(Tracks|Mix|WavesAuspacken|UndoTest)" --output-on-failure
