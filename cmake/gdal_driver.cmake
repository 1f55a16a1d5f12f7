# The GDAL/OGR driver MORVANE (src/ogr/): the plugin gdal_MORVANE.so, in the build tree's
# gdalplugins/ (for GDAL_DRIVER_PATH) and installed into GDAL's plugin folder of Debian,
# PREFIX/lib/ARCH/gdalplugins (MORVANE_GDAL_PLUGIN_DIR).
find_package(GDAL CONFIG QUIET)
if(NOT GDAL_FOUND)
  list(APPEND LEFT_OUT "the GDAL driver (GDAL not found: Debian's libgdal-dev)")
  return()
endif()
set(MORVANE_GDAL_PLUGINS ${CMAKE_BINARY_DIR}/gdalplugins)
add_library(gdal_MORVANE MODULE src/ogr/morvane_driver.cpp)
set_target_properties(gdal_MORVANE PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${MORVANE_GDAL_PLUGINS}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(gdal_MORVANE PRIVATE morvane_library GDAL::GDAL)
target_link_options(gdal_MORVANE PRIVATE LINKER:--exclude-libs,ALL)
set(MORVANE_GDAL_PLUGIN_DIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/gdalplugins" CACHE PATH
  "Where cmake --install puts the GDAL driver (relative: below the prefix)")
install(TARGETS gdal_MORVANE LIBRARY DESTINATION ${MORVANE_GDAL_PLUGIN_DIR} COMPONENT gdal)
# Its Debian package's copyright file (debian_files.cmake gives it that name).
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/morvane-gdal COMPONENT gdal)
