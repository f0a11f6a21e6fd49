# The install (cmake --install) and the two Debian packages cpack makes from it: vortball (the
# game, its checker and its data, in Debian's folders for games) and vortball-server (the world's
# board, its systemd unit and the nginx site as an example). Each install rule names its package.

# The manual pages and the AppStream metadata carry the version and the release's date.
set(VORTBALL_RELEASE_DATE "2026-12-16" CACHE STRING "Date of this release, YYYY-MM-DD")
set(VORTBALL_HOMEPAGE "https://vortball.example.org/" CACHE STRING
  "The game's public home page, ending in /; the software centres' screenshot lies below it")
set(VORTBALL_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(VORTBALL_MANUAL_PAGES vortball.6 vortball-check.6 vortball-server.6)
foreach(page ${VORTBALL_MANUAL_PAGES})
  configure_file(${CMAKE_SOURCE_DIR}/dist/${page}.in ${VORTBALL_DIST_DIR}/${page} @ONLY)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/dist/vortball.metainfo.xml.in
  ${VORTBALL_DIST_DIR}/org.vortball.academy.metainfo.xml @ONLY)
# Debian's changelog dates an entry as RFC 2822 does.
execute_process(COMMAND date -u -R -d "${VORTBALL_RELEASE_DATE}" OUTPUT_VARIABLE VORTBALL_RELEASE_DATE_RFC2822
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_SOURCE_DIR}/dist/changelog.in ${VORTBALL_DIST_DIR}/changelog @ONLY)

# Manual pages and changelogs are installed compressed, as Debian's are: gzip -9n keeps neither a
# name nor a time in the archive, so the same text gives the same bytes.
set(VORTBALL_COMPRESSED)
foreach(file ${VORTBALL_MANUAL_PAGES} changelog)
  add_custom_command(OUTPUT ${VORTBALL_DIST_DIR}/${file}.gz
    COMMAND gzip -9nkf ${VORTBALL_DIST_DIR}/${file}
    DEPENDS ${VORTBALL_DIST_DIR}/${file}
    COMMENT "Compressing ${file}")
  list(APPEND VORTBALL_COMPRESSED ${VORTBALL_DIST_DIR}/${file}.gz)
endforeach()
add_custom_target(dist_files ALL DEPENDS ${VORTBALL_COMPRESSED})

# The game: its program and checker, its data, what a desktop shows of it (entry, icon, manual
# pages, AppStream metadata).
install(TARGETS vortball vortball-check RUNTIME DESTINATION ${VORTBALL_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${VORTBALL_RUN_DIR}/Shaders ${VORTBALL_RUN_DIR}/_3D ${VORTBALL_RUN_DIR}/myTex
  ${VORTBALL_RUN_DIR}/_Sounds DESTINATION ${VORTBALL_INSTALL_DATADIR} COMPONENT game)
install(FILES ${VORTBALL_RUN_DIR}/vortball-data.txt DESTINATION ${VORTBALL_INSTALL_DATADIR} COMPONENT game)
# The course: its lessons and their authors' replays, read from the data folder's levels/.
install(DIRECTORY ${VORTBALL_RUN_DIR}/levels DESTINATION ${VORTBALL_INSTALL_DATADIR} COMPONENT game)
# The fonts are Debian's own files, linked under the names the game reads, not copied: relative
# links where the data lies in the same tree as Debian's fonts (/usr, as the packages install it),
# else absolute ones.
foreach(entry ${VORTBALL_FONTS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 source)
  install(CODE "
    if(IS_ABSOLUTE \"${VORTBALL_INSTALL_DATADIR}\")
      set(folder \"${VORTBALL_INSTALL_DATADIR}/_Fonts\")
    else()
      set(folder \"\${CMAKE_INSTALL_PREFIX}/${VORTBALL_INSTALL_DATADIR}/_Fonts\")
    endif()
    set(target \"${source}\")
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      file(RELATIVE_PATH target \"\${folder}\" \"${source}\")
    endif()
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${folder}\")
    message(STATUS \"Linking: \$ENV{DESTDIR}\${folder}/${name} -> \${target}\")
    file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${folder}/${name}\" SYMBOLIC)" COMPONENT game)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/dist/vortball.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT game)
install(FILES ${VORTBALL_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps COMPONENT game)
install(FILES ${VORTBALL_DIST_DIR}/vortball.6.gz ${VORTBALL_DIST_DIR}/vortball-check.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${VORTBALL_DIST_DIR}/org.vortball.academy.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  COMPONENT game)

# The board: its server, its manual page, its systemd unit (with a state folder of its own) and
# the nginx site to put in front of it, as an example.
install(TARGETS vortball-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${VORTBALL_DIST_DIR}/vortball-server.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT server)
install(FILES ${CMAKE_SOURCE_DIR}/deploy/vortball-server.service DESTINATION lib/systemd/system COMPONENT server)
install(FILES ${CMAKE_SOURCE_DIR}/deploy/nginx-vortball-board.conf
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vortball-server/examples COMPONENT server)

# Each package's copyright and changelog.
foreach(component_package "game|vortball" "server|vortball-server")
  string(REPLACE "|" ";" parts "${component_package}")
  list(GET parts 0 component)
  list(GET parts 1 package)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${VORTBALL_DIST_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# The packages: cpack -G DEB in the build folder (scripts/packages.sh builds, checks and installs
# them). Their libraries' dependencies come from the binaries (dpkg-shlibdeps); the rest are the
# fonts the game links to and, for the board, the checker and data it plays games with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortball)
set(CPACK_PACKAGE_VENDOR "The Vortball Academy developers")
set(CPACK_PACKAGE_CONTACT "Vortball Academy developers <developers@vortball.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install runs with the packages' prefix itself (and a staging DESTDIR), so the fonts' links
# are made for where the files will lie.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VORTBALL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME vortball)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-bebas-neue, fonts-leckerli-one, fonts-blankenburg")
set(CPACK_DEBIAN_GAME_DESCRIPTION "fly through a stadium and shoot a ball through goal rings
A first-person 3D action game: fly through a closed stadium, catch the ball by
flying close to it, shoot it through the goal rings and score as many goals as
you can in 40 seconds. Every goal launches a firework; two windmills turn in
your way. Games are kept as exact replays, raced as ghosts and, online,
ranked on a world board that plays every game again.
.
The package also holds vortball-check, which checks a recorded game without a
display.")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME vortball-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "vortball (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "nginx, postgresql")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "world board of Vortball Academy
The world's board of Vortball Academy: an HTTP service that ranks only games it
has played again itself, each in a checker process with limits. It keeps its
board in SQLite, or in PostgreSQL for several servers.
.
The package holds a systemd unit with a state folder of its own and, as an
example, an nginx site to put in front of it.")
include(CPack)
