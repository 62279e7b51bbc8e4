# The real Windows build: 32-bit x86 DLLs and programs from Debian's
# mingw-w64 cross toolchain (the posix thread model, for std::thread and
# std::mutex). SSE arithmetic, not x87, as on Linux.
#
# The compiler's own runtime (libgcc, libstdc++, winpthreads) is linked
# statically into every DLL and program, so they need system DLLs only; each
# module then has its own C++ runtime, and no exception may cross a module's
# edge (each entry point of ours catches what its body throws).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
# The compiler takes operator new to return 16-byte aligned blocks, but
# msvcrt's malloc aligns to 8 on 32-bit Windows: an alignas(16) type from new
# or a std::vector then sits at 8 bytes, and SSE reads it as a misaligned
# operand and faults. With the threshold at 8 every over-aligned type goes
# through the aligned operator new.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -faligned-new=8")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# mmfs2.dll exports what its own objects define (ld's automatic export), not
# the runtime linked into it.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -Wl,--exclude-libs,ALL")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -Wl,--exclude-libs,ALL")

# The libraries scripts/win32-deps.sh cross-built, then mingw-w64's own.
if(NOT KANVO_WIN32_DEPS)
  set(KANVO_WIN32_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/win32-deps/prefix)
endif()
get_filename_component(KANVO_WIN32_DEPS ${KANVO_WIN32_DEPS} ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH ${KANVO_WIN32_DEPS} /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries before import libraries: zlib comes as both.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a .lib)
set(ZLIB_USE_STATIC_LIBS ON)
# pkg-config (libwebp) reads the cross-built libraries' files only.
set(ENV{PKG_CONFIG_LIBDIR} ${KANVO_WIN32_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Tests, and GoogleTest's discovery of them, run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
