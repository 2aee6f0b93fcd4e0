#!/usr/bin/env python3
"""Compares the folds zelvo-fold-check prints with what an outside parser found.

  compare-folds.py ctags LABEL c|python TAGS FOLDS
      TAGS: universal-ctags output (--fields=+ne, -o -). Every tag spanning 3 or more rows
      must have a fold whose end is ctags' end row and whose head is the tag's row (Python) or
      the row of the function's opening brace (C: the first row from the tag's row on that
      holds a "{" in code). A C function whose braces open and close on its last row has no row to
      fold under its brace: it is counted apart.
  compare-folds.py elements LABEL ELEMENTS FOLDS [NAME,NAME...]
      ELEMENTS: zelvo-fold-check elements output. Every element spanning 3 or more rows (of
      the names given, in any letter case, when names are given) must have a fold from its
      start tag's row to its end tag's row, or to the row above when the end tag's row opens
      the next element (that row stays shown to head its own fold). A row heads one fold
      only: elements whose start tag shares its row with another's are counted apart, with
      the rows that fold one of them.

Prints "LABEL: agreed of total (percent)", then one line per miss with the folds found at
its head.
"""
import collections
import sys


def read_folds(path):
    folds = collections.defaultdict(dict)  # file -> head -> [ends]
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            file, head, end, _kind = line.rstrip("\n").split("\t")
            folds[file].setdefault(int(head), []).append(int(end))
    return folds


def read_lines(path, cache={}):
    if path not in cache:
        cache.clear()
        with open(path, encoding="utf-8", errors="replace") as f:
            cache[path] = f.read().split("\n")
    return cache[path]


def ctags_items(path, language):
    kinds = {"c": {"f"}, "python": {"c", "f", "m"}}[language]
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("!_"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 4:
                continue
            name, file = parts[0], parts[1]
            # The pattern may hold tabs: the fields follow the ';"' that ends it.
            rest = line.split(';"\t', 1)
            if len(rest) < 2:
                continue
            fields = rest[1].rstrip("\n").split("\t")
            kind = fields[0]
            values = dict(f.split(":", 1) for f in fields[1:] if ":" in f)
            if kind not in kinds or "line" not in values or "end" not in values:
                continue
            yield file, name, kind, int(values["line"]), int(values["end"])


def brace_row(file, start, end):
    """The first row from start on with a "{" outside comments, strings and characters."""
    lines = read_lines(file)
    in_comment = False
    for row in range(start, min(end, len(lines)) + 1):
        text, i, quote = lines[row - 1], 0, None
        while i < len(text):
            c, pair = text[i], text[i:i + 2]
            if in_comment:
                if pair == "*/":
                    in_comment, i = False, i + 1
            elif quote:
                if c == "\\":
                    i += 1
                elif c == quote:
                    quote = None
            elif pair == "/*":
                in_comment, i = True, i + 1
            elif pair == "//":
                break
            elif c in "\"'":
                quote = c
            elif c == "{":
                return row
            i += 1
    return start


def report(label, items, folds):
    total = agreed = 0
    misses = []
    for file, name, head, end in items:
        total += 1
        found = folds.get(file, {}).get(head, [])
        if end in found:
            agreed += 1
        else:
            misses.append((file, head, end, name, found))
    percent = 100.0 * agreed / total if total else 100.0
    print(f"{label}: {agreed} of {total} agree ({percent:.2f} %)")
    for file, head, end, name, found in misses:
        got = ", ".join(f"{head}-{e}" for e in found) if found else "no fold there"
        print(f"  miss {file}:{head}: {name} {head}-{end}, folded {got}")
    return percent


def main(argv):
    if len(argv) >= 6 and argv[1] == "ctags":
        label, language, tags, folds = argv[2], argv[3], argv[4], argv[5]
        items = []
        one_row_bodies = []
        for file, name, kind, start, end in ctags_items(tags, language):
            if end - start + 1 < 3:
                continue
            head = brace_row(file, start, end) if language == "c" else start
            if head == end:
                # "{ return 0; }" on the last row of a long signature: a brace fold has no row.
                one_row_bodies.append(f"{file}:{head}: {name}")
                continue
            items.append((file, name, head, end))
        report(label, items, read_folds(folds))
        if one_row_bodies:
            print(f"  left out: {len(one_row_bodies)} whose body opens and closes on one row")
            for item in one_row_bodies:
                print(f"    {item}")
        return 0
    if len(argv) >= 5 and argv[1] == "elements":
        label, elements, folds = argv[2], argv[3], argv[4]
        names = {n.lower() for n in argv[5].split(",")} if len(argv) > 5 else None
        items = []
        starts = collections.Counter()
        opening_rows = set()  # rows where an element starts that goes on below them
        with open(elements, encoding="utf-8", errors="replace") as f:
            for line in f:
                file, start, end, name = line.rstrip("\n").split("\t")
                start, end = int(start), int(end)
                if names is not None and name.lower() not in names:
                    continue
                starts[(file, start)] += 1
                if end > start:
                    opening_rows.add((file, start))
                if end - start + 1 >= 3:
                    items.append((file, "<" + name + ">", start, end))
        # A row heads one fold: elements whose start tag shares its row with another's are
        # counted apart.
        alone = [i for i in items if starts[(i[0], i[2])] == 1]
        shared = [i for i in items if starts[(i[0], i[2])] > 1]
        all_folds = read_folds(folds)
        # A row that ends one element and opens the next ("</ul><ul>") stays shown under the
        # folded head, to head its own fold: the fold ends on the row above it.
        above = 0
        for file, name, head, end in alone:
            found = all_folds.get(file, {}).get(head, [])
            if end not in found and end - 1 in found and (file, end) in opening_rows:
                found.append(end)
                above += 1
        report(label, alone, all_folds)
        if above:
            print(f"  of those, {above} end on the row above their end tag's, which opens the next element")
        if shared:
            rows = {(i[0], i[2]) for i in shared}
            folded = sum(1 for file, start in rows
                         if any(i[3] in all_folds.get(file, {}).get(start, [])
                                for i in shared if (i[0], i[2]) == (file, start)))
            print(f"  left out: {len(shared)} whose start tag shares its row with another's;"
                  f" {folded} of those {len(rows)} rows fold one of them")
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
