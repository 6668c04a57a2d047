#!/usr/bin/env python3
"""Writes the named HTML character-reference table as a C++ include file.

The table holds every reference of the HTML standard whose name ends in a
semicolon, except the ones made of one ASCII letter and a diacritic name:
those are produced by the diacritic rule of the unescaper. The script stops
the build when the counts differ from the ones the unescaper is written for.
"""
import html.entities
import re
import sys

EXPECTED_ENTRIES = 1982
EXPECTED_TWO_CODE_POINTS = 93

DIACRITIC_REFERENCE = re.compile(
    r"^[A-Za-z](acute|caron|grave|dot|uml|tilde|slash|circ|ring|breve|macr|ogon);$")


def main(output_path):
    table = html.entities.html5
    entries = sorted((name, value) for name, value in table.items()
                     if name.endswith(";") and not DIACRITIC_REFERENCE.match(name))
    two_code_points = sum(1 for _, value in entries if len(value) == 2)
    if len(entries) != EXPECTED_ENTRIES or two_code_points != EXPECTED_TWO_CODE_POINTS:
        sys.exit(f"named reference table has {len(entries)} entries ({two_code_points} of two code "
                 f"points); expected {EXPECTED_ENTRIES} ({EXPECTED_TWO_CODE_POINTS})")
    if any(len(value) not in (1, 2) for _, value in entries):
        sys.exit("named reference table has a value that is not one or two code points")
    lines = ["// Generated at build time from python3's html.entities.html5. Do not edit.",
             f"// {len(entries)} entries, {two_code_points} of them two code points."]
    for name, value in entries:
        code_points = ", ".join(f"0x{ord(c):X}" for c in value)
        if len(value) == 1:
            code_points += ", 0"
        lines.append(f'{{"&{name}", {{{code_points}}}}},')
    with open(output_path, "w", encoding="utf-8") as output:
        output.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
