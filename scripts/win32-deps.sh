#!/usr/bin/env bash
# The C libraries the Windows build links that Debian ships no mingw-w64 build
# of: Debian's own sources of the same libraries the Linux build uses,
# fetched by package name with `apt-get source` and cross-built with
# i686-w64-mingw32 into a prefix (static libraries only, so the programs
# depend on system DLLs alone). zlib comes built (libz-mingw-w64-dev),
# GoogleTest as the sources of the googletest package, built by the tree,
# QOI as the header of libqoi-dev.
#
#   bash scripts/win32-deps.sh [PREFIX]     (default build/win32-deps/prefix)
#
# Safe to run again: a library whose stamp is in the prefix is not rebuilt.
# A library is one entry of `libraries` and a build_<name> function below.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

deps=$root/build/win32-deps
prefix=${1:-$deps/prefix}
jobs=$(nproc)
toolchain=$root/cmake/i686-w64-mingw32.cmake

libraries=(libpng1.6 libjpeg-turbo giflib libwebp qoi)

missing=()
for lib in "${libraries[@]}"; do
  [ -f "$prefix/stamps/$lib" ] || missing+=("$lib")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# A private apt state with the machine's own Debian mirrors as source
# indexes: the machine's apt configuration is left as it is.
apt_dir=$deps/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts" "$deps/sources" "$prefix/stamps"
: >"$apt_dir/sources.list"
rm -f "$apt_dir/parts"/*
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
fi
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
             -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Sandbox::User=root")
apt-get "${apt_options[@]}" update -qq

# Unpacks the newest version of source package $1 that the mirror serves
# (a version listed in the indexes may be missing from the pool) and prints
# its folder.
fetch() {
  local package=$1 version
  for version in $(apt-cache "${apt_options[@]}" showsrc "$package" |
                   sed -n 's/^Version: //p' | sort -rV | uniq); do
    local dir=$deps/sources/$package-$version
    if [ -d "$dir" ]; then echo "$dir"; return 0; fi
    local download
    download=$(mktemp -d "$deps/sources/download.XXXXXX")
    if (cd "$download" && apt-get "${apt_options[@]}" source -qq --download-only \
          "$package=$version" >/dev/null 2>&1); then
      dpkg-source --no-check -x "$download"/*.dsc "$dir" >/dev/null
      rm -rf "$download"
      echo "$dir"
      return 0
    fi
    rm -rf "$download"
  done
  echo "no source of $package could be fetched" >&2
  return 1
}

cmake_build() {
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DKANVO_WIN32_DEPS="$prefix" "$@" >/dev/null
  cmake --build "$build" -j "$jobs" >/dev/null
  cmake --install "$build" >/dev/null
}

build_libpng1.6() {
  local source
  source=$(fetch libpng1.6)
  cmake_build "$source" "$deps/build/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
              -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_USE_STATIC_LIBS=ON
  basename "$source" >"$prefix/stamps/libpng1.6"
}

build_libjpeg-turbo() {
  local source
  source=$(fetch libjpeg-turbo)
  # The SIMD paths need nasm; they compute what the C code computes.
  cmake_build "$source" "$deps/build/libjpeg-turbo" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
              -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF
  basename "$source" >"$prefix/stamps/libjpeg-turbo"
}

build_giflib() {
  local source
  source=$(fetch giflib)
  # Its Makefile builds for the machine it runs on: the library's few files
  # are compiled here instead.
  local build=$deps/build/giflib
  mkdir -p "$build" "$prefix/lib" "$prefix/include"
  local objects=()
  for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    i686-w64-mingw32-gcc-posix -O2 -msse2 -mfpmath=sse -c "$source/$c.c" -o "$build/$c.o"
    objects+=("$build/$c.o")
  done
  rm -f "$prefix/lib/libgif.a"
  i686-w64-mingw32-ar rcs "$prefix/lib/libgif.a" "${objects[@]}"
  cp "$source/gif_lib.h" "$prefix/include/"
  basename "$source" >"$prefix/stamps/giflib"
}

build_libwebp() {
  local source
  source=$(fetch libwebp)
  local tools=()
  for tool in ANIM_UTILS CWEBP DWEBP GIF2WEBP IMG2WEBP VWEBP WEBPINFO WEBPMUX EXTRAS; do
    tools+=("-DWEBP_BUILD_$tool=OFF")
  done
  cmake_build "$source" "$deps/build/libwebp" -DBUILD_SHARED_LIBS=OFF "${tools[@]}"
  basename "$source" >"$prefix/stamps/libwebp"
}

build_qoi() {
  mkdir -p "$prefix/include"
  cp /usr/include/qoi.h "$prefix/include/"
  dpkg-query -W -f='${Version}\n' libqoi-dev >"$prefix/stamps/qoi"
}

for lib in "${missing[@]}"; do
  echo "win32 deps: building $lib"
  "build_$lib"
done
