# Where the programs and their files go under any prefix (and DESTDIR), and the Debian
# package that CPack makes from the same rules.

include(GNUInstallDirs)

set(QUENVOR_HOMEPAGE "https://quenvor.vantorel.example" CACHE STRING
    "The project's home page, named in the AppStream metadata and the package")
set(QUENVOR_SCREENSHOT_URL "${QUENVOR_HOMEPAGE}/docs/demo.png" CACHE STRING
    "Where the AppStream metadata finds the screenshot docs/demo.png")
set(QUENVOR_RELEASE_DATE 2026-12-22)

install(TARGETS quenvor quenvor-status RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The charge-limit helper, the one program that runs as root, outside the users' PATH; its
# system files (D-Bus, polkit, udev, systemd) name it by its installed path, so they are
# written at install time, for the prefix of that install (packaging/charge-helper/).
install(TARGETS quenvor-charge-helper RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quenvor)
install(CODE "set(QUENVOR_CHARGE_HELPER_FILES \"${PROJECT_SOURCE_DIR}/packaging/charge-helper\")
set(QUENVOR_CHARGE_HELPER_DIR \"${CMAKE_INSTALL_LIBEXECDIR}/quenvor\")
include(\"${PROJECT_SOURCE_DIR}/packaging/charge-helper/SystemFiles.cmake\")")

# The installed programs, and every library of the project they link, are built with
# Debian's hardening flags (those of `DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags`) in every optimised build, so that the package's binaries have them:
# fortified string and memory calls, stack protection, a read-only relocation table that
# is bound at start, and a position-independent executable. _FORTIFY_SOURCE needs
# optimisation, so a debug or sanitizer build goes without.
function(quenvor_project_libraries_of target out)
    # Breadth first, each library once: libraries of one layer may link each other.
    set(found)
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        get_target_property(linked ${current} LINK_LIBRARIES)
        foreach(library IN LISTS linked)
            if(NOT TARGET ${library})
                continue()  # a linker flag, a system library, a generator expression
            endif()
            get_target_property(aliased ${library} ALIASED_TARGET)
            if(aliased)
                set(library ${aliased})
            endif()
            get_target_property(imported ${library} IMPORTED)
            get_target_property(type ${library} TYPE)
            if(NOT imported AND type MATCHES "^(STATIC|OBJECT|SHARED)_LIBRARY$" AND
               NOT library IN_LIST found)
                list(APPEND found ${library})
                list(APPEND pending ${library})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

if(NOT QUENVOR_SANITIZE)
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    set(hardened)
    foreach(program quenvor quenvor-status quenvor-charge-helper)
        quenvor_project_libraries_of(${program} libraries)
        list(APPEND hardened ${program} ${libraries})
        target_link_options(${program} PRIVATE "$<${optimised}:LINKER:-z,relro;LINKER:-z,now>")
    endforeach()
    list(REMOVE_DUPLICATES hardened)
    include(CheckPIESupported)
    check_pie_supported()
    foreach(target IN LISTS hardened)
        set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE ON)
        target_compile_options(${target} PRIVATE
            "$<${optimised}:-D_FORTIFY_SOURCE=2;-fstack-protector-strong;-Wformat;-Werror=format-security;-Wdate-time>")
    endforeach()
endif()
install(FILES resources/Quenvor.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/quenvor)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quenvor RENAME copyright)
# The release notes, in Debian's changelog format and compressed as Debian keeps them.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
                   COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog
                           > ${PROJECT_BINARY_DIR}/changelog.gz
                   DEPENDS packaging/changelog VERBATIM)
add_custom_target(quenvor-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quenvor)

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
# Lines of at most 79 characters, each shown after a blank in the control file.
set(CPACK_PACKAGE_DESCRIPTION
    "Quenvor reads every battery the kernel reports, samples the charge at a
chosen interval, estimates the discharge rate, the time left and the life of
a full charge, and shows them as text and as a live chart. It has a floating
mini monitor, a low-charge alarm with a sound and a desktop notification, a
CSV log, and quenvor-status, which prints the readings for status bars,
scripts and Prometheus.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped, and given its lintian overrides, by packaging/DebianPackageTree.cmake.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/DebianPackageTree.cmake)
set(CPACK_QUENVOR_STRIP ${CMAKE_STRIP})
set(CPACK_QUENVOR_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUENVOR_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcanberra is loaded at the first sound, not linked, so dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libcanberra0")
# polkit asks the user before the charge-limit helper changes a limit; without it every
# change is refused.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, sound-theme-freedesktop, polkitd")
# Purging removes the saved charge limits in /var/lib/quenvor, which the helper makes.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/charge-helper/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
