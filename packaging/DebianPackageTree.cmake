# Run by CPack on the staged tree of the Debian package, before it is packed: strips the
# programs as Debian's dh_strip does (the debug symbols, and the .comment and .note
# sections, which no program reads), and adds the package's lintian overrides.
foreach(program bin/quenvor bin/quenvor-status libexec/quenvor/quenvor-charge-helper)
    set(file ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${program})
    execute_process(COMMAND ${CPACK_QUENVOR_STRIP} --remove-section=.comment
                            --remove-section=.note --strip-unneeded ${file}
                    RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
        message(FATAL_ERROR "cannot strip ${file}")
    endif()
endforeach()
set(overrides ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CPACK_QUENVOR_LINTIAN_OVERRIDES} ${overrides}/quenvor)
file(CHMOD ${overrides}/quenvor PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
