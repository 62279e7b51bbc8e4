#!/usr/bin/env bash
# Installs, by package name, everything the 32-bit build and its tests need on
# a fresh Debian 12 machine. Safe to run again: apt skips what is there.
set -euo pipefail

packages=(
  g++ g++-multilib cmake ninja-build pkg-config clang-format
  libgtest-dev:i386 libgmock-dev:i386 libbenchmark-dev:i386
  libpng-dev:i386 zlib1g-dev:i386
  libfreetype-dev:i386 libfontconfig-dev:i386 fonts-liberation2
  libcairo2-dev:i386
  libjpeg62-turbo-dev:i386 libgif-dev:i386 libwebp-dev:i386 libqoi-dev
  valgrind
  # The Windows build: the cross compiler (posix threads) with its binutils
  # (windres, objdump), 32-bit Wine to run its programs, and what
  # scripts/win32-deps.sh cross-builds from: zlib built, GoogleTest's
  # sources, dpkg-source to unpack the codecs' Debian sources.
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  wine wine32:i386
  libz-mingw-w64-dev googletest dpkg-dev python3
)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi

export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
