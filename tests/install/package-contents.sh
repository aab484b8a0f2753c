#!/usr/bin/env bash
# The Debian package as `make package` makes it, from this build's install rules: CPack
# builds it into a temporary folder, dpkg -x unpacks it into a temporary root, and the
# files, the declared dependencies and the programs in it are checked.
# Usage: package-contents.sh BUILD_DIR. Exit 77 when a packaging tool is missing.
set -uo pipefail
build=$1
here=$(dirname "$0")
. "$here/check-tree.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli man
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

deb=$(make_package "$build" "$work/out") || { echo "$deb"; exit 1; }
dpkg-deb -x "$deb" "$work/root"
bad=0
[ -z "$(find "$work/root" -mindepth 1 -maxdepth 1 ! -name usr)" ] ||
    { echo "FAIL: the package installs outside /usr"; bad=1; }
check_tree "$work/root/usr" share/lintian/overrides/quenvor || bad=1

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libcanberra0 libstdc++6 libc6 \
    fonts-liberation; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || { echo "FAIL: Depends lacks $package: $depends"; bad=1; }
done
[[ "$(dpkg-deb -f "$deb" Recommends)" == *xdg-utils* ]] ||
    { echo "FAIL: xdg-utils is not recommended"; bad=1; }
[ "$(dpkg-deb -f "$deb" Package)" = quenvor ] || { echo "FAIL: the package is not named quenvor"; bad=1; }
version=$("$work/root/usr/bin/quenvor" --version | head -1)
[[ "$version" == "quenvor $(dpkg-deb -f "$deb" Version) "* ]] ||
    { echo "FAIL: the packaged quenvor says \"$version\""; bad=1; }
# Nothing to run at install or removal but the purge of the charge helper's saved limits:
# removing the package leaves only /var/lib/quenvor, purging it removes that too.
for script in preinst postinst prerm; do
    dpkg-deb --info "$deb" "$script" > /dev/null 2>&1 && { echo "FAIL: the package has a $script"; bad=1; }
done
mkdir -p "$work/system/var/lib/quenvor"
echo "limit	A	B	C	60	80" > "$work/system/var/lib/quenvor/charge-limits"
dpkg-deb --ctrl-tarfile "$deb" | tar -x -O ./postrm > "$work/postrm" ||
    { echo "FAIL: the package has no postrm"; bad=1; }
purge() { sed "s|/var/lib/quenvor|$work/system/var/lib/quenvor|g" "$work/postrm" | sh -s "$1"; }
purge remove && [ -f "$work/system/var/lib/quenvor/charge-limits" ] ||
    { echo "FAIL: removing the package does not keep /var/lib/quenvor"; bad=1; }
purge purge && [ ! -e "$work/system/var/lib/quenvor" ] && [ -d "$work/system/var/lib" ] ||
    { echo "FAIL: purging the package does not remove /var/lib/quenvor alone"; bad=1; }
[ "$bad" -eq 0 ] && echo "package: $(basename "$deb"), Depends: $depends"
exit $bad
