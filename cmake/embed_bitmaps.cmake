# Writes a header holding bitmap files as bitmap resources: each .bmp without
# its 14-byte file header, which is what a Windows resource compiler stores
# for `ID BITMAP "file.bmp"` (a BITMAPINFOHEADER, then the bits).
#   cmake -DOUTPUT=out.h -DINPUTS="a.bmp|b.bmp" -DNAMES="kA|kB" -P embed_bitmaps.cmake
string(REPLACE "|" ";" INPUTS "${INPUTS}")
string(REPLACE "|" ";" NAMES "${NAMES}")
set(text "// Generated from the .bmp files by cmake/embed_bitmaps.cmake: do not edit.\n")
string(APPEND text "#pragma once\n\n#include <cstdint>\n")
foreach(input name IN ZIP_LISTS INPUTS NAMES)
  file(READ "${input}" hex OFFSET 14 HEX)
  string(LENGTH "${hex}" digits)
  if(digits LESS 80)
    message(FATAL_ERROR "${input} is too short to be a bitmap file")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes a line (CMake's expressions have no repeat count).
  string(REPEAT "0x..," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  string(APPEND text "\nalignas(4) inline constexpr uint8_t ${name}[] = {\n    ${bytes}\n};\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
