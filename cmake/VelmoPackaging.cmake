# Installed layout and the Debian packages: the programs in bin/, the product data and the language modules in
# share/velmo-device-utility/ (where the programs' data-folder rule looks next to bin/), manual pages, the desktop
# entry with its icon, AppStream data and the type of logger configuration files, bash completion.
# `cpack -G DEB` in the build tree (scripts/package.sh) makes three packages, as Debian splits such a program:
#   velmo-device-utility       the desktop program (Qt)
#   velmo-device-utility-cli   velmo and velmo-sim, without Qt, for headless station PCs
#   velmo-device-utility-data  definitions, pictures, manuals, language modules (architecture-independent)
include(GNUInstallDirs)

set(VELMO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(VELMO_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/velmo-device-utility)
set(VELMO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velmo-device-utility)
set(VELMO_GEN_DIR ${CMAKE_BINARY_DIR}/packaging)

set(VELMO_PKG_GUI velmo-device-utility)
set(VELMO_PKG_CLI velmo-device-utility-cli)
set(VELMO_PKG_DATA velmo-device-utility-data)

foreach(program velmo velmo-sim)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
    endif()
endforeach()
if(TARGET VelmoDeviceUtility)
    install(TARGETS VelmoDeviceUtility RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
endif()

# Product data: definition files, pictures, manuals (not the generator, the README or the translation sources).
file(GLOB velmo_data_files CONFIGURE_DEPENDS
    ${VELMO_DATA_DIR}/*.ini ${VELMO_DATA_DIR}/*.jpg ${VELMO_DATA_DIR}/*.png
    ${VELMO_DATA_DIR}/*.pdf ${VELMO_DATA_DIR}/*.html ${VELMO_DATA_DIR}/*.doc)
install(FILES ${velmo_data_files} DESTINATION ${VELMO_SHARE_DIR} COMPONENT data)
if(TARGET velmo_translations)
    install(FILES ${VELMO_PROGRAM_DIR}/VelmoDeviceUtility.ENG ${VELMO_PROGRAM_DIR}/VelmoDeviceUtility.DEU
            DESTINATION ${VELMO_SHARE_DIR} COMPONENT data)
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
# The bash completion comes from velmo's own option table.
if(TARGET velmo)
    add_custom_command(OUTPUT ${VELMO_GEN_DIR}/velmo.bash-completion
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMO_GEN_DIR}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:velmo> --bash-completion
                > ${VELMO_GEN_DIR}/velmo.bash-completion
        DEPENDS velmo
        COMMENT "Generating the bash completion of velmo")
    list(APPEND velmo_gz_outputs ${VELMO_GEN_DIR}/velmo.bash-completion)
    install(FILES ${VELMO_GEN_DIR}/velmo.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
            RENAME velmo COMPONENT cli)
endif()
add_custom_target(velmo_package_files ALL DEPENDS ${velmo_gz_outputs})

install(FILES ${VELMO_GEN_DIR}/velmo.1.gz ${VELMO_GEN_DIR}/velmo-sim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT cli)
if(TARGET VelmoDeviceUtility)
    install(FILES ${VELMO_GEN_DIR}/VelmoDeviceUtility.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT gui)
    install(FILES ${VELMO_PACKAGING_DIR}/com.example.velmodeviceutility.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
    configure_file(${VELMO_PACKAGING_DIR}/com.example.velmodeviceutility.metainfo.xml
                   ${VELMO_GEN_DIR}/com.example.velmodeviceutility.metainfo.xml @ONLY)
    install(FILES ${VELMO_GEN_DIR}/com.example.velmodeviceutility.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT gui)
    # The type of logger configuration files, opened by the desktop entry (dpkg's trigger updates the database).
    install(FILES ${VELMO_PACKAGING_DIR}/velmo-device-utility-mime.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME velmo-device-utility.xml COMPONENT gui)
    install(FILES ${VELMO_PACKAGING_DIR}/icons/velmo-device-utility.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
    install(FILES ${VELMO_PACKAGING_DIR}/icons/velmo-device-utility.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps COMPONENT gui)
endif()
# Every package has its own copyright and changelog; the user-facing ones also README.Debian.
foreach(component gui cli data)
    string(TOUPPER ${component} upper)
    set(docs ${VELMO_PACKAGING_DIR}/copyright ${VELMO_GEN_DIR}/changelog.gz)
    if(NOT component STREQUAL "data")
        list(APPEND docs ${VELMO_PACKAGING_DIR}/README.Debian)
    endif()
    install(FILES ${docs} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VELMO_PKG_${upper}} COMPONENT ${component})
endforeach()

# The Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
if(TARGET VelmoDeviceUtility)
    set(CPACK_COMPONENTS_ALL gui cli data)
else()
    set(CPACK_COMPONENTS_ALL cli data)
endif()
set(CPACK_PACKAGE_NAME velmo-device-utility)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Velmo Device Utility developers <support@velmo.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velmo.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# cpack indents every line of a long description by one blank; the synopsis is the component's summary.
set(velmo_about "Finds Velmo sensors and the KVR data logger on serial ports or over TCP, talks
to them in their protocols (VELMO ASCII, Modbus RTU and Modbus over TCP, plain
ASCII, HygroClip 2, a KNX gateway), shows their raw traffic and measured
values, updates their firmware over XMODEM, and reads, edits and writes the
logger's configuration.")
set(velmo_data_dep "${VELMO_PKG_DATA} (= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME ${VELMO_PKG_GUI})
set(CPACK_COMPONENT_GUI_DESCRIPTION "service tool for Velmo sensors and the KVR data logger - desktop
${velmo_about}
.
This package holds the desktop program VelmoDeviceUtility.")
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "${velmo_data_dep}")
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_GUI_PACKAGE_SUGGESTS "${VELMO_PKG_CLI}")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME ${VELMO_PKG_CLI})
set(CPACK_COMPONENT_CLI_DESCRIPTION "service tool for Velmo sensors and the KVR data logger - command line
${velmo_about}
.
This package holds the command-line program velmo for scripts and headless
station PCs, and the device simulator velmo-sim with its demo (velmo-sim
--demo). It needs no graphical libraries.")
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "${velmo_data_dep}")
set(CPACK_DEBIAN_CLI_PACKAGE_SUGGESTS "bash-completion")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME ${VELMO_PKG_DATA})
set(CPACK_COMPONENT_DATA_DESCRIPTION "service tool for Velmo sensors and the KVR data logger - data
${velmo_about}
.
This package holds what the programs share: the device definition files,
the devices' pictures and manuals and the language modules.")
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
include(CPack)
