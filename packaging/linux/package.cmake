# The Debian package (`make package`): the program, its desktop entry, the preset file type, the icons, the udev
# rule that lets the user at the seat open the pedal, and the man page. Included from the top-level file.
include(GNUInstallDirs)
set(vorlane_packaging ${CMAKE_CURRENT_LIST_DIR})

configure_file(${vorlane_packaging}/vorlane-librarian.1.in ${CMAKE_BINARY_DIR}/packaging/vorlane-librarian.1 @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/vorlane-librarian.1.gz
  COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/packaging/vorlane-librarian.1 > ${CMAKE_BINARY_DIR}/packaging/vorlane-librarian.1.gz
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/vorlane-librarian.1
  COMMENT "Compressing the man page")
add_custom_target(vorlane_man ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/vorlane-librarian.1.gz)

install(TARGETS vorlane-librarian RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${vorlane_packaging}/vorlane-librarian.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${vorlane_packaging}/vorlane-librarian.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY ${vorlane_packaging}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/ui/icons/app-icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME vorlane-librarian.svg)
install(FILES ${CMAKE_BINARY_DIR}/packaging/vorlane-librarian.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# udev reads rules from /usr/lib/udev/rules.d (and /usr/local/lib/udev/rules.d) whatever the library folder is.
install(FILES ${vorlane_packaging}/60-vorlane-librarian.rules DESTINATION lib/udev/rules.d)

# Packaging needs only what is installed, not the tests and benchmarks of `all`.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(VORLANE_PACKAGE_MAINTAINER "GRAVELLO <support@gravello.com>" CACHE STRING "The Debian package's Maintainer field")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlane-librarian)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR GRAVELLO)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VORLANE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion application of the VORLANE guitar-synth pedal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "companion application of the VORLANE guitar-synth pedal
 Edits the pedal's sound live, mirrors its screen, moves presets between its
 128 slots and a library on disk, backs up and restores, turns audio into
 wavetables and samples for its drive, and installs firmware. Includes the
 udev rule that lets the logged-in user open the pedal without root.")
# The shared libraries (WebKitGTK, hidapi, libsodium, libcurl, fmt) are found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Links open with xdg-open and the drive is ejected with udisksctl.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, udisks2")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
