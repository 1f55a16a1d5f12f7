# The library (include/morvane/morvane.h, src/library/) on the converter's translation: a shared
# libmorvane.so that holds the translation and needs no other library of ours, a static
# libmorvane.a that holds it too, the CMake package (find_package(Morvane)) and the pkg-config
# file. The Python module and the GDAL driver hold the same translation.

# The translation is compiled once, position-independent, for the programs and the libraries
# alike; only the library's own functions are seen from outside a shared object.
set_target_properties(morvane_core morvane_convert PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

file(GLOB LIBRARY_SOURCES CONFIGURE_DEPENDS src/library/*.cpp)
add_library(morvane_library OBJECT ${LIBRARY_SOURCES})
set_target_properties(morvane_library PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(morvane_library PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(morvane_library PUBLIC morvane_convert)

add_library(morvane_shared SHARED $<TARGET_OBJECTS:morvane_library>)
target_link_libraries(morvane_shared PRIVATE morvane_convert)
# The static libraries linked in (Nettle's and SQLite's too) show none of their functions.
target_link_options(morvane_shared PRIVATE LINKER:--exclude-libs,ALL LINKER:--no-undefined)
set_target_properties(morvane_shared PROPERTIES OUTPUT_NAME morvane VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR} EXPORT_NAME morvane)
target_include_directories(morvane_shared INTERFACE $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

add_library(morvane_static STATIC $<TARGET_OBJECTS:morvane_library> $<TARGET_OBJECTS:morvane_core>
  $<TARGET_OBJECTS:morvane_convert>)
set_target_properties(morvane_static PROPERTIES OUTPUT_NAME morvane EXPORT_NAME morvane_static)
target_include_directories(morvane_static INTERFACE $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# What a program linked with the static library needs besides: Nettle (SHA-256), SQLite and the
# threads, found by the linker under their own names.
target_link_libraries(morvane_static INTERFACE Threads::Threads
  $<BUILD_INTERFACE:${NETTLE_LIBRARY}> $<BUILD_INTERFACE:SQLite::SQLite3>
  $<INSTALL_INTERFACE:nettle> $<INSTALL_INTERFACE:sqlite3>)

install(FILES include/morvane/morvane.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/morvane)
install(TARGETS morvane_shared morvane_static EXPORT MorvaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# A stripping install (cmake --install --strip, the Debian package) strips the static library's
# debugging information as well, which makes most of its size; its symbols stay.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:morvane_static>\")
endif()")
set(MORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Morvane)
install(EXPORT MorvaneTargets NAMESPACE Morvane:: DESTINATION ${MORVANE_CMAKE_DIR})
include(CMakePackageConfigHelpers)
configure_package_config_file(cmake/MorvaneConfig.cmake.in MorvaneConfig.cmake INSTALL_DESTINATION ${MORVANE_CMAKE_DIR})
write_basic_package_version_file(MorvaneConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/MorvaneConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/MorvaneConfigVersion.cmake
  DESTINATION ${MORVANE_CMAKE_DIR})
# The prefix is found from the file's own place, wherever cmake --install puts it.
file(RELATIVE_PATH MORVANE_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" MORVANE_PC_TO_PREFIX "${MORVANE_PC_TO_PREFIX}")
configure_file(cmake/morvane.pc.in morvane.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/morvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
