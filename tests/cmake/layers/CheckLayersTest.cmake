# Runs the layer check on a small engine tree made here, against the real table: every kind of break
# must fail the check and be named with its file and line, and an include the table allows must not.
#
#   cmake -DEARFLIP_ROOT=<checkout> -DWORK=<scratch folder> -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.20)

set(check "${EARFLIP_ROOT}/cmake/layers/CheckLayers.cmake")
file(REMOVE_RECURSE "${WORK}")

function(run_check out_result out_text)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DEARFLIP_ROOT=${WORK} -P "${check}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

function(expect_reported text line)
  string(FIND "${text}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not report\n  ${line}\nIt said:\n${text}")
  endif()
endfunction()

function(expect_not_reported text fragment)
  string(FIND "${text}" "${fragment}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check reported an allowed include (${fragment}):\n${text}")
  endif()
endfunction()

# A tree that keeps to the table passes.
file(WRITE "${WORK}/engine/core/Clock.h" "#pragma once\n#include <cstdint>\n")
file(WRITE "${WORK}/engine/render/Sprite.h" "#pragma once\n#include \"engine/core/Clock.h\"\n")
file(WRITE "${WORK}/engine/ui/Image.cpp"
     "#include \"engine/ui/Image.h\"\n\n#include \"engine/render/Sprite.h\"\n#include <SDL.h>\nint x[2]; // a; b\n")
file(WRITE "${WORK}/engine/platform/sdl/Window.cpp" "#include \"engine/render/Sprite.h\"\n")
run_check(result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a tree that keeps to the table failed the check:\n${text}")
endif()

# Each break is named; the allowed includes in the same files are not.
file(WRITE "${WORK}/engine/render/Camera.cpp"
     "#include \"engine/render/Sprite.h\"\n// the screen\n\n  #  include \"engine/app/Screen.h\"\n")
file(WRITE "${WORK}/engine/core/Random.cpp" "#include \"engine/core/Clock.h\"\n#include \"game/flow/GameState.h\"\n")
file(WRITE "${WORK}/engine/core/Local.cpp" "#include \"Clock.h\"\n")
file(WRITE "${WORK}/engine/platform/headless/Renderer.h" "#pragma once\n#include <engine/ui/Image.h>\n")
file(WRITE "${WORK}/engine/audio/Mixer.h" "#pragma once\n#include \"engine/platform/sdl/Window.h\"\n")
file(WRITE "${WORK}/engine/newmodule/Thing.h" "#pragma once\n")
run_check(result text)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks the layers:\n${text}")
endif()
expect_reported("${text}" "engine/render/Camera.cpp:4: includes \"engine/app/Screen.h\" of app; render may include only core scene render")
expect_reported("${text}" "engine/core/Random.cpp:2: includes the game's \"game/flow/GameState.h\"")
expect_reported("${text}" "engine/core/Local.cpp:1: includes \"Clock.h\", which is not an engine header")
expect_reported("${text}" "engine/platform/headless/Renderer.h:2: includes \"engine/ui/Image.h\" of ui")
expect_reported("${text}" "engine/audio/Mixer.h:2: includes \"engine/platform/sdl/Window.h\" of platform/sdl")
expect_reported("${text}" "engine/newmodule/Thing.h: lies in no module")
expect_not_reported("${text}" "Camera.cpp:1:")
expect_not_reported("${text}" "Random.cpp:1:")
expect_not_reported("${text}" "engine/ui/Image.cpp")
expect_not_reported("${text}" "engine/platform/sdl/Window.cpp")
file(REMOVE_RECURSE "${WORK}")
