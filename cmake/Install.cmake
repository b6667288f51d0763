# The installed layout (`cmake --install`): the game in games/, its tools in bin/, the assets where the
# game looks for them from its own folder (engine/core/AssetFolder.h: ../share/games/earflip) and the
# credits with the documentation.
include(GNUInstallDirs)

set(EARFLIP_INSTALL_GAMEDIR games)
set(EARFLIP_INSTALL_ASSETDIR ${CMAKE_INSTALL_DATAROOTDIR}/games/earflip)

install(TARGETS earflip RUNTIME DESTINATION ${EARFLIP_INSTALL_GAMEDIR})
install(TARGETS earflip-savedata earflip-cloud-setup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The game reads every file of assets/ as it is (scenes, prefabs, its SVG art, the sounds); nothing is
# left behind.
install(DIRECTORY ${EARFLIP_ROOT}/assets/ DESTINATION ${EARFLIP_INSTALL_ASSETDIR})
install(FILES ${EARFLIP_ROOT}/docs/CREDITS.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/earflip)
