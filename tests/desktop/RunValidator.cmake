# Runs a validator on a file, passing when it accepts it; skipped (with the package to install) when the
# validator is missing.
# Usage: cmake -DTOOL=name -DPACKAGE=debian-package -DARGS=arg|... -P RunValidator.cmake
cmake_policy(VERSION 3.20)
find_program(validator ${TOOL})
if(NOT validator)
  message("skipped: ${TOOL} is not installed (Debian package ${PACKAGE}; scripts/deps installs it)")
  return()
endif()
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${validator} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} rejects it (exit ${status})")
endif()
