# Read by cpack as it starts a package. A Debian package lives under /usr; one made from a
# build configured for /usr/local would put the game where only the local administrator may.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR
    "This build installs into ${CPACK_PACKAGING_INSTALL_PREFIX}, but a Debian package must "
    "install into /usr. Configure it with -DCMAKE_INSTALL_PREFIX=/usr, build it, and run "
    "cpack again.")
endif()
