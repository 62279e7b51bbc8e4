#!/usr/bin/env bash
# The test command: set-up and the layout check, then both presets built and
# every test run, the plain 32-bit build first, then the same under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/format-check.sh

jobs=$(nproc)
for preset in linux-i686 linux-i686-asan; do
  echo "=== $preset ==="
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
