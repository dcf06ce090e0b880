# SPDX-License-Identifier: GPL-3.0-or-later
# The license beside the program, and the Debian package: `cpack --config
# build/CPackConfig.cmake` in the build folder makes quillon_<version>_<arch>.deb.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/quillon)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/copyright DESTINATION share/doc/quillon)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR "The Quillon developers")
set(CPACK_PACKAGE_CONTACT "The Quillon developers <maintainers@quillon.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for internet TV and radio channels")
set(CPACK_PACKAGE_DESCRIPTION "Quillon plays internet TV and radio channels from a library grouped by country,
with favorites, search, playlist import (M3U), programme guides (XMLTV), a check of
which channels still answer, and up to five player windows at once.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quillon.github.io/)
# dpkg-shlibdeps finds the libraries the program and its modules link; Qt's platform
# plugins are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The package carries the program without its debug information.
set(CPACK_STRIP_FILES ON)
include(CPack)
