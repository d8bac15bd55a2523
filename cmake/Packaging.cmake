# The install (GNUInstallDirs: the program in bin/, its packaged files in share/tarvena/, its
# modules in lib/tarvena/) and the Debian package CPack makes of it. The installed program finds
# its files relative to itself (cli/InstallPaths.h), so the install can be copied anywhere.
set(tarvena_data ${CMAKE_INSTALL_DATADIR}/tarvena)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes ${CMAKE_SOURCE_DIR}/scenarios DESTINATION ${tarvena_data})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets DESTINATION ${tarvena_data})
install(DIRECTORY ${CMAKE_BINARY_DIR}/content/ DESTINATION ${tarvena_data}/content FILES_MATCHING PATTERN "*.bundle" PATTERN "CMakeFiles" EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/models/ DESTINATION ${tarvena_data}/models FILES_MATCHING PATTERN "*.glb" PATTERN "*.png")
install(FILES ${CMAKE_BINARY_DIR}/stamp-sheet.pdf DESTINATION ${tarvena_data})
# Debian's documents beside the README (the copyright and the changelog) and the manual page,
# compressed without a timestamp so the same sources give the same package.
execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/tarvena.1
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/tarvena.1.gz COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
                                                              ${CMAKE_SOURCE_DIR}/packaging/tarvena.1)
install(FILES ${CMAKE_BINARY_DIR}/tarvena.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvena)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tarvena app developers <apps@tarvena.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "AR stamps app: printed postage stamps that come alive")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Plays the Tarvena AR stamps app: point a camera at a printed stamp and\n"
       "the stamp comes alive. Includes the catalogue search, the contact form,\n"
       "the gallery and the ski game, a reference catalogue and content server,\n"
       "and a printable sheet of the stamps.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends is read off the program and its modules by dpkg-shlibdeps: Debian's runtime libraries.
# The picture's EGL and GL ES are opened by name when a frame is first drawn, so they are named
# here, with Mesa's drivers, which draw without a GPU.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgles2, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
