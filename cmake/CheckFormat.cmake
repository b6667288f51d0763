# Fails when a C++ file differs from what clang-format makes of it with the committed .clang-format
# (clang-format 14, the version Debian 12 ships; scripts/deps installs it). Checks every .h and .cpp git
# knows of or would add (tracked, or new and not ignored); where git lists none (no checkout, an ignored
# folder), every one under the source folders. Fix a file with `clang-format -i <file>`.
#
#   cmake -P cmake/CheckFormat.cmake
#   cmake -DEARFLIP_ROOT=<checkout> -DCLANG_FORMAT=<program> -P .../CheckFormat.cmake
cmake_minimum_required(VERSION 3.20)

if(NOT EARFLIP_ROOT)
  get_filename_component(EARFLIP_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
if(NOT CLANG_FORMAT)
  find_program(CLANG_FORMAT NAMES clang-format-14 clang-format)
endif()
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format is not installed (scripts/deps installs it)")
endif()
execute_process(COMMAND "${CLANG_FORMAT}" --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT version MATCHES "version 14\\.")
  message(WARNING "${version}: the tree is formatted with clang-format 14; another version may disagree")
endif()

set(files "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" ls-files --cached --others --exclude-standard -- "*.h" "*.cpp"
                  WORKING_DIRECTORY "${EARFLIP_ROOT}" RESULT_VARIABLE git_result OUTPUT_VARIABLE listed
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(git_result EQUAL 0)
    string(REPLACE "\n" ";" listed "${listed}")
    foreach(file IN LISTS listed)
      # A file deleted but not yet committed is still listed.
      if(EXISTS "${EARFLIP_ROOT}/${file}")
        list(APPEND files "${file}")
      endif()
    endforeach()
  endif()
endif()
# Outside a checkout, or in a folder git ignores, every file under the source folders.
if(NOT files)
  foreach(folder IN ITEMS engine game storage online ads ui effects app tests bench)
    file(GLOB_RECURSE found RELATIVE "${EARFLIP_ROOT}" "${EARFLIP_ROOT}/${folder}/*.h" "${EARFLIP_ROOT}/${folder}/*.cpp")
    list(APPEND files ${found})
  endforeach()
endif()
list(REMOVE_DUPLICATES files)
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "no C++ files found under ${EARFLIP_ROOT}")
endif()

execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror --style=file ${files}
                WORKING_DIRECTORY "${EARFLIP_ROOT}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: error: code should be clang-formatted" places "${err}")
  set(differing "")
  foreach(place IN LISTS places)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error: .*$" "" file "${place}")
    list(APPEND differing "${file}")
  endforeach()
  list(REMOVE_DUPLICATES differing)
  string(REPLACE ";" "\n  " differing_shown "${differing}")
  message("${err}")
  if(differing)
    message(FATAL_ERROR "these files differ from .clang-format; run clang-format -i on them:\n  ${differing_shown}")
  endif()
  message(FATAL_ERROR "clang-format failed (exit ${result})")
endif()
list(LENGTH files checked)
message(STATUS "formatting: ${checked} C++ files match .clang-format")
