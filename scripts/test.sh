#!/usr/bin/env bash
# The test command: set-up and the layout check, then both Linux presets
# built and every test run (the plain 32-bit build, then the same under
# AddressSanitizer and UndefinedBehaviorSanitizer), then the Windows build:
# the same suite under Wine, the DLL checks, and every example scene
# rendered by both builds and compared.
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

echo "=== win32 ==="
bash scripts/win32-deps.sh
# One Wine prefix and one wineserver for the whole run: the build's test
# discovery, the suite and the scenes.
export WINEPREFIX=$PWD/build/win32/wine-prefix
# The server the first program started lingers a few seconds after it; a
# persistent one can only start once it is gone (`wineserver -p` fails while
# another runs for the prefix).
# Wine's own services start with the first program under the persistent
# server and live as long as it, holding that program's output open: a
# throwaway program starts them, or the build's first test listing would
# never be read to its end.
bash scripts/wine-run.sh cmd /c exit
wineserver -w
wineserver -p
bash scripts/wine-run.sh cmd /c exit >/dev/null 2>&1
trap 'wineserver -k || true' EXIT
cmake --preset win32
cmake --build --preset win32 -j "$jobs"
ctest --preset win32 -j "$jobs"
bash scripts/compare-scenes.sh
