#!/usr/bin/env bash
# Runs a program of the win32 build under Wine, headless: no display, no
# Mono or Gecko installers, no debug chatter. The win32 preset runs every
# test and test discovery through it (CMAKE_CROSSCOMPILING_EMULATOR).
#
#   bash scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]
#
# The prefix is build/win32/wine-prefix unless WINEPREFIX says otherwise. The
# first run makes it (about 10 s; programs started meanwhile wait for it):
# a Windows machine whose Arial, Times New Roman and Courier New are the
# Liberation faces of the same metrics, the faces the Linux stand-in draws.
# `wineserver -p` beforehand keeps one server for every program of a run
# (scripts/test.sh does).
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build/win32/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset DISPLAY WAYLAND_DISPLAY

if [ ! -f "$WINEPREFIX/.kanvo-ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.kanvo-ready" ]; then
    wineboot --init >/dev/null 2>&1
    key='HKCU\Software\Wine\Fonts\Replacements'
    wine reg add "$key" /v "Arial" /d "Liberation Sans" /f >/dev/null 2>&1
    wine reg add "$key" /v "Times New Roman" /d "Liberation Serif" /f >/dev/null 2>&1
    wine reg add "$key" /v "Courier New" /d "Liberation Mono" /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.kanvo-ready"
  fi
  exec 9>&-
fi
# A program of ours that crashes ends with its exception's code (a page
# fault: 5); Wine's own process killed by SIGSEGV (139) is Wine failing
# while a process ends, about once in a thousand runs on a loaded machine,
# after the program has done its work. That one is run again, once.
status=0
wine "$@" || status=$?
if [ $status -eq 139 ]; then
  echo "wine-run.sh: Wine itself died (SIGSEGV) running $1; running it again" >&2
  exec wine "$@"
fi
exit $status
