# Installation and the Debian package: every program, the generated data folder, desktop
# entries and icons, AppStream metainfo, manual pages and the servers' systemd units. Included
# after every program's folder, so that a program is installed when its target exists.

# The package's name, and the one folder name of its documentation.
set(SB_PACKAGE_NAME skyburns-se)
# The day PROJECT_VERSION was released, for the metainfo's release list.
set(SB_RELEASE_DATE 2026-12-12)

option(SB_INSTALL_SYSTEMD_UNITS
  "Install the servers' systemd units into the system's unit folder and their option files into etc/default"
  OFF)
pkg_get_variable(SB_SYSTEMD_UNIT_DIR_DEFAULT systemd systemdsystemunitdir)
if(NOT SB_SYSTEMD_UNIT_DIR_DEFAULT)
  set(SB_SYSTEMD_UNIT_DIR_DEFAULT ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)
endif()
set(SB_SYSTEMD_UNIT_DIR ${SB_SYSTEMD_UNIT_DIR_DEFAULT} CACHE PATH
  "Where SB_INSTALL_SYSTEMD_UNITS puts the servers' units")

# A copy of sb outside the prefix still finds the installed data; beside it (../share/skyburns)
# comes first, so an installation that was moved whole keeps working.
target_compile_definitions(sb_paths PRIVATE
  SB_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/skyburns")

set(sb_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(sb_generated ${PROJECT_BINARY_DIR}/packaging)

# --- programs and their manual pages, compressed as man expects them ---
find_program(SB_GZIP gzip REQUIRED)
add_custom_target(manual_pages ALL)
function(sb_install_manual_page program section)
  set(page ${sb_generated}/man/${program}.${section})
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${sb_packaging}/man/${program}.${section} ${page}
    COMMAND ${SB_GZIP} -9nf ${page}
    DEPENDS ${sb_packaging}/man/${program}.${section}
    COMMENT "Compressing the manual page of ${program}")
  target_sources(manual_pages PRIVATE ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

install(TARGETS sb sbtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
sb_install_manual_page(sb 6)
sb_install_manual_page(sbtool 1)
if(TARGET skylobby)
  install(TARGETS skylobby RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  sb_install_manual_page(skylobby 6)
endif()
foreach(server skyrelay skymaster)
  if(TARGET ${server})
    install(TARGETS ${server} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    sb_install_manual_page(${server} 8)
  endif()
endforeach()

# --- the data folder; its icons folder belongs to the desktop ---
install(DIRECTORY ${SB_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skyburns
  PATTERN icons EXCLUDE)

# --- desktop entries, icons and metainfo of the game and (when built) the lobby ---
set(sb_desktop_ids net.skyburns.sb)
if(TARGET skylobby)
  list(APPEND sb_desktop_ids net.skyburns.skylobby)
endif()
foreach(id IN LISTS sb_desktop_ids)
  install(FILES ${sb_packaging}/${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${sb_packaging}/${id}.metainfo.xml.in ${sb_generated}/${id}.metainfo.xml @ONLY)
  install(FILES ${sb_generated}/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${SB_DATA_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
    FILES_MATCHING PATTERN ${id}.png)
endforeach()

# --- the servers' systemd units ---
# Never started or enabled by installing: hosting a server is a choice. Without
# SB_INSTALL_SYSTEMD_UNITS (and in the package) they wait among the examples of the
# documentation, with the option files to copy to /etc/default.
if(SB_INSTALL_SYSTEMD_UNITS)
  set(sb_unit_dir ${SB_SYSTEMD_UNIT_DIR})
  set(sb_environment_dir ${SB_ENVIRONMENT_DIR})
else()
  set(sb_unit_dir ${CMAKE_INSTALL_DATADIR}/doc/${SB_PACKAGE_NAME}/examples)
  set(sb_environment_dir ${sb_unit_dir})
endif()
# What the units read: the folder the administrator keeps the option files in (/etc/default
# for the prefix /usr).
set(SB_ENVIRONMENT_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default)
foreach(server skyrelay skymaster)
  if(TARGET ${server})
    configure_file(${sb_packaging}/systemd/${server}.service.in ${sb_generated}/${server}.service @ONLY)
    install(FILES ${sb_generated}/${server}.service DESTINATION ${sb_unit_dir})
    install(FILES ${sb_packaging}/systemd/${server}.default DESTINATION ${sb_environment_dir}
      RENAME ${server})
  endif()
endforeach()

# --- the Debian package: cpack -G DEB in the build folder ---
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SB_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Skyburns SE developers")
set(CPACK_PACKAGE_CONTACT "The Skyburns SE developers <developers@skyburns.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based artillery game in space")
# CPack indents every line and marks the empty one as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Two to ten players, at one machine, as computer players or over the Internet,
command ships that stand on planets. Every shot is bent by the gravity of every
planet, digs into them and throws ships off them; ships buy weapons and defenses
over a match of rounds.

The package holds the game (sb), the lobby for Internet games (skylobby), the
relay and master servers (skyrelay, skymaster: not started; their systemd units
are among the documentation's examples) and the data tools (sbtool).")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package installs where the build was configured to, so the paths compiled into the game
# and written into the units hold: configure with -DCMAKE_INSTALL_PREFIX=/usr for a package.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/SkyburnsPackageChecks.cmake)
set(CPACK_STRIP_FILES ON)
include(CPack)
