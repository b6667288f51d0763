# Runs the formatting check on a small tree made here with the committed .clang-format: a file that
# differs must fail the check and be named, and a formatted tree must pass.
#
#   cmake -DEARFLIP_ROOT=<checkout> -DWORK=<scratch folder> -DCLANG_FORMAT=<program> -P CheckFormatTest.cmake
cmake_minimum_required(VERSION 3.20)

set(check "${EARFLIP_ROOT}/cmake/CheckFormat.cmake")
file(REMOVE_RECURSE "${WORK}")
file(COPY "${EARFLIP_ROOT}/.clang-format" DESTINATION "${WORK}")
file(WRITE "${WORK}/engine/core/Tidy.h" "#pragma once\n\nnamespace engine {\n\nint Tidy();\n\n}  // namespace engine\n")

function(run_check out_result out_text)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DEARFLIP_ROOT=${WORK} -DCLANG_FORMAT=${CLANG_FORMAT} -P "${check}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

run_check(result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a formatted tree failed the check:\n${text}")
endif()

file(WRITE "${WORK}/game/Messy.cpp" "int  Messy( ) {return 1;}\n")
run_check(result text)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a file that differs from .clang-format:\n${text}")
endif()
string(REGEX MATCH "run clang-format -i on them:[ \n]*game/Messy.cpp[ \n]*$" named "${text}")
if(NOT named)
  message(FATAL_ERROR "the check did not name game/Messy.cpp alone:\n${text}")
endif()
file(REMOVE_RECURSE "${WORK}")
