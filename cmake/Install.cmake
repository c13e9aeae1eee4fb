# Where an installed game's files go (GNUInstallDirs), and the Debian packages
# CPack makes of them (cpack in the build folder, or scripts/package.sh): the
# program with its desktop entry, icons, metainfo and man page ("game", the
# package mergefall), and the pictures, sounds and font, the same on every
# architecture ("data", mergefall-data). The program finds the data folder
# relative to its own (host/AssetFolder), so the prefix can be moved whole.
set(MERGEFALL_APP_ID org.mergefall.Mergefall)
set(MERGEFALL_RELEASE_DATE 2027-01-02)
set(MERGEFALL_MAINTAINER "Mergefall developers <developers@mergefall.org>")

# A distribution's package links the font to the font package's own copy
# (and depends on it) instead of shipping a second one.
option(MERGEFALL_SYSTEM_FONT "Install the game's font as a link to the system's ${GOTHIC_FONT}" OFF)

install(TARGETS mergefall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
# A stripped program (cmake --install --strip, the package) also loses the
# compilers' notes, as Debian's own stripping has it.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/mergefall\")
endif()" COMPONENT game)
# The page's and the desktop's icons are no part of the game's assets.
set(font_rule)
if(MERGEFALL_SYSTEM_FONT)
  set(font_rule PATTERN GOTHICB.TTF EXCLUDE)
endif()
install(DIRECTORY ${MERGEFALL_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mergefall COMPONENT data
  PATTERN .stamp EXCLUDE
  PATTERN icons EXCLUDE
  ${font_rule})
if(MERGEFALL_SYSTEM_FONT)
  # Relative, as a link within one top-level folder should be; it holds for
  # the prefix the package installs to.
  file(RELATIVE_PATH font_link ${CMAKE_INSTALL_FULL_DATADIR}/mergefall ${GOTHIC_FONT})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
  file(CREATE_LINK ${font_link} ${CMAKE_BINARY_DIR}/packaging/GOTHICB.TTF SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/GOTHICB.TTF DESTINATION ${CMAKE_INSTALL_DATADIR}/mergefall
    COMPONENT data)
endif()

# The icon theme's sizes, each painted at its size by the asset generator
# (tools/AppIcons.cpp lists the same sizes).
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES ${MERGEFALL_ASSET_DIR}/icons/desktop-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${MERGEFALL_APP_ID}.png COMPONENT game)
endforeach()

set(pkg ${CMAKE_SOURCE_DIR}/packaging)
set(out ${CMAKE_BINARY_DIR}/packaging)
install(FILES ${pkg}/${MERGEFALL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
configure_file(${pkg}/${MERGEFALL_APP_ID}.metainfo.xml.in ${out}/${MERGEFALL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${out}/${MERGEFALL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

# The man page and the changelog go compressed, as the Debian policy has them
# (gzip -n: no name or time inside, the same bytes at every build).
configure_file(${pkg}/mergefall.6.in ${out}/mergefall.6 @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${out}/mergefall.6.gz ${out}/changelog.gz
  COMMAND ${GZIP} -9nc ${out}/mergefall.6 > ${out}/mergefall.6.gz
  COMMAND ${GZIP} -9nc ${pkg}/changelog > ${out}/changelog.gz
  DEPENDS ${out}/mergefall.6 ${pkg}/changelog
  COMMENT "Compressing the man page and the changelog")
add_custom_target(packaging_docs ALL DEPENDS ${out}/mergefall.6.gz ${out}/changelog.gz)
install(FILES ${out}/mergefall.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
# Each package has its own copy of the licence and the changelog.
install(FILES ${out}/changelog.gz ${pkg}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
install(FILES ${out}/changelog.gz ${pkg}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/mergefall-data
  COMPONENT data)

# --- the Debian packages ---------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mergefall)
set(CPACK_PACKAGE_VENDOR "Mergefall developers")
set(CPACK_PACKAGE_CONTACT "${MERGEFALL_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(about "You hold a numbered brick and drop it onto one of four columns; equal
bricks that meet merge down the column into their double, and one merge
can set off a cascade. Played with the mouse, a touch screen, the keyboard
or a game pad; the game and its record are kept between sessions.")

# Each package's first description line is its own summary: CPack puts the
# common summary in front of a component's description unless it is its own
# default, so it is left at that.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_DEBIAN_GAME_PACKAGE_NAME mergefall)
set(CPACK_COMPONENT_GAME_DESCRIPTION "brick-merge puzzle game\n${about}")
# The libraries' packages, from what the program links (dpkg-shlibdeps), and
# its data at the same version.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_GAME_DEPENDS data)

set(CPACK_DEBIAN_DATA_PACKAGE_NAME mergefall-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_DATA_DESCRIPTION "brick-merge puzzle game - data files\n${about}\n.\nThis package holds the game's pictures, sounds and particle files.")
if(MERGEFALL_SYSTEM_FONT)
  set(CPACK_DEBIAN_DATA_PACKAGE_DEPENDS fonts-texgyre)
endif()
include(CPack)
