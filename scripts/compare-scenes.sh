#!/usr/bin/env bash
# Renders every example script (the demo among them) with the Linux build's
# `kanvo` and with the Windows build's `kanvo.exe` under Wine, and compares
# the two frames pixel for pixel: identical, or within the bounds of
# tests/win32/scene_bounds.txt (text). Both builds must be there:
#
#   bash scripts/compare-scenes.sh      (after the linux-i686 and win32 builds)
#
# The frames and a picture of each difference go to build/scenes/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/scenes
mkdir -p "$out"
linux=$root/build/linux-i686/bin
windows=$root/build/win32/bin

bounds() {
  awk -v scene="$1" '$1 == scene { print $2, $3; found = 1 } END { if (!found) print 0, 0 }' \
      "$root/tests/win32/scene_bounds.txt"
}

failed=0
for script in "$root"/examples/*.kvs; do
  name=$(basename "$script" .kvs)
  read -r pixels largest < <(bounds "$name.kvs")
  if grep -q '^window ' "$script"; then
    # Windows of the desktop are made on the Linux build's virtual desktop
    # only (winapi/desktop.h): there is nothing to compare.
    printf '%-16s makes windows of the desktop: Linux only\n' "$name.kvs"
    continue
  fi
  # Each runs from the script's folder, as a user would, so files it names
  # are found beside it: a copy of the folder for each build, so what a
  # script saves lands neither in the tree nor before the other build's run.
  for build in linux windows; do
    rm -rf "$out/$build-run"
    cp -r "$(dirname "$script")" "$out/$build-run"
  done
  (cd "$out/linux-run" && "$linux/kanvo" run "$name.kvs" --out "$out/$name.linux.png" >/dev/null)
  (cd "$out/windows-run" &&
     bash "$root/scripts/wine-run.sh" "$windows/kanvo.exe" run "$name.kvs" \
          --out "$out/$name.windows.png" >/dev/null)
  printf '%-16s ' "$name.kvs"
  if ! "$linux/scene_diff" "$out/$name.linux.png" "$out/$name.windows.png" "$pixels" "$largest" \
       "$out/$name.difference.png"; then
    failed=1
  fi
done
if [ $failed -ne 0 ]; then
  echo "the Windows build's frames differ from the Linux build's beyond tests/win32/scene_bounds.txt"
  exit 1
fi
