#!/usr/bin/env bash
# The sources the build compiles eight to a unit (zelvo_compile_in_units, CMakeLists.txt) share
# one translation unit: a file-local name (a static function or variable at namespace scope, or
# anything in an anonymous namespace) that two sources of one unit both define no longer stays
# in its file. Two functions of one name and different parameters become overloads, and a call
# meant for one may bind to the other without a word from the compiler. This fails when two
# sources of one unit define the same such name, and when a source of a unit has no compile
# command of its own in compile_commands.json.
#
# The units are read from the build folder's zelvo_units.txt, which the function that writes
# them lists them in. Each unit is parsed by clang as the build compiles it (its command in
# compile_commands.json) and its declarations matched with clang-query: the parser decides
# linkage, scope and what a macro expands to, which a pattern over the text cannot, and unlike
# the objects' symbol tables it still sees a static function the optimiser inlined away.
# Run after configuring; $1 is the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${ZELVO_BUILD_DIR:-$root/build}}
for f in zelvo_units.txt compile_commands.json; do
  if [ ! -f "$build/$f" ]; then
    echo "check-units: $build/$f is missing; configure the build first" >&2
    exit 1
  fi
done
query=$(command -v clang-query-14 || command -v clang-query || true)
if [ -z "$query" ]; then
  echo "check-units: clang-query is missing (scripts/install-deps.sh installs clang-tools-14)" >&2
  exit 1
fi

python3 - "$root" "$build" "$query" <<'PY'
import concurrent.futures, json, os, re, subprocess, sys, tempfile

root, build, query = sys.argv[1:4]
units = []
for line in open(os.path.join(build, "zelvo_units.txt"), encoding="utf-8"):
    fields = line.rstrip("\n").split("\t")
    if len(fields) > 1:
        units.append((fields[0], fields[1:]))

failed = False
commands = {e["file"] for e in json.load(open(os.path.join(build, "compile_commands.json"), encoding="utf-8"))}
for unit, members in units:
    for member in members:
        if os.path.join(root, member) not in commands:
            print(f"check-units: {member} (of {unit}) has no compile command of its own in "
                  "compile_commands.json", file=sys.stderr)
            failed = True

# Names at namespace scope that the file keeps to itself, spelled in one source of the unit.
FILE_LOCAL = ("hasDeclContext(anyOf(translationUnitDecl(), namespaceDecl())), "
              "anyOf(functionDecl(), varDecl(), recordDecl(), enumDecl(), functionTemplateDecl(), "
              "classTemplateDecl()), "
              "anyOf(functionDecl(isStaticStorageClass()), varDecl(isStaticStorageClass()), "
              "hasAncestor(namespaceDecl(isAnonymous())))")


def in_file(member):
    # clang-query's strings take no escapes: every character but a letter or digit in brackets.
    return "(^|/)" + "".join(c if c.isalnum() else f"[{c}]" for c in member) + "$"


LOC = r"(?:col:\d+|line:\d+:\d+|<scratch space>:\d+:\d+|<built-in>:\d+:\d+|<invalid sloc>|[^\s<>,]+:\d+:\d+)"
HEAD = re.compile(rf"^(\w+) 0x[0-9a-f]+(?: parent 0x[0-9a-f]+)?(?: prev 0x[0-9a-f]+)? <({LOC})(?:, {LOC})?> (?:{LOC} )?(.*)$")
FLAGS = {"imported", "hidden", "implicit", "used", "referenced", "invalid", "constexpr", "consteval"}
TAGS = {"struct", "class", "union", "__interface"}


def name_of(line):
    """The declared name and the line of the source it starts on, from the first line of a
    declaration's AST dump; None for an unnamed one."""
    m = HEAD.match(line)
    if not m:
        return None
    kind, begin, rest = m.groups()
    words = rest.split(" ")
    while words and words[0] in FLAGS:
        words.pop(0)
    if kind.endswith("RecordDecl") or kind.endswith("SpecializationDecl") or kind == "EnumDecl":
        if words and words[0] in TAGS:
            words.pop(0)
    if not words or not words[0] or words[0].startswith("'") or words[0] == "definition":
        return None
    at = re.match(r"^[^<].*:(\d+):\d+$", begin)
    return words[0], (int(at.group(1)) if at else None)


def parsed(source, members):
    """{member: {name: line}} for the members as source (a unit, or one member) holds them, or
    the compiler's complaint."""
    with tempfile.NamedTemporaryFile("w", suffix=".query", delete=False) as q:
        q.write("set output dump\n")
        for member in members:
            q.write(f'match namedDecl(isExpansionInFileMatching("{in_file(member)}"), {FILE_LOCAL})\n')
    try:
        # Without warnings, and without the functions' bodies, whose names are not file-local
        # ones: about a quarter less work.
        run = subprocess.run([query, "-p", build, "--extra-arg=-w", "--extra-arg=-Xclang",
                              "--extra-arg=-skip-function-bodies", "-f", q.name, source],
                             capture_output=True, text=True, errors="replace")
    finally:
        os.unlink(q.name)
    lines = run.stdout.split("\n")
    found = [{} for _ in members]
    k = 0
    for i, line in enumerate(lines):
        if re.match(r"^\d+ match(es)?\.$", line):
            k += 1
        elif line == 'Binding for "root":' and i + 1 < len(lines) and k < len(members):
            named = name_of(lines[i + 1])
            if named:
                found[k].setdefault(named[0], named[1])
    if run.returncode != 0 or k != len(members):
        return f"clang-query could not read {source}:\n{run.stderr[-4000:]}"
    return dict(zip(members, found))


def file_locals(unit, members):
    """{member: {name: line}} for the unit, or an error text. A unit that does not parse (two of
    its sources define one name with one type: the build fails there too) is read source by
    source, so that the report still names what they share."""
    whole = parsed(unit, members)
    if not isinstance(whole, str):
        return whole
    out = {}
    for member in members:
        alone = parsed(os.path.join(root, member), [member])
        if isinstance(alone, str):
            return whole
        out.update(alone)
    return out


with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
    results = list(pool.map(lambda u: file_locals(*u), units))

for (unit, members), result in zip(units, results):
    if isinstance(result, str):
        print(f"check-units: {result}", file=sys.stderr)
        failed = True
        continue
    where = {}
    for member in members:
        for name, line in result[member].items():
            where.setdefault(name, []).append(f"{member}:{line}" if line else member)
    for name, places in sorted(where.items()):
        if len(places) > 1:
            print(f"check-units: '{name}' is file-local in {' and '.join(places)}, which compile as one "
                  f"unit ({os.path.relpath(unit, build)}): give each a name of its own", file=sys.stderr)
            failed = True
if failed:
    sys.exit(1)
print(f"check-units: {sum(len(m) for _, m in units)} sources in {len(units)} units: each has its own "
      "compile command, and no two of a unit define the same file-local name")
PY
