# Holds every #include of every engine source and header to the layer table (EngineLayers.txt, next to
# this file): an engine file includes only engine headers, written from the repository root, of its own
# module or of one its line lets it use. Prints each include that breaks this as file:line with what
# the file's module may include, and fails.
#
#   cmake -P cmake/layers/CheckLayers.cmake                  (from anywhere; checks this checkout)
#   cmake -DEARFLIP_ROOT=<checkout> -P .../CheckLayers.cmake (another checkout)
#
# Angle-bracket includes are the standard library's and third parties', and are only held to the table
# when they name engine/ or a game folder.
cmake_minimum_required(VERSION 3.20)

if(NOT EARFLIP_ROOT)
  get_filename_component(EARFLIP_ROOT "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
endif()
set(table "${CMAKE_CURRENT_LIST_DIR}/EngineLayers.txt")
set(table_shown "${table}")
string(FIND "${table}" "${EARFLIP_ROOT}/" table_at)
if(table_at EQUAL 0)
  file(RELATIVE_PATH table_shown "${EARFLIP_ROOT}" "${table}")
endif()
set(game_folders game storage online ads ui effects app tests bench)

include("${CMAKE_CURRENT_LIST_DIR}/EngineLayers.cmake")
earflip_read_engine_layers("${table}")

file(GLOB_RECURSE files RELATIVE "${EARFLIP_ROOT}" "${EARFLIP_ROOT}/engine/*.h" "${EARFLIP_ROOT}/engine/*.cpp")
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "no engine sources under ${EARFLIP_ROOT}/engine")
endif()

set(breaks 0)
foreach(file IN LISTS files)
  earflip_engine_module_of("${file}" module)
  if(module STREQUAL "")
    message("${file}: lies in no module of ${table_shown}; give its folder a line there")
    math(EXPR breaks "${breaks} + 1")
    continue()
  endif()
  earflip_engine_module_id("${module}" id)
  set(allowed "${EARFLIP_ENGINE_MODULE_${id}_MAY_INCLUDE}")
  string(REPLACE ";" " " allowed_shown "${allowed}")

  file(READ "${EARFLIP_ROOT}/${file}" text)
  # One list element a line: the characters CMake's lists treat specially are taken out first. Only
  # #include lines are read, and no header name holds them.
  string(REGEX REPLACE "[][;\\\\\r]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    string(REGEX MATCH "^[^/]*" first_folder "${header}")
    if(header MATCHES "^engine/")
      earflip_engine_module_of("${header}" included)
      if(included STREQUAL "")
        message("${file}:${number}: includes \"${header}\", which lies in no module of ${table_shown}")
        math(EXPR breaks "${breaks} + 1")
      elseif(NOT included IN_LIST allowed)
        message("${file}:${number}: includes \"${header}\" of ${included}; ${module} may include only "
                "${allowed_shown} (${table_shown})")
        math(EXPR breaks "${breaks} + 1")
      endif()
    elseif(first_folder IN_LIST game_folders AND header MATCHES "/")
      message("${file}:${number}: includes the game's \"${header}\"; the engine never includes the game "
              "(${module} may include only ${allowed_shown})")
      math(EXPR breaks "${breaks} + 1")
    elseif(quote STREQUAL "\"")
      message("${file}:${number}: includes \"${header}\", which is not an engine header written from the "
              "repository root (\"engine/<module>/...\"); ${module} may include only ${allowed_shown}")
      math(EXPR breaks "${breaks} + 1")
    endif()
  endforeach()
endforeach()

if(breaks GREATER 0)
  message(FATAL_ERROR "the engine's layers are broken (see the lines above); the table is ${table_shown}")
endif()
list(LENGTH files checked)
message(STATUS "engine layers: the includes of ${checked} engine files keep to ${table_shown}")
