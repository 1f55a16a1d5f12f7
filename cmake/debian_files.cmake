# Run by cpack once it has installed the files into its staging folder, before it packs them.
# For each Debian package (a folder of the staging folder for each component group): the
# licence becomes the package's copyright file, a changelog in Debian's form names the version,
# and the manual pages and the changelog are compressed.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
# SOURCE_DATE_EPOCH, where set, gives the date of a reproducible build.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
foreach(group package IN ZIP_LISTS CPACK_MORVANE_GROUPS CPACK_MORVANE_PACKAGES)
  set(root "${CPACK_TEMPORARY_DIRECTORY}/${group}${CPACK_PACKAGING_INSTALL_PREFIX}")
  set(doc "${root}/${CPACK_MORVANE_DATAROOTDIR}/doc/${package}")
  file(RENAME "${doc}/LICENSE" "${doc}/copyright")
  file(WRITE "${doc}/changelog" "${package} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
    "  * What this version brought is in CHANGELOG.md, in the documentation of morvane.\n\n"
    " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
  file(GLOB pages "${root}/${CPACK_MORVANE_MANDIR}/man1/*.1")
  execute_process(COMMAND gzip -9n "${doc}/changelog" ${pages} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
