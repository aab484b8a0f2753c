#!/usr/bin/env bash
# Runs TEST_BINARY under the de_DE locale, which writes numbers with a decimal comma. The
# locale is compiled from the sources of Debian's locales package into a folder of its own
# (LOCPATH), so no root and no change to the machine's locales are needed.
# Usage: decimal-comma.sh TEST_BINARY. Exit 77 when the locale's sources are missing.
set -euo pipefail
binary=$1
sources=/usr/share/i18n/locales/de_DE
[ -f "$sources" ] || { echo "skip: no $sources (Debian package locales)"; exit 77; }
command -v localedef > /dev/null || { echo "skip: no localedef"; exit 77; }
locales=$(mktemp -d)
trap 'rm -rf "$locales"' EXIT
localedef -c -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" || true
[ -f "$locales/de_DE.UTF-8/LC_NUMERIC" ] || { echo "FAIL: localedef made no de_DE.UTF-8"; exit 1; }
LOCPATH=$locales LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=offscreen "$binary"
