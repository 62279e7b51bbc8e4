# Runs the DrawText judge under Wine, in a Wine prefix of its own, on the
# Liberation font files, and fails unless it prints EXPECTED.
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
set(ENV{DISPLAY} "")
set(fonts "Z:\\usr\\share\\fonts\\truetype\\liberation2")
get_filename_component(COMMAND_DIR ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
execute_process(COMMAND ${WINE} ${JUDGE} ${CASES} ${fonts}
                OUTPUT_VARIABLE got RESULT_VARIABLE rc TIMEOUT 500)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the judge failed under Wine: ${rc}")
endif()
file(READ ${EXPECTED} expected)
if(NOT got STREQUAL expected)
  file(WRITE ${PREFIX}/../layout_cases.windows.new.txt "${got}")
  message(FATAL_ERROR "Windows' DrawText no longer prints ${EXPECTED}; "
                      "its output is in layout_cases.windows.new.txt")
endif()
