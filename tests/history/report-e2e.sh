#!/usr/bin/env bash
# quenvor-status on generated histories, as a user runs it: the battery report validates
# (tidy), holds nothing that fetches or runs, and renders in headless Chromium to PNG
# (kept in BUILD/report-e2e/ to be looked at); --report alone writes into the state folder
# and opens the page with xdg-open; --history prints text, JSON and CSV.
#   report-e2e.sh BUILD
set -euo pipefail
build=$(cd "$1" && pwd)
out=$build/report-e2e
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in chromium tidy convert jq; do
    command -v "$tool" > /dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done
sandbox=()
if [ "$(id -u)" -eq 0 ]; then
    sandbox=(--no-sandbox)  # Chromium's sandbox refuses to run as root
fi

# name:packs:days[:the first pack's charge limit on the last 3 days]
for case in one:1:365 two:2:365 month:2:30 new:1:3 limit:2:30:75-80; do
    IFS=: read -r name packs days limit <<< "$case"
    state=$work/$name/state
    mkdir -p "$state/quenvor"
    "$build/quenvor-history-generator" "$state/quenvor/history.sqlite" "$days" "$packs" $limit
    XDG_STATE_HOME=$state "$build/quenvor-status" --report "$out/$name.html" > /dev/null
    page=$out/$name.html
    tidy -errors -q "$page" || fail "$name: tidy finds errors in the report"
    if grep -qiE '<script|<link|<img|<iframe|<object|url\(|@import|src=' "$page"; then
        fail "$name: the report would fetch or run something"
    fi
    if grep -oE '(https?|ftp)://[^" )]*' "$page" | grep -vx 'http://www.w3.org/2000/svg'; then
        fail "$name: the report names an address"
    fi
    sections=$(grep -c '^<section>' "$page")
    [ "$sections" -eq "$packs" ] || fail "$name: $sections battery sections, not $packs"
    [ "$(grep -c '^<section class="sleep">' "$page")" -eq 1 ] || fail "$name: no sleep section"

    HOME=$work/home timeout 60 chromium --headless "${sandbox[@]}" --disable-gpu \
        --hide-scrollbars --window-size=900,$((2300 * packs)) \
        --screenshot="$out/$name.png" "file://$page" > /dev/null 2>&1 ||
        fail "$name: chromium could not render the report"
    [ -s "$out/$name.png" ] || fail "$name: no picture"
    colours=$(convert "$out/$name.png" -format %c histogram:info:-)
    grep -qi '#1F63B6' <<< "$colours" || fail "$name: no capacity line in the picture"
    grep -qi '#2E7D32' <<< "$colours" || fail "$name: no charge line in the picture"
done

grep -q 'at this rate it reaches 80 % of its design capacity around' "$out/one.html" ||
    fail "a year of wear has no projection"
grep -q '90 % interval: ' "$out/one.html" || fail "no interval"
grep -q 'Not enough history yet' "$out/new.html" || fail "three days claim a trend"
grep -q 'Battery 2: LGC 45N1153' "$out/two.html" || fail "the second pack is missing"

# The charge limit: a line on the first pack's 7-day chart only, and its table.
[ "$(grep -c '<polyline class="charge-limit"' "$out/limit.html")" -ge 1 ] ||
    fail "no charge limit line"
grep -q '<polyline class="charge-limit"' "$out/two.html" && fail "a limit line without a limit"
grep -q '<td class="n">75 %</td><td class="n">80 %</td><td>charges to 80 %</td>' \
    "$out/limit.html" || fail "no charge limit in the table"
grep -q 'No charge limit recorded for this battery.' "$out/limit.html" ||
    fail "the second pack claims a limit"
colours=$(convert "$out/limit.png" -format %c histogram:info:-)
grep -qi '#7B1FA2' <<< "$colours" || fail "no charge limit line in the picture"

# --report alone: into the state folder, opened with the desktop's program.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" > "%s/opened"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
state=$work/two/state
XDG_STATE_HOME=$state PATH="$work/bin:$PATH" "$build/quenvor-status" --report > /dev/null
[ -s "$state/quenvor/battery-report.html" ] || fail "--report alone wrote nothing"
[ "$(cat "$work/opened")" = "$state/quenvor/battery-report.html" ] ||
    fail "--report alone did not open the page: $(cat "$work/opened" 2>/dev/null)"

# The listings.
text=$(XDG_STATE_HOME=$state "$build/quenvor-status" --history)
grep -q '^Battery 1: SMP 5B10W13930, serial 1234 (LION)$' <<< "$text" || fail "text: $text"
[ "$(XDG_STATE_HOME=$state "$build/quenvor-status" --history --json | jq '.batteries | length')" = 2 ] ||
    fail "JSON"
rows=$(sqlite3 "$state/quenvor/history.sqlite" 'SELECT count(*) FROM capacity')
csv=$(XDG_STATE_HOME=$state "$build/quenvor-status" --history --csv | wc -l)
[ "$csv" -eq $((rows + 1)) ] || fail "CSV has $csv lines for $rows rows"
since=$(date -u -d '-10 days' +%Y-%m-%d)
recent=$(XDG_STATE_HOME=$state "$build/quenvor-status" --history --csv --since "$since" | wc -l)
[ "$recent" -gt 1 ] && [ "$recent" -le 23 ] || fail "--since $since gives $recent lines"

# Without a history, and with a bad date.
code=0
XDG_STATE_HOME=$work/empty "$build/quenvor-status" --history 2> "$work/said" || code=$?
[ "$code" -eq 1 ] && grep -q 'no battery history' "$work/said" || fail "no history: $code"
[ ! -e "$work/empty/quenvor/history.sqlite" ] || fail "a reader made a database"
code=0
XDG_STATE_HOME=$state "$build/quenvor-status" --history --since 2026-02-30 2> /dev/null || code=$?
[ "$code" -eq 64 ] || fail "a bad date gives $code"
echo "report-e2e: pictures in $out"
