# Installation, desktop integration and packages: where `cmake --install` puts the program and
# its desktop files, the Windows resources of the executable, and the .deb that CPack makes.

include(GNUInstallDirs)

set(tessamid_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(tessamid_icons_dir ${PROJECT_SOURCE_DIR}/src/content/assets/icons)

# Packages are made as root-owned trees; the defaults would follow whatever umask the build had.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE
)

install(TARGETS tessamid RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(WIN32)
    tessamid_windows_resources(tessamid)
endif()

if(UNIX AND NOT APPLE)
    install(FILES ${tessamid_packaging_dir}/${TESSAMID_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${TESSAMID_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size IN LISTS TESSAMID_ICON_SIZES)
        install(FILES ${tessamid_icons_dir}/tessamid-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TESSAMID_APP_ID}.png)
    endforeach()

    # Debian's layout for a package's documents: the licence as a machine-readable copyright
    # file, and the changelog and the manual page compressed the way Debian expects (gzip -9
    # without a time stamp, so the package comes out the same at every build).
    set(tessamid_package_docdir ${CMAKE_INSTALL_DATADIR}/doc/tessamid)
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
    string(FIND "${licence_text}" "Permission is hereby granted" licence_start)
    string(SUBSTRING "${licence_text}" ${licence_start} -1 licence_text)
    string(STRIP "${licence_text}" licence_text)
    string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
    string(REPLACE "\n" "\n " licence_text "${licence_text}")
    set(TESSAMID_LICENSE_PARAGRAPHS " ${licence_text}")
    configure_file(${tessamid_packaging_dir}/debian/copyright.in
        ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright
        DESTINATION ${tessamid_package_docdir})

    find_program(TESSAMID_GZIP gzip)
    if(TESSAMID_GZIP)
        set(compressed)
        foreach(document IN ITEMS ${tessamid_packaging_dir}/debian/changelog
                ${TESSAMID_MANUAL_PAGE})
            get_filename_component(name ${document} NAME)
            set(output ${PROJECT_BINARY_DIR}/packaging/compressed/${name}.gz)
            add_custom_command(OUTPUT ${output}
                COMMAND ${CMAKE_COMMAND} -E copy ${document}
                    ${PROJECT_BINARY_DIR}/packaging/compressed/${name}
                COMMAND ${TESSAMID_GZIP} -9 -n -f ${PROJECT_BINARY_DIR}/packaging/compressed/${name}
                DEPENDS ${document}
                COMMENT "Compressing ${name}"
                VERBATIM
            )
            list(APPEND compressed ${output})
        endforeach()
        add_custom_target(tessamid_documents ALL DEPENDS ${compressed})
        install(FILES ${PROJECT_BINARY_DIR}/packaging/compressed/changelog.gz
            DESTINATION ${tessamid_package_docdir})
        install(FILES ${PROJECT_BINARY_DIR}/packaging/compressed/tessamid.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    else()
        install(FILES ${TESSAMID_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endif()

# The .deb: `cpack -G DEB` in the build folder. Its library dependencies are worked out by
# dpkg-shlibdeps (dpkg-dev) from the executable; the Chinese fonts are named by hand, since the
# program only asks for them by family name at run time.
set(CPACK_PACKAGE_NAME tessamid)
set(CPACK_PACKAGE_VENDOR "The Tessamid developers")
set(CPACK_PACKAGE_CONTACT "${TESSAMID_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${TESSAMID_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "twelve two-hour periods of the day in Traditional Chinese Medicine")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/build-.*/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSAMID_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TESSAMID_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
# CPack puts the summary above this as the synopsis and indents the rest; an empty line becomes
# the paragraph break " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tessamid is a small desktop program, in Simplified Chinese, about the twelve
two-hour periods of the traditional Chinese day. By the doctrine of the
midday-midnight ebb and flow, qi and blood pass through the twelve meridians
in turn, and each period is governed by one of them.

The program shows which period it is now on a live clock with a ring chart,
has a reader with an article and a meridian chart for each period, and tells
how the periods got their twelve animals.")

include(CPack)
