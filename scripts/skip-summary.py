#!/usr/bin/env python3
"""Prints how many tests ctest skipped and why, one line per reason, from the JUnit file
that `ctest --output-junit` wrote. A reason is GoogleTest's skip message or a test
script's "skip: ..." line.

Usage: scripts/skip-summary.py JUNIT_FILE
"""
import collections
import re
import sys
import xml.etree.ElementTree as ElementTree


def reason_of(output):
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if re.search(r":\d+: Skipped$", line):
            message = []
            for following in lines[i + 1:]:
                if following.startswith("[  SKIPPED ]"):
                    break
                message.append(following.strip())
            return " ".join(m for m in message if m) or "no reason given"
        if line.startswith("skip: "):
            return line[len("skip: "):].strip()
    return "no reason given"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    try:
        suite = ElementTree.parse(sys.argv[1]).getroot()
    except (OSError, ElementTree.ParseError) as error:
        sys.exit(f"skip-summary: {error}")
    reasons = collections.Counter()
    for case in suite.iter("testcase"):
        if case.find("skipped") is None:
            continue
        out = case.find("system-out")
        reasons[reason_of(out.text if out is not None and out.text else "")] += 1
    total = sum(reasons.values())
    print(f"{total} test{'s' if total != 1 else ''} skipped" + (":" if total else ""))
    for reason, count in sorted(reasons.items(), key=lambda item: (-item[1], item[0])):
        print(f"  {count:4}  {reason}")


if __name__ == "__main__":
    main()
