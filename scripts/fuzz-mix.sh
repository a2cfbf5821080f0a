#!/usr/bin/env bash
# Fuzzes the mix file reader with libFuzzer under AddressSanitizer and UBSan.
# Usage: scripts/fuzz-mix.sh [seconds]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
SEKUNDEN="${1:-60}"
OUT="build-fuzz-mix"
mkdir -p "$OUT/corpus"
# The reader's own libraries: mixfile, arrangement, library (without the pre-listening and the
# wave import, which work through the engine) and base.
QUELLEN=(src/mixfile/*.cpp src/arrangement/*.cpp src/base/*.cpp tests/mixfile/fuzz_mix_lesen.cpp)
for datei in src/library/*.cpp; do
  case "$datei" in
    src/library/vorhoeren.cpp | src/library/wave_import.cpp) ;;
    *) QUELLEN+=("$datei") ;;
  esac
done
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc "${QUELLEN[@]}" $(pkg-config --cflags --libs sndfile) -o "$OUT/fuzz_mix_lesen"
# Seeds: a small current mix with blocks of every kind and embedded waves, and a predecessor mix.
python3 - "$OUT/corpus" <<'PY'
import struct, sys
def t(s): return struct.pack('<h', len(s) + 2) + s + b'\0\1'
def rec(s): return struct.pack('<h', len(s)) + s
def mix(kennung, alt):
    b = struct.pack('<hhihi', kennung, 0, 10, 140, 120) if alt else struct.pack('<iihi', kennung, 10, 140, 120)
    b += t(b'Ann') + t(b'Song\0Style#\xc2\xb0_#2%\xc2\xb0_%')
    b += struct.pack('<hh', 0, 1000) * 18 if alt else struct.pack('<hhhh', 128, 22800, 0, 0) * 34
    b += struct.pack('<h', -1) + t(b'Zelo') + struct.pack('<h', 9)
    for i in range(10): b += struct.pack('<ii', 2000, 3399) + t(b'Kit')
    if alt:
        for p in range(10): b += t(b'pad.wav') + struct.pack('<h', p) + t(b'P') + struct.pack('<hhhh', 1, 0, 2000, 3)
    else:
        for p in range(18): b += rec(b'k.wav') + struct.pack('<h', 1) + rec(b'K') + struct.pack('<hhhh', 0, 128, 0, 9000) + rec(b'') + rec(b'') + struct.pack('<hh', 0, 0) + bytes(4)
    b += struct.pack('<hhhhhhBBhh', 0, 1, 2, 0, 3, 4, 0, 1, 5, 9967)
    tracks = b''
    for n in range(17 if alt else 33):
        blocks = b''
        cnt = 0
        if n == 0:
            blocks += struct.pack('<Bih', 0, ~0, 5) + struct.pack('<Bihiih', 3, 128, 6, 8, 16, -100) + struct.pack('<Bih', 3, ~256, 3500); cnt = 3
        if n == 1:
            blocks += struct.pack('<Bih', 1, ~0, 10200) + t(b'/x/loop.wav') + t(b'Loop') + t(b'') + struct.pack('<hih', 12, 1, 0); cnt = 1
        if n == (16 if alt else 32):
            blocks += struct.pack('<Bih', 2, ~0, 7200) + struct.pack('<' + ('10h' if alt else '16h'), *range(10 if alt else 16)) + t(b'Beat') + t(b''); cnt = 1
        tracks += struct.pack('<Bi', n + 1, cnt) + blocks
    b += struct.pack('<i', 4 + len(tracks)) + tracks + struct.pack('<i', 25852585)
    b += struct.pack('<i', 1) + t(b'/x/loop.wav') + struct.pack('<i', 8) + b'RIFFdata'
    return b
open(sys.argv[1] + '/seed-current.mix', 'wb').write(mix(9585, False))
open(sys.argv[1] + '/seed-old.mix', 'wb').write(mix(2585, True))
PY
"$OUT/fuzz_mix_lesen" -max_total_time="$SEKUNDEN" -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$OUT/" \
  "$OUT/corpus" 2> "$OUT/log" || { tail -60 "$OUT/log"; exit 1; }
tail -3 "$OUT/log"
