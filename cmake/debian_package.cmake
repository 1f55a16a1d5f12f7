# The Debian packages that `cpack -G DEB` makes in the build folder, holding between them what
# `cmake --install` installs, under /usr: morvane_VERSION_ARCH.deb (the programs, the library,
# the Python module, the scripts) and morvane-gdal_VERSION_ARCH.deb (the GDAL driver), so that
# the programs do not pull GDAL in.
set(MORVANE_PACKAGE_MAINTAINER "The Morvane developers <developers@morvane.invalid>"
  CACHE STRING "The Maintainer field of the Debian package: a name and a mail address")

set(CPACK_PACKAGE_VENDOR "The Morvane developers")
set(CPACK_PACKAGE_CONTACT "${MORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "translator of 1980s binary DWG drawings into ASCII DXF")
set(CPACK_DEBIAN_MORVANE_DESCRIPTION [[
Morvane translates drawings of the binary DWG formats before R13, from the
1980s and early 1990s, into ASCII DXF files that every CAD program still
reads.

morvane is the interactive, menu-driven console program; morvane-convert
translates whole folders of drawings in one command, in parallel, writing
the same DXF bytes. The library libmorvane (C++, with its CMake package and
pkg-config file) and the Python module morvane translate drawings in memory
for other programs. The GDAL driver is the package morvane-gdal.]])
set(CPACK_DEBIAN_GDAL_DESCRIPTION [[
The GDAL/OGR driver MORVANE opens drawings of the binary DWG formats before
R13 in GDAL and OGR (ogrinfo, ogr2ogr, QGIS): it translates each drawing into
a DXF held in memory and hands it to GDAL's own DXF driver.]])
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
# The source package (package_source) leaves out the repository and the build folders.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "^${CMAKE_SOURCE_DIR}/build")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_MORVANE_PACKAGE_NAME morvane)
set(CPACK_DEBIAN_GDAL_PACKAGE_NAME morvane-gdal)
set(CPACK_DEBIAN_GDAL_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module is for Debian's python3; readfile() hands its DXF to ezdxf.
set(CPACK_DEBIAN_MORVANE_PACKAGE_RECOMMENDS "python3, python3-ezdxf")
set(CPACK_DEBIAN_MORVANE_PACKAGE_SUGGESTS "morvane-gdal")
# Debian's own forms of the documentation files, made in cpack's staging folder.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake")
set(CPACK_MORVANE_GROUPS morvane gdal)
set(CPACK_MORVANE_PACKAGES morvane morvane-gdal)
set(CPACK_MORVANE_DATAROOTDIR "${CMAKE_INSTALL_DATAROOTDIR}")
set(CPACK_MORVANE_MANDIR "${CMAKE_INSTALL_MANDIR}")

include(CPack)
cpack_add_component_group(morvane)
cpack_add_component_group(gdal)
cpack_add_component(Unspecified GROUP morvane)
cpack_add_component(python GROUP morvane)
cpack_add_component(gdal GROUP gdal)

