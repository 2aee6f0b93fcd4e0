#!/usr/bin/env python3
"""Per-character comparison of what the shipped definitions paint with an outside tokenizer.

Usage: scripts/compare-tokens.py LANGUAGE [FILE_OR_FOLDER...]
  LANGUAGE: c, cpp, python, javascript, css, shell, html
  ZELVO_BUILD_DIR names the build directory (default build/); zelvo-paint-check is built there
  when missing. ZELVO_COMPARE_FILES caps the files taken (default 300).

Paints each file with zelvo-paint-check (classes mode: one letter per UTF-16 unit), tokenizes it
with pygments (python: the tokenize module), maps both sides to three classes (comment, string,
number; anything else is other) and prints per class the precision and recall of our painting
against the outside tokenizer, the characters each side gives the class, and the mismatch forms
that cost most characters, each as "their token type, their class -> our letters" with a
file:line example. Our letters: C comment, S string, N number, K keyword, T tag, B block,
Y symbol, . other. An HTML page loads its embedded languages through the HtmlMulti.ini beside
HTML.syx, as the window does. Files the tokenizer rejects are left out and counted. The figures
depend on the pygments version (2.20 when this was written).

Without FILE_OR_FOLDER each language takes what a Debian machine has: C the kernel tree that
bench/kernel-files.sh extracts into the build directory, C++ /usr/include/c++/*, Python the
standard library, JavaScript /usr/lib/node_modules, CSS /usr/share/**/*.css, shell the scripts
under /usr/bin and /usr/share whose first line names sh or bash, HTML /usr/share/doc/**/*.html.
Of those, files over 1 MB are left out and at most the cap are taken, spread evenly over the
sorted list so that a rerun compares the same files.

What is left out of the comparison ("neither"), as the outside tokenizer's conventions rather
than errors on either side:
- whitespace and line ends, anywhere;
- C and C++: preprocessor lines (pygments paints them Comment.Preproc whole, with the file name
  of an #include as Comment.PreprocFile), though comments on them are compared; the body of
  #if 0, which pygments paints as a comment;
- the sign pygments puts in front of a number (-1): an operator, no part of the literal;
- string prefixes (u8, L, R, r, b, f: String.Affix, and the prefix letters of Python's STRING
  tokens); escapes are strings where they stand inside a string and left out outside one;
  the quotes of a string and raw-string delimiters are part of it on both sides;
- JavaScript: the substitutions ${...} of a template literal (their code may be painted as
  string or as code); a regular-expression literal (String.Regex) is a string, and where we
  paint one with a block colour that counts as string too;
- CSS: the argument of url() written without quotes, which CSS reads as a token of its own
  and pygments types as String.Other; the unit after a number (10px, 50%, 1.5em): no part of the number on either side; a
  dimension or a colour pygments takes for a name (in @media, in custom properties) is a number;
- shell: expansions inside double quotes ($x, $(...), $((...)), ${...}, `...`, and all that
  stands in them), which may be painted as string or as code; ${ and ` themselves, which
  pygments types as strings; a here-document whole (from <<WORD to the line that ends it): the
  definition paints its body as text that holds no strings, numbers or keywords, pygments as one
  string;
- Python: tokenize's spans; a triple-quoted string (a docstring or not) painted with the
  comment colour counts as string, since the definition paints them so by design;
- HTML: outside <script> and <style> sections only comments, attribute-value strings and the
  markup around them (tag names, attribute names, =, < and >) are compared, not text content,
  entities or the doctype; inside the sections the JavaScript and CSS rules above apply.
Lines the editor and this script split differently (an encoding the editor reads otherwise) are
left out and counted.
"""
import bisect
import collections
import glob
import io
import os
import re
import subprocess
import sys
import tokenize

from source_files import files_under

try:
    from pygments import lexers, token as T
except ImportError:  # told in main()
    lexers = T = None

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("ZELVO_BUILD_DIR", os.path.join(ROOT, "build"))
TOOL = os.path.join(BUILD, "zelvo-paint-check")
SYNTAX = os.path.join(ROOT, "data", "Syntax")
CAP = int(os.environ.get("ZELVO_COMPARE_FILES", "300"))
LARGEST = 1 << 20
CLASSES = {"C": "comment", "S": "string", "N": "number"}
NEITHER = "-"
OTHER = "O"

DEFINITIONS = {"c": "Cpp.syx", "cpp": "Cpp.syx", "python": "Python.syx", "javascript": "JavaScript.syx",
               "css": "CSS.syx", "shell": "Shell.syx", "html": "HTML.syx"}


# ---- the files of a language ---------------------------------------------------------------

def names_sh_or_bash(path):
    try:
        with open(path, "rb") as f:
            first = f.readline(200)
    except OSError:
        return False
    return re.match(rb"#!\s*\S*/(env\s+)?(ba)?sh\b", first) is not None


def default_roots(language):
    """(roots, file filter, what is missing when the roots are absent)."""
    if language == "c":
        roots = sorted(glob.glob(os.path.join(BUILD, "kernel", "linux-source-*")))
        return roots, lambda p: p.endswith((".c", ".h")), "the kernel tree: run bench/kernel-files.sh"
    if language == "cpp":
        return sorted(glob.glob("/usr/include/c++/*")), lambda p: True, "/usr/include/c++ (g++)"
    if language == "python":
        return sorted(glob.glob("/usr/lib/python3.[0-9]*")), lambda p: p.endswith(".py"), "/usr/lib/python3.*"
    if language == "javascript":
        roots = [r for r in ["/usr/lib/node_modules"] if os.path.isdir(r)]
        return roots, lambda p: p.endswith(".js"), "/usr/lib/node_modules (npm)"
    if language == "css":
        return ["/usr/share"], lambda p: p.endswith(".css"), "CSS files under /usr/share"
    if language == "shell":
        def script(p):
            return os.path.isfile(p) and not os.path.islink(p) and names_sh_or_bash(p)
        return ["/usr/bin", "/usr/share"], script, "sh or bash scripts under /usr/bin and /usr/share"
    if language == "html":
        return ["/usr/share/doc"], lambda p: p.endswith((".html", ".htm")), "HTML files under /usr/share/doc"
    raise SystemExit(f"compare-tokens: no language {language!r}; one of {', '.join(DEFINITIONS)}")


def files_of(language, args):
    roots, wanted, missing = default_roots(language)
    if args:
        return files_under(args, wanted)
    found = [p for p in files_under([r for r in roots if os.path.exists(r)], wanted)
             if os.path.isfile(p) and not os.path.islink(p) and 0 < os.path.getsize(p) <= LARGEST]
    if not found:
        raise SystemExit(f"compare-tokens: no {language} files by default: {missing}, "
                         "or name files or folders")
    if len(found) <= CAP:
        return found
    return [found[i * len(found) // CAP] for i in range(CAP)]


# ---- the outside tokenizer's classes ---------------------------------------------------------

def read_text(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8-sig")
    except UnicodeDecodeError:
        text = data.decode("latin-1")
    return data, text.replace("\r\n", "\n").replace("\r", "\n")


def class_of_type(ttype):
    """The class of a pygments token type, or NEITHER."""
    if ttype in T.Comment.Preproc or ttype in T.Comment.PreprocFile:
        return NEITHER
    if ttype in T.Comment:
        return "C"
    if ttype in T.String.Affix:
        return NEITHER
    if ttype in T.String:
        return "S"
    if ttype in T.Number:
        return "N"
    return OTHER


def preproc_lines(tokens, text):
    """The spans of the lines pygments paints as preprocessor lines: left out whole, but for
    the comments on them."""
    spans = []
    for start, ttype, value in tokens:
        if ttype in T.Comment.Preproc and value.startswith("#"):
            end = start
            while True:  # a line continued with a backslash goes on
                end = text.find("\n", end)
                if end < 0 or end == 0 or text[end - 1] != "\\":
                    break
                end += 1
            spans.append((start, len(text) if end < 0 else end))
    return spans


DIMENSION = re.compile(r"[0-9]*\.?[0-9]+")


def in_string(tokens, i, step):
    """Whether the first token from i on in the direction of step that is no escape belongs to
    a string: an escape between two such tokens stands inside a string."""
    i += step
    while 0 <= i < len(tokens) and tokens[i][1] in T.String.Escape:
        i += step
    return 0 <= i < len(tokens) and tokens[i][1] in T.String


def adjust(language, tokens):
    """(start, type name, class, ours-as) per token, or per piece of one, after the conventions
    of the docstring; ours-as maps one of our letters to a class inside the piece (a regex
    painted as a block)."""
    out = []
    interpol = 0       # depth in a template literal's ${...}
    nest = []          # a shell's open double quotes and expansions, innermost last
    for i, (start, ttype, value) in enumerate(tokens):
        cls = class_of_type(ttype)
        name = str(ttype).replace("Token.", "").replace("Literal.", "")
        before = tokens[i - 1] if i else (start, T.Text, "")
        ours_as = None
        if ttype in T.String.Escape and not (in_string(tokens, i, -1) and in_string(tokens, i, 1)):
            cls = NEITHER
        if ttype in T.Number and value[:1] in "+-":
            out.append((start, name, NEITHER, None))  # the sign is no part of the literal
            start += 1
        if language in ("c", "cpp") and ttype is T.Comment:
            cls = NEITHER  # the body of #if 0
        if language in ("javascript", "html"):
            if ttype in T.String.Interpol:
                interpol += 1 if value.endswith("{") else -1
                cls = NEITHER
            elif interpol > 0:
                cls = NEITHER
            if ttype in T.String.Regex:
                ours_as = ("B", "S")
        if language in ("css", "html"):
            number = DIMENSION.match(value)
            if ttype in T.String.Other and not value.startswith(("'", '"')):
                cls = NEITHER  # an unquoted url(...): a token of its own, no string
            if ttype in T.Keyword.Type and before[1] in T.Number and before[0] + len(before[2]) == start:
                cls = NEITHER  # the unit of a number
            elif ttype in T.Name.Namespace and before[2] == "#" and re.fullmatch(r"[0-9a-fA-F]{3,8}", value):
                out[-1] = (before[0], name, "N", None)  # a colour pygments takes for a name
                cls = "N"
            elif ttype in T.Name and number:
                # A dimension pygments takes for a name (in @media, in a custom property).
                out.append((start, name, "N", None))
                start, cls = start + number.end(), NEITHER
        if language == "shell":
            # Double quotes and the expansions ($(...), $((...)), ${...}, `...`) nest: what
            # stands in the outermost quotes but in no expansion is string, the rest inside
            # them is left out; ${ and ` quote nothing.
            if ttype in T.String.Double and value in ('"', '$"'):
                closing = bool(nest) and nest[-1] == '"'
                nest.pop() if closing else nest.append('"')
                cls = "S" if len(nest) == (0 if closing else 1) else NEITHER
            else:
                opener = {"$(": ")", "$((": "))", "${": "}"}.get(value)
                if opener and (ttype in T.Keyword or ttype in T.String.Interpol):
                    nest.append(opener)
                elif ttype in T.String.Backtick and value == "`":
                    nest.pop() if nest and nest[-1] == "`" else nest.append("`")
                elif nest and value == nest[-1] and (ttype in T.Keyword or ttype in T.String.Interpol):
                    nest.pop()
                if ttype in T.String.Interpol or ttype in T.String.Backtick:
                    cls = NEITHER
                elif '"' in nest:
                    cls = "S" if nest == ['"'] and ttype in T.String else NEITHER
            if ttype in T.String and value.startswith("<<"):
                # A here-document is left out whole: the definition paints its body as text
                # that holds no strings, numbers or keywords, where pygments takes it for one
                # string.
                out.append((start, name, NEITHER, None))
                continue
        out.append((start, name, cls, ours_as))
    return out


def html_spans(text):
    """Where the <script> and <style> sections' code lies."""
    spans = []
    for m in re.finditer(r"<(script|style)\b[^>]*>(.*?)</\1\s*>", text, re.S | re.I):
        spans.append((m.start(2), m.end(2)))
    return spans


def pygments_tokens(language, text):
    lexer = {"c": lexers.CLexer, "cpp": lexers.CppLexer, "javascript": lexers.JavascriptLexer,
             "css": lexers.CssLexer, "shell": lexers.BashLexer, "html": lexers.HtmlLexer}[language]
    tokens = list(lexer(stripnl=False, stripall=False, ensurenl=False).get_tokens_unprocessed(text))
    out = adjust(language, tokens)
    if language in ("c", "cpp"):
        spans = preproc_lines(tokens, text)
        starts = [lo for lo, _ in spans]
        kept = []
        for s, n, c, o in out:
            k = bisect.bisect_right(starts, s) - 1
            if k >= 0 and s < spans[k][1] and c != "C":
                c = NEITHER
            kept.append((s, n, c, o))
        out = kept
    if language == "html":
        sections = html_spans(text)
        starts = [lo for lo, _ in sections]
        markup = ("Name.Tag", "Name.Attribute", "Operator", "Punctuation")
        kept = []
        for s, n, c, o in out:
            k = bisect.bisect_right(starts, s) - 1
            inside = k >= 0 and s < sections[k][1]
            if not inside and c == OTHER and not n.startswith(markup):
                c = NEITHER  # text content, entities
            kept.append((s, n, c, o))
        out = kept
    return out


def python_tokens(data, text):
    """tokenize's tokens as (start, type name, class, ours-as), offsets into text."""
    lines = text.split("\n")
    offsets = [0]
    for line in lines:
        offsets.append(offsets[-1] + len(line) + 1)
    out = [(0, "(between tokens)", OTHER, None)]
    for t in tokenize.tokenize(io.BytesIO(data).readline):
        if t.type in (tokenize.ENCODING, tokenize.ENDMARKER, tokenize.NL, tokenize.NEWLINE,
                      tokenize.INDENT, tokenize.DEDENT):
            continue
        start = offsets[t.start[0] - 1] + t.start[1]
        end = offsets[t.end[0] - 1] + t.end[1]
        name = tokenize.tok_name[t.type]
        if t.type == tokenize.STRING:
            prefix = len(t.string) - len(t.string.lstrip("rRbBuUfF"))
            triple = t.string[prefix:prefix + 3] in ('"""', "'''")
            if prefix:
                out.append((start, name, NEITHER, None))
            out.append((start + prefix, name + ("'''" if triple else ""), "S", ("C", "S") if triple else None))
        elif t.type == tokenize.COMMENT:
            out.append((start, name, "C", None))
        elif t.type == tokenize.NUMBER:
            out.append((start, name, "N", None))
        else:
            out.append((start, name, OTHER, None))
        out.append((end, "(between tokens)", OTHER, None))
    return out


# ---- comparing ------------------------------------------------------------------------------

def utf16_units(line):
    """The index of each UTF-16 unit's code point in line."""
    units = []
    for i, c in enumerate(line):
        units.extend([i, i] if ord(c) > 0xFFFF else [i])
    return units


class Tally:
    def __init__(self):
        self.ours = collections.Counter()
        self.theirs = collections.Counter()
        self.both = collections.Counter()
        self.compared = 0
        self.forms = {c: collections.defaultdict(lambda: [0, 0, None]) for c in CLASSES}

    def add_file(self, path, text, tokens, rows):
        """tokens: (start, type name, class, ours-as) sorted by start, each running to the next."""
        lines = text.split("\n")
        line_starts = [0]
        for line in lines:
            line_starts.append(line_starts[-1] + len(line) + 1)
        # Our letter per code point of text (None where the rows and lines disagree).
        ours = [None] * len(text)
        skipped = 0
        for n, line in enumerate(lines):
            if n >= len(rows):
                break
            units = utf16_units(line)
            if len(units) != len(rows[n]):
                skipped += 1
                continue
            base = line_starts[n]
            for u, letter in zip(units, rows[n]):
                ours[base + u] = letter
        for k, (start, name, cls, ours_as) in enumerate(tokens):
            end = tokens[k + 1][0] if k + 1 < len(tokens) else len(text)
            if cls == NEITHER or end <= start:
                continue
            missed = collections.Counter()
            painted = []
            for i in range(start, min(end, len(text))):
                letter = ours[i]
                if letter is None or text[i].isspace():
                    continue
                if ours_as and letter == ours_as[0]:
                    mine = ours_as[1]
                else:
                    mine = letter if letter in CLASSES else OTHER
                self.compared += 1
                self.theirs[cls] += 1
                self.ours[mine] += 1
                if mine == cls:
                    self.both[cls] += 1
                else:
                    for c in {cls, mine} & CLASSES.keys():
                        missed[c] += 1
                if not painted or painted[-1] != letter:
                    painted.append(letter)
            for c, count in missed.items():
                form = self.forms[c][(name, cls, "".join(painted)[:8])]
                form[0] += count
                form[1] += 1
                if form[2] is None:
                    line = bisect.bisect_right(line_starts, start) - 1
                    form[2] = f"{path}:{line + 1}: {text[start:min(end, start + 40)]!r}"
        return skipped

    def report(self, language, files, left_out, skipped_rows, top=8):
        rows = f", {skipped_rows} lines left out (split or read otherwise)" if skipped_rows else ""
        print(f"{language}: {files} files compared ({left_out} left out), {self.compared} characters "
              f"compared{rows}")
        print(f"  {'class':8} {'precision':>9} {'recall':>7} {'ours':>9} {'theirs':>9}")
        for c, label in CLASSES.items():
            precision = self.both[c] / self.ours[c] if self.ours[c] else float("nan")
            recall = self.both[c] / self.theirs[c] if self.theirs[c] else float("nan")
            print(f"  {label:8} {precision:9.4f} {recall:7.4f} {self.ours[c]:9d} {self.theirs[c]:9d}")
        for c, label in CLASSES.items():
            forms = sorted(self.forms[c].items(), key=lambda kv: -kv[1][0])[:top]
            if not forms:
                continue
            print(f"  {label} mismatches (chars, tokens: their token type, their class -> our letters):")
            for (name, cls, painted), (chars, count, example) in forms:
                print(f"    {chars:8d} {count:6d}  {name} {cls} -> {painted}   e.g. {example}")


def painted_rows(language, paths):
    """{path: [letters per row]} from zelvo-paint-check."""
    rows = {}
    definition = os.path.join(SYNTAX, DEFINITIONS[language])
    for i in range(0, len(paths), 100):
        out = subprocess.run([TOOL, "classes", definition] + paths[i:i + 100], check=True,
                             stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")
        current = None
        for line in out.split("\n"):
            if line.startswith("F\t"):
                current = rows.setdefault(line.split("\t")[1], [])
            elif current is not None:
                current.append(line)
    return rows


def main():
    if lexers is None:
        raise SystemExit("compare-tokens: pygments is missing (scripts/install-deps.sh python3-pygments)")
    if len(sys.argv) < 2:
        raise SystemExit(__doc__.split("\n\n")[1])
    language = sys.argv[1]
    if language not in DEFINITIONS:
        raise SystemExit(f"compare-tokens: no language {language!r}; one of {', '.join(DEFINITIONS)}")
    if not os.path.exists(TOOL):
        subprocess.run(["cmake", "--build", BUILD, "--target", "zelvo-paint-check"], check=True,
                       stdout=subprocess.DEVNULL)
    files = files_of(language, sys.argv[2:])
    tally = Tally()
    rows = painted_rows(language, files)
    left_out = skipped_rows = 0
    for path in files:
        try:
            data, text = read_text(path)
            tokens = python_tokens(data, text) if language == "python" else pygments_tokens(language, text)
        except (SyntaxError, tokenize.TokenError, UnicodeDecodeError, OSError):
            left_out += 1
            continue
        if path not in rows:
            left_out += 1
            continue
        skipped_rows += tally.add_file(path, text, tokens, rows[path])
    tally.report(language, len(files) - left_out, left_out, skipped_rows)


if __name__ == "__main__":
    main()
