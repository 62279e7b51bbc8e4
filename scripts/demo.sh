#!/usr/bin/env bash
# The main job: set-up, a build, then the example event script run in the host
# stand-in and the frame it shows written to a PNG (demo.png, or the path given).
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-demo.png}
bash scripts/setup.sh
cmake --preset linux-i686 >/dev/null
cmake --build --preset linux-i686 -j "$(nproc)" --target kanvo kanvo-runtime kanvo-editor
build/linux-i686/bin/kanvo run examples/demo.kvs --out "$out"
echo "wrote $out"
