#!/usr/bin/env python3
"""Writes the character names the status bar and the options dialog show.

Usage: gen-unicode-data.py UNICODEDATA_TXT OUTPUT_INI

The input is the Unicode Character Database's UnicodeData.txt (Debian's unicode-data
package puts it in /usr/share/unicode/). The output is an ini file with one section,
[Descriptions]: one key per named character, its code point in upper-case hexadecimal as
the database writes it (four digits at least), the value its name. Control characters,
which have no name of their own, take their Unicode 1.0 name ("LINE FEED (LF)"). The
ranges the database gives by their first and last code point only (ideographs, Hangul
syllables, private use, surrogates) stay out: their members have no name of their own.
The build runs this whenever the database or this script is newer than the file.
"""
import pathlib
import sys


def descriptions(source):
    for line in source.read_text(encoding="utf-8").splitlines():
        fields = line.split(";")
        if len(fields) < 11:
            continue
        code, name, old_name = fields[0].strip().upper(), fields[1].strip(), fields[10].strip()
        if name == "<control>":
            name = old_name
        if not code or not name or name.startswith("<"):
            continue
        yield code, name


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: gen-unicode-data.py UNICODEDATA_TXT OUTPUT_INI")
    source, target = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    lines = ["[Descriptions]"] + [code + "=" + name for code, name in descriptions(source)]
    text = "\n".join(lines) + "\n"
    if len(lines) < 2:
        sys.exit("gen-unicode-data.py: no character names in " + str(source))
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv)
