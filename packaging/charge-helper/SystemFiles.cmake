# Run at install time (packaging/Install.cmake): writes the charge-limit helper's system
# files under $DESTDIR$CMAKE_INSTALL_PREFIX, each naming the helper by its path under that
# prefix. QUENVOR_CHARGE_HELPER_FILES is this folder, QUENVOR_CHARGE_HELPER_DIR the
# helper's folder relative to the prefix.
set(QUENVOR_CHARGE_HELPER ${CMAKE_INSTALL_PREFIX}/${QUENVOR_CHARGE_HELPER_DIR}/quenvor-charge-helper)
# The units' sandbox: the helper writes only the batteries' attributes in /sys and its two
# folders, which the units make; it needs no network and no home.
set(QUENVOR_CHARGE_HELPER_SANDBOX "NoNewPrivileges=yes
ProtectSystem=strict
ProtectHome=yes
PrivateTmp=yes
PrivateNetwork=yes
RestrictAddressFamilies=AF_UNIX
ProtectKernelModules=yes
ProtectControlGroups=yes
LockPersonality=yes
MemoryDenyWriteExecute=yes
RestrictRealtime=yes
SystemCallArchitectures=native")
set(root $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX})
set(units ${root}/lib/systemd/system)

function(quenvor_system_file source destination)
    message(STATUS "Installing: ${destination}")
    if(source MATCHES "\\.in$")
        configure_file(${QUENVOR_CHARGE_HELPER_FILES}/${source} ${destination} @ONLY)
    else()
        configure_file(${QUENVOR_CHARGE_HELPER_FILES}/${source} ${destination} COPYONLY)
    endif()
    file(CHMOD ${destination} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

quenvor_system_file(com.vantorel.Quenvor.ChargeLimit1.service.in
    ${root}/share/dbus-1/system-services/com.vantorel.Quenvor.ChargeLimit1.service)
quenvor_system_file(com.vantorel.Quenvor.ChargeLimit1.conf
    ${root}/share/dbus-1/system.d/com.vantorel.Quenvor.ChargeLimit1.conf)
quenvor_system_file(com.vantorel.quenvor.set-charge-limit.policy
    ${root}/share/polkit-1/actions/com.vantorel.quenvor.set-charge-limit.policy)
quenvor_system_file(60-quenvor-charge-limits.rules.in
    ${root}/lib/udev/rules.d/60-quenvor-charge-limits.rules)
foreach(unit quenvor-charge-helper quenvor-charge-limits quenvor-charge-limits-resume)
    quenvor_system_file(${unit}.service.in ${units}/${unit}.service)
endforeach()
# Wanted at boot and by every sleep target, as shipped (after resume, by its After=).
set(wanted multi-user:quenvor-charge-limits suspend:quenvor-charge-limits-resume
    hibernate:quenvor-charge-limits-resume hybrid-sleep:quenvor-charge-limits-resume
    suspend-then-hibernate:quenvor-charge-limits-resume)
foreach(pair IN LISTS wanted)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 target)
    list(GET pair 1 unit)
    file(MAKE_DIRECTORY ${units}/${target}.target.wants)
    file(CREATE_LINK ../${unit}.service ${units}/${target}.target.wants/${unit}.service SYMBOLIC)
endforeach()
