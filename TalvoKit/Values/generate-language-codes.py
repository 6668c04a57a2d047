#!/usr/bin/env python3
"""Writes the kit's language table "iso_639-1_codes.json" from the ISO 639-2
table of the iso-codes package: one object per language that has a two-letter
code, with "alpha2", "alpha3-b" (the bibliographic code, else the common
three-letter code), "alpha3-t" (the terminology code) and the English name.
Fails when a code would name two languages."""

import json
import sys


def main(source_path, output_path):
    with open(source_path, encoding="utf-8") as source:
        entries = json.load(source)["639-2"]
    rows = []
    seen = {}
    for entry in entries:
        alpha2 = entry.get("alpha_2")
        alpha3 = entry.get("alpha_3")
        if not alpha2 or not alpha3:
            continue
        row = {
            "alpha2": alpha2,
            "alpha3-b": entry.get("bibliographic", alpha3),
            "alpha3-t": alpha3,
            "English": entry.get("name", ""),
        }
        for code in {row["alpha2"], row["alpha3-b"], row["alpha3-t"]}:
            if code in seen:
                sys.exit(f"code {code} names both {seen[code]} and {alpha2}")
            seen[code] = alpha2
        rows.append(row)
    with open(output_path, "w", encoding="utf-8") as output:
        json.dump(rows, output, ensure_ascii=False, indent=1)
        output.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: generate-language-codes.py ISO_639-2_JSON OUTPUT")
    main(sys.argv[1], sys.argv[2])
