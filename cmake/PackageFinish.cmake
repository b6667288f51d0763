# Run by cpack after it has installed the game into its staging tree, before it packs it: what a Debian
# package carries beside the installed files. The manual pages are compressed (gzip -9n, as dpkg's own
# tools do), and the machine-readable copyright file and the compressed Debian changelog go into
# /usr/share/doc/earflip. The changelog's top entry must name the package's version; a build with another
# revision (cpack -D CPACK_DEBIAN_PACKAGE_RELEASE=N) gets an entry of its own above it.
cmake_minimum_required(VERSION 3.20)

find_program(GZIP gzip REQUIRED)
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${root}/games)
  message(FATAL_ERROR "package: no staged game under ${root}")
endif()
set(doc ${root}/share/doc/earflip)

file(GLOB man_pages ${root}/${CPACK_EARFLIP_MANDIR}/man6/*.6)
if(NOT man_pages)
  message(FATAL_ERROR "package: no manual page under ${root}/${CPACK_EARFLIP_MANDIR}/man6")
endif()
foreach(page IN LISTS man_pages)
  execute_process(COMMAND ${GZIP} -9nf ${page} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "package: gzip ${page} failed")
  endif()
endforeach()

file(COPY ${CPACK_EARFLIP_PACKAGE_FILES}/copyright DESTINATION ${doc}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

set(version ${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
file(READ ${CPACK_EARFLIP_PACKAGE_FILES}/changelog changelog)
if(NOT changelog MATCHES "^earflip \\(([^)]+)\\)")
  message(FATAL_ERROR "package: packaging/changelog does not start with an earflip entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL version)
  string(REGEX MATCH "\n -- ([^>]+>)" maintainer "${changelog}")
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(changelog "earflip (${version}) bookworm; urgency=medium\n\n  * Rebuilt as revision \
${CPACK_DEBIAN_PACKAGE_RELEASE}.\n\n -- ${CMAKE_MATCH_1}  ${date}\n\n${changelog}")
endif()
set(staged_changelog ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/changelog.Debian)
file(WRITE ${staged_changelog} "${changelog}")
execute_process(COMMAND ${GZIP} -9nc ${staged_changelog} OUTPUT_FILE ${doc}/changelog.Debian.gz RESULT_VARIABLE failed)
file(REMOVE ${staged_changelog})
if(failed)
  message(FATAL_ERROR "package: gzip of the changelog failed")
endif()
file(CHMOD ${doc}/changelog.Debian.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
