#!/usr/bin/env bash
# The Debian package as `make package` makes it, checked as a Debian packager checks one:
# `lintian --pedantic` reports no error and no warning; the programs are hardened (every
# hardening tag, at any level, fails) and stripped; the package's overrides are all used;
# and the changelog's latest entry is this version's release, of the AppStream metadata's
# date.
# Usage: package-lintian.sh BUILD_DIR. Exit 77 when a packaging tool is missing.
set -uo pipefail
build=$1
here=$(dirname "$0")
. "$here/check-tree.sh"
require_tools cpack dpkg-deb dpkg-parsechangelog lintian readelf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

deb=$(make_package "$build" "$work/out") || { echo "$deb"; exit 1; }

bad=0
# Lintian warns on standard error when it runs as root; its tags go to standard output.
report=$(lintian --pedantic --display-info --display-experimental --show-overrides --fail-on none \
    "$deb" 2> /dev/null) || { echo "FAIL: lintian could not check the package"; bad=1; }
echo "$report"
failing=$(grep -E '^[EW]: |^[A-Z]: [^ ]+ (hardening-|binary-has-unneeded-section|unstripped-|unused-override|mismatched-override)' <<< "$report")
[ -z "$failing" ] || { echo "FAIL: lintian:"; echo "$failing"; bad=1; }
grep -q '^O: quenvor: spelling-error-in-binary ' <<< "$report" ||
    { echo "FAIL: the override of the spelling tag was not applied"; bad=1; }

dpkg-deb -x "$deb" "$work/root"
# Lintian has no tag for stack protection: the programs call its check.
for program in bin/quenvor bin/quenvor-status libexec/quenvor/quenvor-charge-helper; do
    symbols=$(readelf --dyn-syms --wide "$work/root/usr/$program")
    grep -q ' __stack_chk_fail@' <<< "$symbols" ||
        { echo "FAIL: $program is built without stack protection"; bad=1; }
done
version=$(dpkg-deb -f "$deb" Version)
changelog=$work/root/usr/share/doc/quenvor/changelog.gz
gzip -dc "$changelog" > "$work/changelog" 2> /dev/null || { echo "FAIL: no changelog.gz"; bad=1; }
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version 2> /dev/null)" = "$version" ] ||
    { echo "FAIL: the changelog's latest entry is not version $version"; bad=1; }
released=$(sed -n 's/.*<release version="'"$version"'" date="\([0-9-]*\)".*/\1/p' \
    "$work"/root/usr/share/metainfo/*.metainfo.xml)
changed=$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date 2> /dev/null)" +%F 2> /dev/null)
[ -n "$released" ] && [ "$changed" = "$released" ] ||
    { echo "FAIL: the changelog dates $version $changed, the metadata $released"; bad=1; }
[ "$bad" -eq 0 ] && echo "lintian: $(basename "$deb") has no error, no warning, hardened and stripped programs"
exit $bad
