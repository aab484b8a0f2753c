#!/usr/bin/env bash
# scripts/install-deps.sh as a user without root and without sudo meets it, with every
# package missing: it prints the one apt-get line to run as root and exits 1, and the
# program's and the demo's modes ask for their own packages only.
# Usage: install-deps-without-root.sh SOURCE_DIR. Exit 77 without user namespaces.
set -uo pipefail
source_dir=$1
unshare --user true 2> /dev/null || { echo "skip: no user namespaces"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# Only the tools the script needs, no sudo; and a dpkg-query that knows no package.
mkdir "$work/bin"
for tool in bash dirname id; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!/bin/sh\necho "unknown ok not-installed"\n' > "$work/bin/dpkg-query"
chmod 755 "$work/bin/dpkg-query"

failed=0
check() {
    local mode=$1 must=$2 must_not=$3
    # unshare --user without a mapping: the script runs as the overflow user, not root.
    env -i PATH="$work/bin" "$(command -v unshare)" --user "$work/bin/bash" "$source_dir/scripts/install-deps.sh" \
        $mode > "$work/out" 2> "$work/err"
    local code=$?
    local out
    out=$(cat "$work/out")
    local bad=""
    [ "$code" -eq 1 ] || bad+=" exit $code, not 1;"
    [ "$(wc -l < "$work/out")" -eq 1 ] || bad+=" not one line on standard output;"
    [[ "$out" == "apt-get install --no-install-recommends "* ]] || bad+=" no apt-get install line;"
    [[ " $out " == *" $must "* ]] || bad+=" $must is not asked for;"
    [ -z "$must_not" ] || [[ " $out " != *" $must_not "* ]] || bad+=" $must_not is asked for;"
    grep -q 'as root' "$work/err" || bad+=" standard error does not say to run it as root;"
    if [ -n "$bad" ]; then
        echo "FAIL ${mode:-(all)}:$bad"
        echo "--- stdout:"; cat "$work/out"
        echo "--- stderr:"; cat "$work/err"
        failed=1
    else
        echo "ok   ${mode:-(all)}: $out"
    fi
}
check --program qt6-base-dev libgtest-dev
check --package dpkg-dev xvfb
check --demo xvfb libgtest-dev
check "" libgtest-dev ""
exit $failed
