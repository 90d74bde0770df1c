#!/usr/bin/env python3
"""Splits the page's resource files into those fetched before the program starts and the rest.

Usage: split_resources.py ORDER_FILE ALL_FILES FIRST_OUT LATER_OUT

ORDER_FILE has one rule a line ("#" starts a comment): "first PATTERN" puts the matching files in
FIRST_OUT; "then PATTERN" puts them next in LATER_OUT, in the order of the rules; files no rule names
follow, smallest first. Patterns are shell patterns on paths below resources/. A "first" pattern
that matches nothing is an error: the first table would miss it.
"""
import fnmatch
import os
import sys


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    order_file, all_file, first_out, later_out = argv[1:]
    with open(all_file, encoding="utf-8") as f:
        files = [line.strip() for line in f if line.strip()]
    rules = []
    with open(order_file, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            kind, _, pattern = line.partition(" ")
            if kind not in ("first", "then") or not pattern.strip():
                sys.stderr.write(f"{order_file}:{number}: expected 'first PATTERN' or 'then PATTERN'\n")
                return 2
            rules.append((kind, pattern.strip(), number))
    first, later, placed = [], [], set()
    for kind, pattern, number in rules:
        matched = [name for name in files if fnmatch.fnmatchcase(name, pattern) and name not in placed]
        if kind == "first" and not matched and not any(fnmatch.fnmatchcase(n, pattern) for n in placed):
            sys.stderr.write(f"{order_file}:{number}: no resource matches {pattern}\n")
            return 1
        (first if kind == "first" else later).extend(matched)
        placed.update(matched)
    root = os.path.dirname(os.path.abspath(all_file))
    rest = [name for name in files if name not in placed]
    rest.sort(key=lambda name: (os.path.getsize(os.path.join(root, "resources", name)), name))
    for path, names in ((first_out, first), (later_out, later + rest)):
        with open(path, "w", encoding="utf-8") as f:
            f.writelines(name + "\n" for name in names)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
