# The Debian package that `cpack -G DEB` makes in the build folder: morvane_VERSION_ARCH.deb,
# holding what `cmake --install` installs, under /usr.
set(MORVANE_PACKAGE_MAINTAINER "The Morvane developers <developers@morvane.invalid>"
  CACHE STRING "The Maintainer field of the Debian package: a name and a mail address")

set(CPACK_PACKAGE_VENDOR "The Morvane developers")
set(CPACK_PACKAGE_CONTACT "${MORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "translator of 1980s binary DWG drawings into ASCII DXF")
set(CPACK_PACKAGE_DESCRIPTION [[
Morvane translates drawings of the binary DWG format of releases 2.6x
(AC1003) and 9 (AC1004) into ASCII DXF files that every CAD program still
reads.

morvane is the interactive, menu-driven console program; morvane-convert
translates whole folders of drawings in one command, in parallel, writing
the same DXF bytes. The library libmorvane (C++, with its CMake package and
pkg-config file) and the Python module morvane translate drawings in memory
for other programs.]])
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
# The source package (package_source) leaves out the repository and the build folders.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "^${CMAKE_SOURCE_DIR}/build")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module is for Debian's python3; readfile() hands its DXF to ezdxf.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3, python3-ezdxf")
# Debian's own forms of the documentation files, made in cpack's staging folder.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake")
set(CPACK_MORVANE_DOCDIR "${CMAKE_INSTALL_DOCDIR}")
set(CPACK_MORVANE_MANDIR "${CMAKE_INSTALL_MANDIR}")

include(CPack)
