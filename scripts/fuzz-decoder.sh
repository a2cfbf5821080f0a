#!/usr/bin/env bash
# Fuzzes the engine's sample decoder (damaged WAV, FLAC, OGG, MP3 and AIFF headers and data)
# with libFuzzer under AddressSanitizer and UBSan.
# Usage: scripts/fuzz-decoder.sh [seconds]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
SEKUNDEN="${1:-60}"
OUT="build-fuzz-decoder"
mkdir -p "$OUT/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc src/engine/sample_store.cpp src/engine/sample_strom.cpp src/base/*.cpp tests/engine/fuzz_decoder.cpp \
  $(pkg-config --cflags --libs sndfile soxr) -lpthread -o "$OUT/fuzz_decoder"
# The codec libraries' own leaks on damaged streams are not findings; the decoder's would be.
export LSAN_OPTIONS="suppressions=$PWD/scripts/fuzz-decoder.lsan:print_suppressions=0"
ZELO_FUZZ_SEEDS="$OUT/corpus" "$OUT/fuzz_decoder" -max_total_time="$SEKUNDEN" -rss_limit_mb=2048 \
  -max_len=16384 -timeout=30 -artifact_prefix="$OUT/" "$OUT/corpus" 2> "$OUT/log" \
  || { grep -v '^Note:\|^Warning:' "$OUT/log" | tail -60; exit 1; }
tail -3 "$OUT/log"
