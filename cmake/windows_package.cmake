# The Windows ZIP that `cpack` makes in the build folder: morvane-VERSION-windows-x86_64.zip,
# holding both programs, the README and the licence in one folder of the same name.
install(TARGETS morvane morvane-convert RUNTIME DESTINATION .)
install(FILES README.md LICENSE DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_VENDOR "The Morvane developers")
set(CPACK_PACKAGE_FILE_NAME "morvane-${PROJECT_VERSION}-windows-x86_64")
set(CPACK_STRIP_FILES ON)
include(CPack)
