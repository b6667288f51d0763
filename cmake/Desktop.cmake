# What the desktop needs to show the game in its menu: the desktop entry, the icon (a scalable SVG and PNGs
# rendered from it here), the AppStream metainfo and the manual pages, made from each program's own --help.
# All of them are named by the game's one reverse-DNS id, which is also its window's class (kAppId in
# engine/platform/sdl/SdlWindow.h).
include(GNUInstallDirs)

set(EARFLIP_APP_ID io.github.earflip.EarFlip)
set(EARFLIP_DESKTOP_DIR ${EARFLIP_ROOT}/desktop)
set(EARFLIP_DESKTOP_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/desktop)
set(EARFLIP_ICON_SIZES 16 32 48 64 128 256 512)

find_program(EARFLIP_RSVG_CONVERT rsvg-convert)
if(NOT EARFLIP_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert renders the game's icons: install librsvg2-bin (scripts/deps does)")
endif()

set(EARFLIP_ICON_SVG ${EARFLIP_DESKTOP_DIR}/${EARFLIP_APP_ID}.svg)
set(EARFLIP_ICON_PNGS)
foreach(size IN LISTS EARFLIP_ICON_SIZES)
  set(png ${EARFLIP_DESKTOP_BUILD_DIR}/icons/${size}x${size}/apps/${EARFLIP_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${EARFLIP_DESKTOP_BUILD_DIR}/icons/${size}x${size}/apps
    COMMAND ${EARFLIP_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${EARFLIP_ICON_SVG}
    DEPENDS ${EARFLIP_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND EARFLIP_ICON_PNGS ${png})
endforeach()

# Each program's page; its summary is the NAME line, everything else comes from its --help.
set(EARFLIP_MAN_PROGRAMS earflip earflip-savedata earflip-cloud-setup)
set(EARFLIP_MAN_SUMMARY_earflip "a portrait arcade game: flip the rabbit's ears to keep the egg up")
set(EARFLIP_MAN_SUMMARY_earflip-savedata "export the game's saved data, decrypted")
set(EARFLIP_MAN_SUMMARY_earflip-cloud-setup "make a CouchDB database ready for the game's cloud")
set(EARFLIP_MAN_PAGES)
foreach(program IN LISTS EARFLIP_MAN_PROGRAMS)
  set(page ${EARFLIP_DESKTOP_BUILD_DIR}/man/${program}.6)
  set(others ${EARFLIP_MAN_PROGRAMS})
  list(REMOVE_ITEM others ${program})
  list(JOIN others "," others)
  add_custom_command(
    OUTPUT ${page}
    COMMAND
      ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${program}> -DNAME=${program}
      "-DSUMMARY=${EARFLIP_MAN_SUMMARY_${program}}" -DVERSION=${PROJECT_VERSION} "-DSEE_ALSO=${others}"
      -DOUT=${page} -P ${EARFLIP_ROOT}/cmake/HelpToMan.cmake
    DEPENDS ${program} ${EARFLIP_ROOT}/cmake/HelpToMan.cmake
    COMMENT "Writing the manual page of ${program} from its --help"
    VERBATIM)
  list(APPEND EARFLIP_MAN_PAGES ${page})
endforeach()

add_custom_target(earflip_desktop ALL DEPENDS ${EARFLIP_ICON_PNGS} ${EARFLIP_MAN_PAGES})

install(FILES ${EARFLIP_DESKTOP_DIR}/${EARFLIP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${EARFLIP_DESKTOP_DIR}/${EARFLIP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${EARFLIP_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS EARFLIP_ICON_SIZES)
  install(FILES ${EARFLIP_DESKTOP_BUILD_DIR}/icons/${size}x${size}/apps/${EARFLIP_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${EARFLIP_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

if(EARFLIP_BUILD_TESTS AND NOT EARFLIP_THREAD_TESTS_ONLY)
  set(checks ${EARFLIP_ROOT}/tests/desktop)
  # The validators are run where they are installed; without one its test is skipped and says why.
  add_test(NAME Desktop.EntryValidates
           COMMAND ${CMAKE_COMMAND} -DTOOL=desktop-file-validate -DPACKAGE=desktop-file-utils
                   "-DARGS=${EARFLIP_DESKTOP_DIR}/${EARFLIP_APP_ID}.desktop" -P ${checks}/RunValidator.cmake)
  add_test(NAME Desktop.MetainfoValidates
           COMMAND ${CMAKE_COMMAND} -DTOOL=appstreamcli -DPACKAGE=appstream
                   "-DARGS=validate|--no-net|${EARFLIP_DESKTOP_DIR}/${EARFLIP_APP_ID}.metainfo.xml"
                   -P ${checks}/RunValidator.cmake)
  set_tests_properties(Desktop.EntryValidates Desktop.MetainfoValidates PROPERTIES SKIP_REGULAR_EXPRESSION
                                                                                   "skipped: ")
  add_test(NAME Desktop.EveryFileCarriesTheWindowClass
           COMMAND ${CMAKE_COMMAND} -DEARFLIP_ROOT=${EARFLIP_ROOT} -P ${checks}/CheckAppId.cmake)
  add_test(NAME Desktop.WindowCarriesTheEntrysClass
           COMMAND ${checks}/WindowClass.sh $<TARGET_FILE:earflip> ${EARFLIP_DESKTOP_DIR}/${EARFLIP_APP_ID}.desktop)
  set_tests_properties(Desktop.WindowCarriesTheEntrysClass PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: " TIMEOUT 60)
  list(JOIN EARFLIP_ICON_SIZES "," sizes)
  add_test(NAME Desktop.IconsHaveEverySize
           COMMAND ${CMAKE_COMMAND} -DICONS=${EARFLIP_DESKTOP_BUILD_DIR}/icons -DAPP_ID=${EARFLIP_APP_ID}
                   "-DSIZES=${sizes}" -P ${checks}/CheckIcons.cmake)
  foreach(program IN LISTS EARFLIP_MAN_PROGRAMS)
    add_test(NAME Desktop.ManPageListsEveryOption.${program}
             COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${program}> -DPAGE=${EARFLIP_DESKTOP_BUILD_DIR}/man/${program}.6
                     -P ${checks}/CheckManPage.cmake)
  endforeach()
endif()
