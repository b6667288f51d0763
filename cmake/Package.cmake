# The Debian package (cpack -G DEB, run by scripts/package): the same files as cmake --install under
# /usr, stripped, with the run-time libraries worked out from the programs by dpkg-shlibdeps and the
# system font as a dependency. cmake/PackageFinish.cmake adds what only a package carries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME earflip)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The package's own revision (packaging/changelog's top entry names it); scripts/package --revision N, or
# cpack -D CPACK_DEBIAN_PACKAGE_RELEASE=N, builds one that upgrades an installed package of the same game
# version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The EarFlip developers <earflip@users.noreply.github.com>")
set(CPACK_PACKAGE_VENDOR "The EarFlip developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait arcade game: flip the eggs with a rabbit's ears")
# Wrapped at 72 columns, as the control file's long description wants.
set(CPACK_PACKAGE_DESCRIPTION
    "EarFlip is a portrait arcade game. The rabbit's two ears are pinball
flippers: a click, a key or a gamepad button swings them, and an egg they
strike is marked for a moment. Only a marked egg hurts the boss or breaks
an enemy.

Beat a chain of bosses before the distance runs out, at Normal or Easy; a
win ranks its score in the high-score table of its difficulty. The game
speaks English and Japanese.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/earflip/EarFlip)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game draws its text with the system's Noto Sans CJK JP; it copies no font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-noto-cjk)
# The cloud opens libcurl only when it is used (engine/cloud/detail/CurlLibrary.cpp), so dpkg-shlibdeps
# cannot see it; without it the game plays and keeps its saves, with no cloud.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libcurl4)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 0)
set(CPACK_PRE_BUILD_SCRIPTS ${EARFLIP_ROOT}/cmake/PackageFinish.cmake)
set(EARFLIP_PACKAGE_FILES ${EARFLIP_ROOT}/packaging)
# Read by cmake/PackageFinish.cmake through the generated CPack configuration.
set(CPACK_EARFLIP_PACKAGE_FILES ${EARFLIP_PACKAGE_FILES})
set(CPACK_EARFLIP_MANDIR ${CMAKE_INSTALL_MANDIR})
include(CPack)
