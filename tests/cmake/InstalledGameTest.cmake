# Installs the build into a fresh DESTDIR under the /usr prefix, moves the installed tree elsewhere, and
# plays one game with the installed program from / as a player would: it must find its assets in the
# installed tree alone (without them it must stop, so nothing else could have served them), print the
# built-in player's summary, exit 0 and keep the play's records, which the installed export tool reads.
#
#   cmake -DBUILD=<build folder> -DBUILD_TYPE=<its CMAKE_BUILD_TYPE> -DSOURCE=<checkout> -DWORK=<scratch folder>
#         -P InstalledGameTest.cmake
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK}")
set(destdir "${WORK}/destdir")
set(ENV{DESTDIR} "${destdir}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix /usr RESULT_VARIABLE result
                OUTPUT_VARIABLE text ERROR_VARIABLE text)
unset(ENV{DESTDIR})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${text}")
endif()

# The layout: the game in games/, its tools in bin/, every asset file, the credits; nothing of the build's.
foreach(installed IN ITEMS usr/games/earflip usr/bin/earflip-savedata usr/bin/earflip-cloud-setup
                           usr/share/doc/earflip/CREDITS.md)
  if(NOT EXISTS "${destdir}/${installed}")
    message(FATAL_ERROR "the install has no ${installed}:\n${text}")
  endif()
endforeach()
file(GLOB_RECURSE shipped RELATIVE "${SOURCE}/assets" "${SOURCE}/assets/*")
file(GLOB_RECURSE copied RELATIVE "${destdir}/usr/share/games/earflip" "${destdir}/usr/share/games/earflip/*")
if(NOT shipped OR NOT shipped STREQUAL copied)
  message(FATAL_ERROR "the installed assets differ from the checkout's:\n${shipped}\n---\n${copied}")
endif()
file(GLOB_RECURSE everything RELATIVE "${destdir}" "${destdir}/*")
list(FILTER everything INCLUDE REGEX "earflip-build-assets|earflip_tests|earflip_bench")
if(everything)
  message(FATAL_ERROR "the install holds files of the build: ${everything}")
endif()
# No path of the checkout is compiled into the installed programs. A debug build keeps its source files'
# names for its asserts, sanitizer reports and debugger, so only a release build is searched.
if(BUILD_TYPE STREQUAL "Release")
  string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" source_pattern "${SOURCE}")
  foreach(program IN ITEMS usr/games/earflip usr/bin/earflip-savedata usr/bin/earflip-cloud-setup)
    file(STRINGS "${destdir}/${program}" leaks REGEX "${source_pattern}")
    if(leaks)
      message(FATAL_ERROR "${program} holds the checkout's path: ${leaks}")
    endif()
  endforeach()
endif()

# The installed tree, moved: the place it was installed to is gone too.
set(moved "${WORK}/moved")
file(RENAME "${destdir}" "${moved}")
set(game "${moved}/usr/games/earflip")
unset(ENV{EARFLIP_ASSETS})

# Without its installed assets the game stops and names where it looked: it reaches no other folder.
file(RENAME "${moved}/usr/share/games/earflip" "${WORK}/aside")
execute_process(COMMAND "${game}" --headless --frames 1 --data-dir "${WORK}/refused" WORKING_DIRECTORY /
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
file(RENAME "${WORK}/aside" "${moved}/usr/share/games/earflip")
string(FIND "${err}" "cannot find the game's assets: looked beside the program in '${moved}/usr/share/games/earflip'" named)
if(NOT result EQUAL 1 OR named EQUAL -1 OR EXISTS "${WORK}/refused")
  message(FATAL_ERROR "without its assets the installed game ended with ${result}:\n${out}\n${err}")
endif()

set(data "${WORK}/data")
execute_process(COMMAND "${game}" --headless --autoplay --seed 3 --data-dir "${data}" WORKING_DIRECTORY /
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed game ended with ${result}:\n${out}\n${err}")
endif()
string(REGEX MATCH "autoplay: (won|lost) (Easy|Normal), score ([0-9]+), [0-9.]+ m left, [0-9.]+ s\n$" summary "${out}")
if(NOT summary)
  message(FATAL_ERROR "the installed game printed no summary of its play:\n${out}\n${err}")
endif()
set(outcome "${CMAKE_MATCH_1}")
set(difficulty "${CMAKE_MATCH_2}")
set(score "${CMAKE_MATCH_3}")

# The play is in the cloud's records: a win among the clears with its score, a loss among the failures.
file(READ "${data}/cloud/database.json" database)
string(JSON users ERROR_VARIABLE fault GET "${database}" users)
string(JSON user ERROR_VARIABLE fault MEMBER "${users}" 0)
if(outcome STREQUAL "won")
  set(records clears)
else()
  set(records failures)
endif()
string(JSON played ERROR_VARIABLE fault GET "${users}" "${user}" "${records}")
string(JSON record ERROR_VARIABLE fault MEMBER "${played}" 0)
string(JSON recordedDifficulty ERROR_VARIABLE fault GET "${played}" "${record}" difficulty)
set(recordedScore "${score}")
if(outcome STREQUAL "won")
  string(JSON recordedScore ERROR_VARIABLE scoreFault GET "${played}" "${record}" score)
endif()
if(fault OR scoreFault OR NOT recordedScore EQUAL score OR NOT recordedDifficulty STREQUAL difficulty)
  message(FATAL_ERROR "the cloud's records hold no ${records} record of the ${difficulty} play scoring ${score} "
                      "(${fault}${scoreFault}):\n${database}")
endif()

# The saved preferences, read with the installed export tool, which finds the same installed assets.
execute_process(COMMAND "${moved}/usr/bin/earflip-savedata" --data-dir "${data}" --out "${WORK}/export.json"
                        clearCount:Int WORKING_DIRECTORY / RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err
                        TIMEOUT 60)
if(outcome STREQUAL "won")
  file(READ "${WORK}/export.json" exported)
  string(JSON key ERROR_VARIABLE fault GET "${exported}" list 0 key)
  string(JSON clears ERROR_VARIABLE fault GET "${exported}" list 0 value)
  if(NOT result EQUAL 0 OR NOT key STREQUAL "clearCount" OR NOT clears STREQUAL "1")
    message(FATAL_ERROR "after a win the saved clearCount is not 1 (${result}, ${fault}):\n${exported}\n${err}")
  endif()
elseif(NOT result EQUAL 3)
  message(FATAL_ERROR "after a loss the export of clearCount ended with ${result}, not 3 (not stored):\n${err}")
endif()
file(REMOVE_RECURSE "${WORK}")
