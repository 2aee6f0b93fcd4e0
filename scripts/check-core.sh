#!/usr/bin/env bash
# The core must stay buildable and testable without a display: no file compiled into
# zelvo_core may include a Qt header, and nothing linked from it may pull in Qt. Its layers
# include only downwards (the rules below), and so do the Qt side's: platform/qt/ and the forms/
# folders, each forms folder ranked with its subsystem. Run after a build; $1 is the build folder, whose
# zelvo_core_files.txt lists the core's files as src/CMakeLists.txt gathers them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${ZELVO_BUILD_DIR:-$root/build}}
status=0

list="$build/zelvo_core_files.txt"
if [ ! -f "$list" ]; then
  echo "check-core: $list is missing; configure the build first" >&2
  exit 1
fi
files=$(grep -v '^$' "$list" || true)

hits=$(cd "$root/src" && [ -n "$files" ] && grep -nE '^\s*#\s*include\s*<(Q[A-Za-z_]*|Qt[A-Za-z]*/[^>]*)>' $files || true)
if [ -n "$hits" ]; then
  echo "check-core: core files include Qt headers (move the code to platform/qt/ or a forms/ folder):" >&2
  echo "$hits" >&2
  status=1
fi

# The layering: what each folder's files may include of ours besides their own folder. A
# folder the build lists without a rule here fails the check, so a new subsystem gets one.
python3 - "$root/src" "$list" <<'PY' || status=1
import os, re, sys
src, listing = sys.argv[1], sys.argv[2]

control = {"editor", "view", "commands"}
lower = {"platform", "textbuf"}
rules = {
    "platform": set(),
    "textbuf": {"platform"},
    "syntax": lower,
    "emmet": lower,
    "settings": lower | {"syntax"},
    "markdown": lower | {"syntax"},
    # The language-server types and the hover window's text: its colours are mixed and
    # written as the theme code does, its documentation converted from Markdown.
    "lsp": lower | {"settings", "markdown"},
    # The control's member files and its state parts: besides these folders, only the
    # headers named in control_headers.
    **{c: lower | control for c in control},
    "search": lower | control | {"syntax", "settings"},
    # ui/ and app/ meet in one direction: app/ may include ui/, never the reverse.
    "ui": lower | control | {"syntax", "settings", "search", "emmet", "markdown", "lsp"},
    "app": lower | control | {"syntax", "settings", "search", "emmet", "markdown", "lsp", "ui"},
    "tools": lower | control | {"syntax", "settings", "search", "emmet", "markdown", "lsp", "ui", "app"},
}
# What the control may include from above it: the syntax state types its parts hold and the
# block scanner, the tag-comment rule, the rule for sections in strings, the reading of pattern
# literals, the measure of a number and the strings that end with their line, which its row scan
# and painter share, its own find types, the plain settings
# records it fills, the colour notations it reads, and string routines that depend on nothing.
control_headers = {
    "syntax/FontStyles.h", "syntax/QXMemoStyles.h", "syntax/HtmlSections.h", "syntax/RegEx16.h",
    "syntax/BlockScan.h", "syntax/HtmlTagComments.h", "syntax/StringSections.h", "syntax/SyntaxNames.h",
    "syntax/ScanProgress.h", "syntax/RegexLiterals.h", "syntax/NumberText.h", "syntax/LineStrings.h",
    "syntax/QXBitmap.h",
    "search/FindOptions.h", "search/QFind.h",
    "settings/EditorConfigProperties.h", "settings/ColorValues.h",
    "emmet/EmmetText.h", "lsp/LSPPosition.h",
    # The hover window the control fills and places, with its way back to the control.
    "lsp/LSPHint.h",
}
# Named exceptions, file by file.
exceptions = {
    # The syntax loader sets the control's options, through the role the control gives it.
    "syntax/QXSyntax.cpp": {"editor/MemoOptions.h", "editor/MemoSyntaxRole.h", "editor/QXMemoEditScope.h"},
    # The scan members of the control (the row scan and the fold scan's rules, with the paint
    # tokenizer they must agree with) stay in the control and share the syntax's scanning.
    "editor/QXMemoRowScan.cpp": {"syntax/ScanText.h"},
    "editor/FoldScan.cpp": {"syntax/ScanText.h"},
    "view/QXMemoTokenizer.cpp": {"syntax/ScanText.h"},
    # The language-server hooks build and read the protocol's records.
    "editor/QXMemoLSP.cpp": {"lsp/LSPTypes.h"},
}

# The Qt side. platform/qt/ hosts the control and lends every window its Qt pieces (the
# window's basics among them): it stands on the core's lower layers and the control, below
# every forms folder. A forms folder ranks with its subsystem: it includes what its subsystem
# may, platform/qt/, and the forms folders of the subsystems its own may include, so the forms
# folders keep the subsystems' order (settings/forms lowest, app/forms highest) and a lower
# one never reaches up into ui/ or app/.
qt_side_rule = lower | control

include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
failed = False


def layer(target):
    # platform/qt/ and each forms folder are layers of their own.
    parts = target.split("/")
    if len(parts) > 2 and parts[1] in ("qt", "forms"):
        return f"{parts[0]}/{parts[1]}"
    return parts[0]


def allowed(path, folder, target):
    to = layer(target)
    if folder == "platform/qt":
        return to == folder or to in qt_side_rule
    if folder.endswith("/forms"):
        subsystem = folder.split("/", 1)[0]
        if to in (folder, "platform/qt"):
            return True
        if to.endswith("/forms"):
            return to.split("/", 1)[0] in rules[subsystem]
        folder = subsystem
    if to == folder:
        return True
    if "/" in to:
        return False
    if to in rules[folder]:
        return True
    if folder in control and target in control_headers:
        return True
    return target in exceptions.get(path, set())


core_files = open(listing, encoding="utf-8").read().split()
qt_side = sorted(
    path
    for path in (os.path.relpath(os.path.join(d, name), src) for d, _, names in os.walk(src) for name in names)
    if path.endswith((".h", ".cpp")) and (layer(path) == "platform/qt" or layer(path).endswith("/forms"))
)
for path in core_files + qt_side:
    folder = layer(path)
    if folder.split("/", 1)[0] not in rules:
        print(f"check-core: no layering rule for src/{folder}/ ({path}): add one to scripts/check-core.sh",
              file=sys.stderr)
        failed = True
        continue
    with open(f"{src}/{path}", encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = include.match(line)
            if not m or "/" not in m.group(1):
                continue
            target = m.group(1)
            if allowed(path, folder, target):
                continue
            print(f"check-core: src/{path}:{number}: {folder}/ may not include {target}", file=sys.stderr)
            failed = True
if failed:
    print("check-core: lower layers never include higher ones (the rules are in scripts/check-core.sh)", file=sys.stderr)
sys.exit(1 if failed else 0)
PY

# A core-only test binary links zelvo_core with everything it carries; Qt must not be there.
found=0
for bin in "$build"/tests/zelvo_tests_*; do
  [ -x "$bin" ] || continue
  case "$(basename "$bin")" in zelvo_tests_gui|*_qt) continue ;; esac
  found=1
  if readelf -d "$bin" | grep -q 'NEEDED.*libQt'; then
    echo "check-core: $(basename "$bin") links Qt: zelvo_core or a test helper depends on Qt" >&2
    status=1
  fi
done
if [ $found -eq 0 ]; then
  echo "check-core: no core test binary found in $build/tests; build first" >&2
  status=1
fi

# Further include rules, each in its own script (one line each).
"$root/scripts/check-includes.sh" || status=1
exit $status
