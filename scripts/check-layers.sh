#!/usr/bin/env bash
# Fails when an include points the wrong way: every tracked source of the system's code is
# checked against the layer table, scripts/layers.txt (which folder may include which, and
# which system and Qt headers each may include). So the engine (battery/, storage/,
# history/, monitor/) never includes the windows (app/, mini/, dialogs/, panel/), and no Qt
# or OS header appears outside the platform stand-ins and the start-up wiring. Tests and
# benchmarks are outside the table. Also fails when a CMakeLists.txt of the code links two
# of the project's libraries by hand: those links come from the table alone.
set -euo pipefail
cd "$(dirname "$0")/.."

table=scripts/layers.txt
status=0

sources=$(git ls-files -- '*.cpp' '*.h' | grep -v -E '^(tests|bench)/' || true)
# shellcheck disable=SC2086
awk -v table="$table" '
function fail(message) { print message; bad = 1 }
function allowedFolder(row, folder,    n, i, list) {
    n = split(uses[row], list, " ")
    for (i = 1; i <= n; ++i) if (list[i] == folder) return 1
    return 0
}
function allowedHeader(row, header,    n, i, list) {
    n = split(groups[row], list, " ")
    for (i = 1; i <= n; ++i) if (header ~ pattern[list[i]]) return 1
    return 0
}
function dirOf(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "" }
BEGIN {
    while ((getline line < table) > 0) {
        if (line ~ /^[ \t]*(#|$)/) continue
        if (line ~ /^layer /) continue
        if (line ~ /^group /) {
            split(line, g, " ")
            pattern[g[2]] = g[3]
            continue
        }
        n = split(line, field, "|")
        if (n != 4) { fail(table ": not a row of four fields: " line); continue }
        for (i = 1; i <= 4; ++i) gsub(/^[ \t]+|[ \t]+$/, "", field[i])
        row = field[1]
        uses[row] = field[3] == "-" ? "" : field[3]
        groups[row] = field[4]
        known[row] = 1
    }
    for (row in groups) {
        n = split(groups[row], list, " ")
        for (i = 1; i <= n; ++i)
            if (!(list[i] in pattern)) fail(table ": " row " names the unknown header group " list[i])
    }
}
{
    file = $0
    folder = dirOf(file)
    row = file in known ? file : folder
    if (!(row in known)) {
        fail(file ": its folder " folder "/ has no row in " table)
        next
    }
    number = 0
    while ((getline line < file) > 0) {
        ++number
        if (line !~ /^[ \t]*#[ \t]*include/) continue
        if (match(line, /"[^"]+"/)) {
            target = substr(line, RSTART + 1, RLENGTH - 2)
            if (target ~ /(^|\/)\.\.?\//) {
                fail(file ":" number ": includes by a relative path: " target)
                continue
            }
            to = dirOf(target)
            if (to == "" || to == folder || allowedFolder(row, to)) continue
            fail(file ":" number ": " row " may not include " to "/ (" target "); " table \
                 " lets it include: " (uses[row] == "" ? "nothing else" : uses[row]))
        } else if (match(line, /<[^>]+>/)) {
            header = substr(line, RSTART + 1, RLENGTH - 2)
            if (allowedHeader(row, header)) continue
            fail(file ":" number ": " row " may not include <" header ">; " table \
                 " lets it include the groups: " groups[row])
        }
    }
    close(file)
}
END { exit bad }
' <<<"$sources" || status=1

# The links between the project's own libraries are the table's (cmake/Layers.cmake).
links=$(git ls-files -- 'CMakeLists.txt' '*/CMakeLists.txt' | grep -v -E '^(tests|bench)/' |
    xargs perl -0777 -ne 'while (/target_link_libraries\(\s*\S+([^)]*)\)/g) { my $args = $1;
        print "$ARGV: target_link_libraries(...$args)\n" if $args =~ /\bquenvor[_-]/ }' || true)
if [ -n "$links" ]; then
    echo "The code's libraries are linked by $table alone (cmake/Layers.cmake), not by hand:"
    echo "$links"
    status=1
fi
exit $status
