#!/usr/bin/env python3
"""Writes what Python's codec of each code page reads, for CodePageTablesTest to compare with.

Usage: python-codecs.py > python-codecs.txt   (from this folder)
       python-codecs.py --row PAGE PREFIX [SUFFIX]   (one row, in full, for a failing test)

A row is 256 sequences: PREFIX, one byte, SUFFIX (hexadecimal, "-" for none). Its text is the
code point each reads as, in upper-case hexadecimal, or "-" where it reads as no single code
point (an error, more chars, none), one space between; a sequence in a recorded difference
is "*". The file holds the 64-bit FNV-1a digest of each row's text, not the text:
- "page CP CODEC": a page and Python's codec of it;
- "known CP DIGEST SEQUENCES REASON": sequences (whole, prefix and byte; "FIRST-LAST" for those
  of one length between two, commas between) where our converter reads otherwise than Python's
  codec, with the digest of Python's readings of them (their entries in row order), so that the
  test sees when they no longer differ;
- "row CP PREFIX SUFFIX DIGEST".
Rows: every page, each byte alone; the double-byte pages, each byte after each byte from 80 up;
EUC-JP three bytes from 8F A1; GB18030 four bytes of some first three; the pages with shift
states, each pair of their double-byte set between the shifts their writer writes.
"""
import sys

PAGES = {
    20127: "ascii", 1250: "cp1250", 1251: "cp1251", 1252: "cp1252", 1253: "cp1253",
    1254: "cp1254", 1255: "cp1255", 1256: "cp1256", 1257: "cp1257", 1258: "cp1258",
    874: "cp874", 932: "cp932", 936: "cp936", 949: "cp949", 950: "cp950", 1361: "johab",
    437: "cp437", 737: "cp737", 775: "cp775", 850: "cp850", 852: "cp852", 855: "cp855",
    857: "cp857", 860: "cp860", 861: "cp861", 862: "cp862", 863: "cp863", 865: "cp865",
    866: "cp866", 869: "cp869", 20866: "koi8_r", 21866: "koi8_u", 28591: "latin_1",
    28592: "iso8859_2", 28593: "iso8859_3", 28594: "iso8859_4", 28595: "iso8859_5",
    28596: "iso8859_6", 28597: "iso8859_7", 28598: "iso8859_8", 28599: "iso8859_9",
    28603: "iso8859_13", 28605: "iso8859_15", 28606: "iso8859_16", 10000: "mac_roman",
    10006: "mac_greek", 10007: "mac_cyrillic", 10029: "mac_latin2", 10081: "mac_turkish",
    37: "cp037", 500: "cp500", 1140: "cp1140", 50220: "iso2022_jp", 50225: "iso2022_kr",
    51932: "euc_jp", 51949: "euc_kr", 52936: "hz", 54936: "gb18030",
}
DOUBLE_BYTE = {932, 936, 949, 950, 1361, 51932, 51949, 54936}
# What the writer of a page with shift states puts at the start of a text, and around a pair.
SHIFTED = {
    50220: (b"", b"\x1b$B", b"\x1b(B"),
    50225: (b"\x1b$)C", b"\x0e", b"\x0f"),
    52936: (b"", b"~{", b"~}"),  # "~" is no first byte of a pair but the escape
}
GB18030_FIRST = [0x81, 0x82, 0x84, 0x85, 0x8F, 0x90, 0x9F, 0xE3, 0xE4, 0xFE]
GB18030_THIRD = [0x81, 0x90, 0xA0, 0xC0, 0xFE]

# Where our converters read otherwise, and why: sequences and ranges of sequences (whole, the
# prefix and the byte, without the suffix).
C1 = "Windows reads the bytes the page leaves undefined as the C1 controls of their value"
EUC_C1 = "ICU reads the C1 bytes as C1 controls"
JIS_SYMBOLS = "Windows reads six JIS symbols as its 932 does: the full-width ～ ∥ － ￠ ￡ ￢"
NEC_ROW_13 = "Windows reads NEC row 13 (circled numbers, Roman numerals and doubles of JIS symbols)"
NEC_SELECTED = "Windows reads the NEC-selected IBM extensions"
USER_ROWS = "Windows, as ICU, reads KS X 1001's user-defined rows as private use"
LATER_SIGNS = "ICU leaves KS X 1001's later euro and registered signs undefined (a load keeps them as bytes)"
KNOWN = [
    (1250, "81 83 88 90 98", C1),
    (1251, "98", C1),
    (1252, "81 8D 8F-90 9D", C1),
    (1253, "81 88 8A 8C-90 98 9A 9C-9F AA", C1),
    (1254, "81 8D-90 9D-9E", C1),
    (1255, "81 8A 8C-90 9A 9C-9F", C1),
    (1257, "81 83 88 8A 8C 90 98 9A 9C 9F", C1),
    (1258, "81 8A 8D-90 9A 9D-9E", C1),
    (874, "81-84 86-90 98-9F", C1),
    (874, "DB-DE FC-FF", "Windows reads the bytes the page leaves undefined above A0 as private use "
     "U+F8C1-F8C8"),
    (932, "80-A0 FD-FF", "glibc's CP932 leaves 80, A0 and FD-FF undefined, which Windows and Python read as "
     "U+0080 and private use U+F8F0-F8F3 (a load keeps them as bytes)"),
    (936, "80-FF", "Windows reads 80 as the euro sign and FF as private use U+F8F5"),
    (936, "A140-A1A0 A240-A2A0 A2AB-A2B0 A2E3-A2E4 A2EF-A2F0 A2FD-A3A0 A440-A4A0 A4F4-A5A0 A5F7-A6A0 "
     "A6B9-A6C0 A6D9-A6DF A6EC-A6ED A6F3 A6F6-A7A0 A7C2-A7D0 A7F2-A7FE A896-A8A0 A8BC A8BF A8C1-A8C4 "
     "A8EA-A8FE A958 A95B A95D-A95F A989-A995 A997-A9A3 A9F0-A9FE AAA1-AFFE D7FA-D7FE F8A1-FDFE "
     "FE50-FEFE", "Windows reads GBK's user-defined areas and the codes it leaves unassigned as private "
     "use U+E000-U+E865"),
    (949, "80-FF", "Windows reads 80 as U+0080 and FF as private use U+F8F7"),
    (949, "C9A1-C9FE FEA1-FEFE", USER_ROWS),
    (950, "80-FF", "Windows reads 80 as U+0080 and FF as private use U+F8F8"),
    (950, "8140-A0FE C6A1-C8FE FA40-FEFE", "Windows reads Big5's user-defined areas as private use, "
     "where Python's codec reads C6A1-C7FC as the ETEN kana, Cyrillic and circled numbers"),
    (1361, "5C", "glibc's Johab reads 5C as the won sign, as KS C 5636 does, where Python reads a backslash"),
    (1361, "8441-8443 8445 8448-8449 8451-8453 8455-845D", "glibc's Johab leaves the codes of a lone "
     "jamo with fillers undefined (a load keeps them as bytes)"),
    (1361, "D9E8", "glibc's Johab reads D9E8 as U+327E, which Python's codec leaves undefined"),
    (10007, "FF", "Windows keeps the currency sign at FF, where Python's codec has the later euro sign"),
    (50220, "0E-0F", "ICU's ISO-2022-JP refuses SO and SI, which the page does not use"),
    (50220, "1B24422141-1B24422142 1B2442215D 1B24422171-1B24422172 1B2442224C", JIS_SYMBOLS),
    (50220, "1B24422D21-1B24422D7C", NEC_ROW_13),
    (50220, "1B24427921-1B24427C7E", NEC_SELECTED),
    (50225, "1B2429430E2124 1B2429430E2129-1B2429430E212A 1B2429430E212D 1B2429430E2226 1B2429430E2241",
     "ICU's ISO-2022-KR reads six KS X 1001 symbols as IBM's table does (・ ‐ — 〜 ˜ ◉), where Python, "
     "as Windows' 949, reads · soft hyphen ― ∼ ～ ⊙"),
    (50225, "1B2429430E2266-1B2429430E2267", LATER_SIGNS),
    (50225, "1B2429430E4921-1B2429430E497E 1B2429430E7E21-1B2429430E7E7E", USER_ROWS),
    (51932, "80-9F", EUC_C1),
    (51932, "8EE0-8EE2", "ICU's EUC-JP reads three codes past the half-width katakana as ¢ £ ¬, which "
     "it cannot write (a load keeps them as bytes)"),
    (51932, "A1C1-A1C2 A1DD A1F1-A1F2 A2CC", JIS_SYMBOLS),
    (51932, "8FA2B7", "Windows reads JIS X 0212's tilde as the full-width ～"),
    (51932, "ADA1-ADFC", NEC_ROW_13),
    (51932, "F9A1-FCFE", NEC_SELECTED),
    (51932, "8FF3A1-8FF3B7", "ICU's EUC-JP reads IBM's Roman numerals in JIS X 0212's row F3"),
    (51949, "80-9F", EUC_C1),
    (51949, "A2E6-A2E7", LATER_SIGNS),
    (51949, "A4D4", "ICU's EUC-KR reads the Hangul filler, which Python's codec leaves undefined"),
    (51949, "C9A1-C9FE FEA1-FEFE", USER_ROWS),
    (52936, "7E7B2124 7E7B212A", "ICU's HZ reads GB 2312 as Windows' 936 does: the middle dot and the "
     "em dash for ・ and ―"),
    (52936, "7E7B2221-7E7B2230 7E7B2263-7E7B2264 7E7B226F-7E7B2270 7E7B227D-7E7B227E 7E7B2474-7E7B247E "
     "7E7B2577-7E7B257E 7E7B2639-7E7B2640 7E7B2659-7E7B267E 7E7B2742-7E7B2750 7E7B2772-7E7B277E "
     "7E7B283B-7E7B2844 7E7B286A-7E7B2923 7E7B2970-7E7B2F7E 7E7B577A-7E7B577E 7E7B7821-7E7B7D7E",
     "ICU's HZ reads GB 2312 as Windows' 936 does: GBK's additions, and private use for the codes it "
     "leaves unassigned"),
    (54936, "A8BC", "GB18030-2005 moved ḿ from private use U+E7C7 to U+1E3F, as ICU reads it"),
]


def rows():
    for page in PAGES:
        yield page, b"", b""
        if page in DOUBLE_BYTE:
            for lead in range(0x80, 0x100):
                yield page, bytes([lead]), b""
        if page == 51932:
            for first in range(0xA1, 0xFF):
                yield page, bytes([0x8F, first]), b""
        if page == 54936:
            for first in GB18030_FIRST:
                for second in range(0x30, 0x3A):
                    for third in GB18030_THIRD:
                        yield page, bytes([first, second, third]), b""
        if page in SHIFTED:
            start, shift_in, shift_out = SHIFTED[page]
            for first in range(0x21, 0x7E if page == 52936 else 0x7F):
                yield page, start + shift_in + bytes([first]), shift_out


def reading(page, data):
    try:
        text = data.decode(PAGES[page])
    except UnicodeDecodeError:
        return "-"
    return "%X" % ord(text) if len(text) == 1 else "-"


def ranges(text):
    for item in text.split():
        first, _, last = item.partition("-")
        yield bytes.fromhex(first), bytes.fromhex(last or first)


def known_of(page, sequence):
    for known in KNOWN:
        for first, last in ranges(known[1]):
            if known[0] == page and len(sequence) == len(first) and first <= sequence <= last:
                return known
    return None


def fnv1a(text):
    digest = 0xCBF29CE484222325
    for byte in text.encode("ascii"):
        digest = ((digest ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % digest


def hex_or_dash(data):
    return data.hex().upper() if data else "-"


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "--row":
        page, prefix = int(sys.argv[2]), bytes.fromhex(sys.argv[3].replace("-", ""))
        suffix = bytes.fromhex(sys.argv[4].replace("-", "")) if len(sys.argv) > 4 else b""
        print(" ".join(reading(page, prefix + bytes([b]) + suffix) for b in range(256)))
        return
    print("# Written by python-codecs.py with Python %d.%d.%d; see there." % sys.version_info[:3])
    readings_of_known = {id(k): [] for k in KNOWN}
    row_lines = []
    for page, prefix, suffix in rows():
        entries = []
        for b in range(256):
            value = reading(page, prefix + bytes([b]) + suffix)
            known = known_of(page, prefix + bytes([b]))
            if known:
                readings_of_known[id(known)].append(value)
                value = "*"
            entries.append(value)
        row_lines.append("row %d %s %s %s" % (page, hex_or_dash(prefix), hex_or_dash(suffix),
                                              fnv1a(" ".join(entries))))
    for page, codec in PAGES.items():
        print("page %d %s" % (page, codec))
    for known in KNOWN:
        print("known %d %s %s %s" % (known[0], fnv1a(" ".join(readings_of_known[id(known)])),
                                     known[1].replace(" ", ","), known[2]))
    print("\n".join(row_lines))


main()
