# Where the programs and their files go under any prefix (and DESTDIR), and the Debian
# package that CPack makes from the same rules.

include(GNUInstallDirs)

set(QUENVOR_HOMEPAGE "https://quenvor.vantorel.example" CACHE STRING
    "The project's home page, named in the AppStream metadata and the package")
set(QUENVOR_SCREENSHOT_URL "${QUENVOR_HOMEPAGE}/docs/demo.png" CACHE STRING
    "Where the AppStream metadata finds the screenshot docs/demo.png")
set(QUENVOR_RELEASE_DATE 2026-12-22)

install(TARGETS quenvor quenvor-status RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/Quenvor.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/quenvor)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quenvor RENAME copyright)

# The menu entry, the icon in every size of the hicolor theme, and the AppStream metadata.
install(FILES packaging/${QUENVOR_DESKTOP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128)
    install(FILES resources/images/QUENVOR-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${QUENVOR_DESKTOP_ID}.png)
endforeach()
install(FILES resources/images/QUENVOR.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QUENVOR_DESKTOP_ID}.svg)
configure_file(packaging/${QUENVOR_DESKTOP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${QUENVOR_DESKTOP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${QUENVOR_DESKTOP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages, compressed as Debian keeps them.
set(manual_pages)
foreach(page quenvor.1 quenvor-status.1)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.gz
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                       COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/docs/man/${page}
                               > ${PROJECT_BINARY_DIR}/man/${page}.gz
                       DEPENDS docs/man/${page} VERBATIM)
    list(APPEND manual_pages ${PROJECT_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(quenvor-manpages ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# `make package`: build/quenvor_VERSION_ARCH.deb. dpkg-shlibdeps finds the libraries'
# packages; the fonts and xdg-open are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenvor)
set(CPACK_PACKAGE_VENDOR "Vantorel Systems")
set(CPACK_PACKAGE_CONTACT "Vantorel Systems <quenvor@vantorel.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "battery-charge monitor for laptops")
set(CPACK_PACKAGE_DESCRIPTION
    "Quenvor reads every battery the kernel reports, samples the charge at a chosen
interval, estimates the discharge rate, the time left and the life of a full charge,
and shows them as text and as a live chart. It has a floating mini monitor, a
low-charge alarm with a sound and a desktop notification, a CSV log, and
quenvor-status, which prints the readings for status bars, scripts and Prometheus.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUENVOR_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, sound-theme-freedesktop")
include(CPack)
