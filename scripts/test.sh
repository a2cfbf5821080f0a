#!/usr/bin/env bash
# Builds Zelo and runs every test. Tests need no display and no sound card.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/check-type-names.sh
./scripts/check-include-layers.sh
./scripts/check-object-numbers.sh
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen ZELO_AUDIO=null
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
# Extra checks that need their own build (sanitizers) join here.
for extra in scripts/test-*.sh; do
  [ -x "$extra" ] && "$extra"
done
exit 0
