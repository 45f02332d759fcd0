# The desktop install: `cmake --install BUILD [--prefix DIR]`.
#
#   bin/vexolan                      the launcher: runs the game in the player's
#                                    data folder, $XDG_DATA_HOME/vexolan
#   libexec/vexolan/vexolan          the program itself (its file name gives the
#                                    message boxes their title, so it stays "vexolan")
#   share/vexolan/                   the sprites and sounds
#   share/applications/, share/icons/hicolor/{64x64,256x256}/apps/,
#   share/metainfo/                  the desktop entry, the icon, the AppStream data
include(GNUInstallDirs)

set(VEXOLAN_APP_ID io.github.vexolan.Vexolan)
set(vexolan_packaging ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS vexolan RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vexolan)

# Paths relative to the prefix, so that the launcher finds the game wherever
# the tree is installed or moved.
set(VEXOLAN_INSTALL_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR})
set(VEXOLAN_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR})
configure_file(${vexolan_packaging}/vexolan.in ${CMAKE_BINARY_DIR}/packaging/vexolan @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/vexolan DESTINATION ${CMAKE_INSTALL_BINDIR})

# The assets the game loads (the icons go to the icon theme instead).
set(vexolan_installed_assets)
foreach(name IN LISTS VEXOLAN_ASSET_FILES)
  if(NOT name MATCHES "\\.png$")
    list(APPEND vexolan_installed_assets ${VEXOLAN_GAME_DIR}/${name})
  endif()
endforeach()
install(FILES ${vexolan_installed_assets} DESTINATION ${CMAKE_INSTALL_DATADIR}/vexolan)

install(FILES ${vexolan_packaging}/${VEXOLAN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${vexolan_packaging}/${VEXOLAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VEXOLAN_GAME_DIR}/vexolan.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${VEXOLAN_GAME_DIR}/vexolan-64.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME vexolan.png)

# The install checked as a test: the files in place, the desktop entry and
# the AppStream data valid, the launcher making the player's folder.
if(VEXOLAN_TESTS)
  add_test(NAME install.DesktopInstallValidatesAndLauncherMakesDataFolder
    COMMAND bash ${vexolan_packaging}/check_install.sh ${CMAKE_BINARY_DIR} ${VEXOLAN_APP_ID})
  set_tests_properties(install.DesktopInstallValidatesAndLauncherMakesDataFolder
    PROPERTIES LABELS install TIMEOUT 120)
endif()

# The score server and its systemd unit (lib/systemd/system, where systemd
# looks under /usr and /usr/local). The unit names the program by its
# absolute path, so it is written at install time, for the prefix installed to.
if(TARGET vexolan-scores)
  install(TARGETS vexolan-scores RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(CODE "
    file(READ \"${vexolan_packaging}/vexolan-scores.service.in\" unit)
    string(REPLACE \"@BINDIR@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\" unit \"\${unit}\")
    set(unit_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/system/vexolan-scores.service\")
    message(STATUS \"Installing: \${unit_file}\")
    file(WRITE \"\${unit_file}\" \"\${unit}\")
  ")
endif()
