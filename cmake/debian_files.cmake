# Run by cpack once it has installed the files into its staging folder, before it packs them.
# For the Debian package: the licence becomes the package's copyright file, a changelog in
# Debian's form names the version, and the manual pages and the changelog are compressed.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/${CPACK_MORVANE_DOCDIR}")
file(RENAME "${doc}/LICENSE" "${doc}/copyright")
# SOURCE_DATE_EPOCH, where set, gives the date of a reproducible build.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog" "morvane (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * What this version brought is in CHANGELOG.md, in this folder.\n\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
file(GLOB pages "${root}/${CPACK_MORVANE_MANDIR}/man1/*.1")
execute_process(COMMAND gzip -9n "${doc}/changelog" ${pages} COMMAND_ERROR_IS_FATAL ANY)
