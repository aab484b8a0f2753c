# Sourced by the install tests. check_tree ROOT [FILE...]: the installed files under ROOT
# are exactly those of installed-files.txt and the FILEs (what only the package holds),
# with their modes, icons of their folder's size, a valid
# desktop entry and AppStream metadata, and manual pages that format without a warning.
# Prints what is wrong and returns non-zero.
check_tree() {
    local root=$1 bad=0 f
    shift
    local expected
    expected=$(sort "$(dirname "${BASH_SOURCE[0]}")/installed-files.txt" <(printf '%s\n' "$@" | sed '/^$/d'))
    local difference
    difference=$(diff -u <(echo "$expected") <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort))
    if [ -n "$difference" ]; then
        echo "FAIL: the installed files differ from installed-files.txt:"
        echo "$difference"
        bad=1
    fi
    for f in bin/quenvor bin/quenvor-status libexec/quenvor/quenvor-charge-helper; do
        [ "$(stat -c %a "$root/$f" 2> /dev/null)" = 755 ] || { echo "FAIL: $f is not 0755"; bad=1; }
    done
    while read -r f; do
        case $f in bin/* | libexec/*) continue ;; esac
        # The units that the boot and the sleep targets want are links to the units.
        if [[ $f == lib/systemd/system/*.wants/* ]]; then
            [ -L "$root/$f" ] && [ -f "$root/$f" ] ||
                { echo "FAIL: $f is not a link to a unit"; bad=1; }
            continue
        fi
        [ "$(stat -c %a "$root/$f" 2> /dev/null)" = 644 ] || { echo "FAIL: $f is not 0644"; bad=1; }
    done <<< "$expected"
    # The system files name the helper by one path, that of this tree's prefix (ROOT, or
    # the end of it when the tree was installed with DESTDIR).
    local named prefix
    named=$(grep -h -o -E '(Exec|ExecStart)=[^ ]+|RUN\+="[^ ]+' \
        "$root"/share/dbus-1/system-services/*.service "$root"/lib/systemd/system/quenvor-*.service \
        "$root"/lib/udev/rules.d/*quenvor* 2> /dev/null | sed -E 's/^[A-Za-z]+=|^RUN\+="//' | sort -u)
    prefix=${named%/libexec/quenvor/quenvor-charge-helper}
    [ -n "$prefix" ] && [ "$prefix" != "$named" ] && [[ $root == *"$prefix" ]] ||
        { echo "FAIL: the system files name the helper as \"$named\""; bad=1; }
    for f in "$root"/share/icons/hicolor/*x*/apps/*.png; do
        local size=${f#"$root/share/icons/hicolor/"}
        size=${size%%/*}
        file "$f" | grep -q "PNG image data, ${size/x/ x }," ||
            { echo "FAIL: $f is not a $size PNG: $(file -b "$f")"; bad=1; }
    done
    desktop-file-validate "$root/share/applications/com.vantorel.quenvor.desktop" ||
        { echo "FAIL: desktop-file-validate"; bad=1; }
    # The main window takes no keyboard input, by design: the metadata claims the pointer
    # alone.
    local controls
    controls=$(grep -o '<control>[a-z_]*</control>' \
        "$root/share/metainfo/com.vantorel.quenvor.metainfo.xml" | tr -d '\n')
    [ "$controls" = "<control>pointing</control>" ] ||
        { echo "FAIL: the metadata claims the controls $controls"; bad=1; }
    local report
    report=$(appstreamcli validate-tree --no-net --pedantic --explain "$root" 2>&1)
    if [ $? -ne 0 ] || grep -q -E '^ *[EWIP]: ' <<< "$report"; then
        echo "FAIL: appstreamcli validate-tree:"
        echo "$report"
        bad=1
    fi
    for f in "$root"/share/man/man1/*.1.gz; do
        local warnings
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$f" 2>&1 > /dev/null)
        [ -z "$warnings" ] || { echo "FAIL: $(basename "$f"): $warnings"; bad=1; }
        LC_ALL=C.UTF-8 man -l "$f" 2> /dev/null | grep -q '^SYNOPSIS' ||
            { echo "FAIL: $(basename "$f") formats to no SYNOPSIS"; bad=1; }
    done
    return $bad
}

# make_package BUILD_DIR FOLDER: CPack makes the build's Debian package in FOLDER, as
# `make package` does, and prints its path; or prints what went wrong and returns non-zero.
make_package() {
    local build=$1 out=$2 deb
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" > "$out.log" 2>&1 ||
        { echo "FAIL: cpack"; cat "$out.log"; return 1; }
    deb=$(ls "$out"/quenvor_*_*.deb 2> /dev/null)
    [ -n "$deb" ] || { echo "FAIL: no quenvor_VERSION_ARCH.deb"; ls "$out"; return 1; }
    echo "$deb"
}

# require_tools TOOL...: exits 77 naming the first tool that is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null ||
            { echo "skip: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
    done
}
