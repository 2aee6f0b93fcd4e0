#!/usr/bin/env python3
"""Every NUMBER token of Python's own tokenizer is painted as a number by the shipped Python
definition.

Usage: scripts/check-python-numbers.py [FILE_OR_FOLDER...]   (default: the python3 standard
library, /usr/lib/python3.*)

Tokenizes each file with the tokenize module, paints it with zelvo-paint-check (built when
missing; ZELVO_BUILD_DIR names the build directory, default build/), and compares: a token is
painted as a number when number-coloured segments cover exactly its text. Prints the count of
tokens and of misses, and the misses grouped by the token's form with an example each. Exits 1
when any token is missed. Files that tokenize rejects are left out.
"""
import collections
import glob
import io
import os
import re
import subprocess
import sys
import tokenize

from source_files import files_under

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("ZELVO_BUILD_DIR", os.path.join(ROOT, "build"))
TOOL = os.path.join(BUILD, "zelvo-paint-check")
DEFINITION = os.environ.get("ZELVO_PYTHON_SYX", os.path.join(ROOT, "data", "Syntax", "Python.syx"))


def files_of(args):
    roots = args or sorted(glob.glob("/usr/lib/python3.[0-9]*"))
    # Test data holds files that are not Python on purpose.
    return files_under(roots, lambda p: p.endswith(".py"))


def utf16_column(line, column):
    """The column of a code-point index in UTF-16 units, as the editor counts."""
    return column + sum(1 for c in line[:column] if ord(c) > 0xFFFF)


def numbers_of(path):
    """{(line, column): text} of the file's NUMBER tokens, or None when it does not tokenize."""
    try:
        with open(path, "rb") as f:
            data = f.read()
        lines = data.decode("utf-8").splitlines()
        tokens = {}
        for t in tokenize.tokenize(io.BytesIO(data).readline):
            if t.type == tokenize.NUMBER:
                line = lines[t.start[0] - 1]
                tokens[(t.start[0], utf16_column(line, t.start[1]))] = t.string
        return tokens
    except (SyntaxError, UnicodeDecodeError, tokenize.TokenError, IndentationError):
        return None


def form_of(text):
    """The shape of a literal: digits become 9, letters keep their case class."""
    shape = re.sub(r"[0-9]+", "9", text)
    return re.sub(r"[a-fA-F]{2,}", "h", shape)


def main():
    if not os.path.exists(TOOL):
        subprocess.run(["cmake", "--build", BUILD, "--target", "zelvo-paint-check"], check=True,
                       stdout=subprocess.DEVNULL)
    files = files_of(sys.argv[1:])
    expected = {}
    skipped = 0
    for path in files:
        tokens = numbers_of(path)
        if tokens is None:
            skipped += 1
            continue
        if tokens:
            expected[path] = tokens
    painted = collections.defaultdict(dict)
    paths = sorted(expected)
    for i in range(0, len(paths), 200):
        out = subprocess.run([TOOL, "numbers", DEFINITION] + paths[i:i + 200], check=True,
                             stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")
        for row in out.splitlines():
            path, line, column, text = row.split("\t", 3)
            painted[path][(int(line), int(column))] = text
    total = 0
    misses = collections.defaultdict(list)
    for path, tokens in expected.items():
        segments = painted.get(path, {})
        for (line, column), text in tokens.items():
            total += 1
            # Adjacent number segments together (a long literal may be cut in pieces).
            covered, at = "", column
            while (line, at) in segments and len(covered) < len(text):
                covered += segments[(line, at)]
                at = column + len(covered)
            if covered != text:
                misses[form_of(text)].append((path, line, text, covered))
    missed = sum(len(v) for v in misses.values())
    print(f"python numbers: {total} NUMBER tokens in {len(expected)} files ({skipped} files left "
          f"out: tokenize rejects them), {missed} not painted as numbers")
    for form, items in sorted(misses.items(), key=lambda kv: -len(kv[1])):
        path, line, text, covered = items[0]
        print(f"  {len(items):6d}  {form!r:16}  e.g. {path}:{line}: {text!r} painted {covered!r}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
