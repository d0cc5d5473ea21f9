# What a release installs beyond the programs and the window's resources, and the Debian package
# made from it: `cpack -G DEB` in the release tree writes dist/tabvox_<version>_amd64.deb
# (scripts/release.sh). The package installs under /usr, the prefix the window looks for its
# resources in (TABVOX_DATA_DIR), so the release preset configures that prefix.

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${generated})

# The changelog's newest entry names the version being released.
file(STRINGS ${packaging}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^tabvox \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: its first entry is not for version ${PROJECT_VERSION}")
endif()

# Debian's copyright file: Tabvox's licence, and where the notices of the libraries are.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE LICENSE_TEXT)
configure_file(${packaging}/copyright.in ${generated}/copyright @ONLY)

# tabvox_gzipped(SOURCE NAME): SOURCE compressed as Debian wants manuals and changelogs, into
# ${generated}/NAME.gz, built with everything else.
function(tabvox_gzipped source name)
  set(output ${generated}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9 --no-name --stdout ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(gzip_${name} ALL DEPENDS ${output})
endfunction()

tabvox_gzipped(${packaging}/changelog changelog)

# The converter's manual is its --help, read by Debian's help2man (which scripts/release.sh
# installs); a build without help2man installs no manual for it.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  add_custom_command(OUTPUT ${generated}/tabvox-convert.1
    COMMAND ${HELP2MAN} --no-info --section 1 --include ${packaging}/tabvox-convert.h2m
            --output ${generated}/tabvox-convert.1 $<TARGET_FILE:tabvox-convert>
    DEPENDS tabvox-convert ${packaging}/tabvox-convert.h2m
    VERBATIM)
  tabvox_gzipped(${generated}/tabvox-convert.1 tabvox-convert.1)
  install(FILES ${generated}/tabvox-convert.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(TABVOX_BUILD_GUI)
  # The desktop opens cheat tables with the window.
  tabvox_gzipped(${packaging}/tabvox.1 tabvox.1)
  install(FILES ${generated}/tabvox.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${packaging}/tabvox-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tabvox.xml)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD-PARTY.md ${generated}/copyright
              ${generated}/changelog.gz
        DESTINATION ${TABVOX_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/samples/sample.ct ${PROJECT_SOURCE_DIR}/docs/profiles.example.toml
        DESTINATION ${TABVOX_DOC_DIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabvox)
set(CPACK_PACKAGE_VENDOR "The Tabvox developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert cheat tables between emulator builds")
set(CPACK_PACKAGE_DESCRIPTION "Tabvox rewrites cheat tables (.ct files) made for one PlayStation or
Nintendo DS emulator build so that they work in another build of the same
console: every entry's address is turned into its place in console memory and
written back in the target emulator's terms.
.
The package holds the window (tabvox), which opens .ct files from the desktop,
and the command-line converter (tabvox-convert).")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/dist)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tabvox developers <tabvox@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link come from dpkg-shlibdeps. Qt loads the plugin that draws the
# window's SVG icon at run time, where no tool sees it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info")
include(CPack)
