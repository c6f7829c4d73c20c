# Installed layout and the Debian package: the programs in bin/, the product data and the language modules in
# share/velmo-device-utility/ (where the programs' data-folder rule looks next to bin/), manual pages, the desktop
# entry with its icon and AppStream data, bash completion. `cpack -G DEB` in the build tree (scripts/package.sh)
# makes velmo-device-utility_<version>_<arch>.deb from it.
include(GNUInstallDirs)

set(VELMO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(VELMO_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/velmo-device-utility)
set(VELMO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velmo-device-utility)
set(VELMO_GEN_DIR ${CMAKE_BINARY_DIR}/packaging)

foreach(program velmo velmo-sim VelmoDeviceUtility)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

# Product data: definition files, pictures, manuals (not the generator, the README or the translation sources).
file(GLOB velmo_data_files CONFIGURE_DEPENDS
    ${VELMO_DATA_DIR}/*.ini ${VELMO_DATA_DIR}/*.jpg ${VELMO_DATA_DIR}/*.png
    ${VELMO_DATA_DIR}/*.pdf ${VELMO_DATA_DIR}/*.html ${VELMO_DATA_DIR}/*.doc)
install(FILES ${velmo_data_files} DESTINATION ${VELMO_SHARE_DIR})
if(TARGET velmo_translations)
    install(FILES ${VELMO_PROGRAM_DIR}/VelmoDeviceUtility.ENG ${VELMO_PROGRAM_DIR}/VelmoDeviceUtility.DEU
            DESTINATION ${VELMO_SHARE_DIR})
endif()

# Manual pages and the changelog go compressed, as Debian keeps them.
find_program(VELMO_GZIP gzip REQUIRED)
set(velmo_gz_outputs)
function(velmo_gzip_file source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMO_GEN_DIR}
        COMMAND ${VELMO_GZIP} -9 -n -c ${source} > ${output}
        DEPENDS ${source}
        COMMENT "Compressing ${output}")
    set(velmo_gz_outputs ${velmo_gz_outputs} ${output} PARENT_SCOPE)
endfunction()
velmo_gzip_file(${CMAKE_SOURCE_DIR}/src/cli/velmo.1 ${VELMO_GEN_DIR}/velmo.1.gz)
velmo_gzip_file(${VELMO_PACKAGING_DIR}/man/velmo-sim.1 ${VELMO_GEN_DIR}/velmo-sim.1.gz)
velmo_gzip_file(${VELMO_PACKAGING_DIR}/man/VelmoDeviceUtility.1 ${VELMO_GEN_DIR}/VelmoDeviceUtility.1.gz)
configure_file(${VELMO_PACKAGING_DIR}/changelog ${VELMO_GEN_DIR}/changelog @ONLY)
velmo_gzip_file(${VELMO_GEN_DIR}/changelog ${VELMO_GEN_DIR}/changelog.gz)
add_custom_target(velmo_package_files ALL DEPENDS ${velmo_gz_outputs})

install(FILES ${VELMO_GEN_DIR}/velmo.1.gz ${VELMO_GEN_DIR}/velmo-sim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET VelmoDeviceUtility)
    install(FILES ${VELMO_GEN_DIR}/VelmoDeviceUtility.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${VELMO_PACKAGING_DIR}/com.example.velmodeviceutility.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    configure_file(${VELMO_PACKAGING_DIR}/com.example.velmodeviceutility.metainfo.xml
                   ${VELMO_GEN_DIR}/com.example.velmodeviceutility.metainfo.xml @ONLY)
    install(FILES ${VELMO_GEN_DIR}/com.example.velmodeviceutility.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${VELMO_PACKAGING_DIR}/icons/velmo-device-utility.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${VELMO_PACKAGING_DIR}/icons/velmo-device-utility.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()
install(FILES ${VELMO_PACKAGING_DIR}/completion/velmo DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${VELMO_PACKAGING_DIR}/copyright ${VELMO_PACKAGING_DIR}/README.Debian ${VELMO_GEN_DIR}/changelog.gz
        DESTINATION ${VELMO_DOC_DIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmo-device-utility)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Velmo Device Utility developers <support@velmo.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "service tool for Velmo meteorological sensors and the KVR data logger")
# The synopsis is the summary; cpack indents every line of the long description by one blank.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Finds Velmo sensors and the KVR data logger on serial ports or over TCP, talks
to them in their protocols (VELMO ASCII, Modbus RTU and Modbus over TCP, plain
ASCII, HygroClip 2, a KNX gateway), shows their raw traffic and measured
values, updates their firmware over XMODEM, and reads, edits and writes the
logger's configuration.
.
The package holds the desktop program VelmoDeviceUtility, the command-line
program velmo for scripts and the device simulator velmo-sim.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velmo.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
