#!/usr/bin/env bash
# The include rules of the layering that concern the forms and the editor control:
#  1. A forms/ folder other than app/forms/ includes no header of app/forms/: the window
#     reaches the lower forms through their own headers, and they reach the window only
#     through interfaces they define themselves (as the search worker does, AdvSearchHost).
#  2. Inside the control's folders (editor/, view/, commands/) only the control's own member
#     files include editor/QXMemo.h; the separate classes there (the hex view, the gutter ...)
#     reach the control through a host interface that the control implements.
#  3. The window's controllers (the *Controller* files of the forms folders) do not include
#     editor/QXMemo.h: they reach documents through narrow interfaces of their own.
#  4. Outside the control's folders only the files listed there include editor/QXMemo.h: the
#     others include the role of the control they need.
#  5. The control's friends are only the background thread and the undo records' view.
#  6. The file map atop editor/QXMemo.h names exactly the files that define the control's members.
# The lists below name every file the rules let through; an entry that no longer needs the
# exception fails too, so that the lists only ever shrink to what is true.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"
status=0
fail() {
  echo "check-includes: $*" >&2
  status=1
}
# The files among $2... that include a header whose path starts with $1.
including() {
  local pattern=$1
  shift
  [ $# -gt 0 ] || return 0
  grep -lE "^\s*#\s*include\s*\"$pattern" "$@" || true
}
# Each of the files $2 includes a header starting with $1 exactly when the list $3 names it;
# $4 is the complaint about an unlisted file that does, $5 the one about a listed file that
# does not (or is gone).
judge() {
  local pattern=$1 files=$2 list=$3 f
  local -A listed=() hit=()
  for f in $list; do listed[$f]=1; done
  # shellcheck disable=SC2086 # the lists split into file names
  for f in $(including "$pattern" $files); do hit[$f]=1; done
  for f in $files; do
    if [ -n "${hit[$f]:-}" ]; then
      [ -n "${listed[$f]:-}" ] || fail "$f $4"
    elif [ -n "${listed[$f]:-}" ]; then
      fail "$f $5"
    fi
  done
  for f in $list; do
    [ -f "$f" ] || fail "$f does not exist: drop it from its list in scripts/check-includes.sh"
  done
}

# --- 1. forms folders ---------------------------------------------------------------------------
# No exceptions are left: the window's controllers and dialogs reach it only through the
# interfaces they define themselves.
forms_files=$(find . -path ./app -prune -o -path '*/forms/*' \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)
judge 'app/forms/' "$forms_files" "" \
  "includes a header of app/forms/ (define an interface in its own folder that the window implements)" \
  "-"

# --- 2. editor/QXMemo.h inside the control --------------------------------------------------------
# Files that define the control's members.
control_members="
commands/QXMemoAdvancedSort.cpp
commands/QXMemoAlignColumns.cpp
commands/QXMemoCaseIndent.cpp
commands/QXMemoClipboardCommands.cpp
commands/QXMemoCommands.cpp
commands/QXMemoCompare.cpp
commands/QXMemoFileLinks.cpp
commands/QXMemoInsertNumbers.cpp
commands/QXMemoInsertRemoveText.cpp
commands/QXMemoLineSet.cpp
commands/QXMemoLineSetCommands.cpp
commands/QXMemoMoveLines.cpp
commands/QXMemoMultiSelection.cpp
commands/QXMemoReformat.cpp
commands/QXMemoRewrite.cpp
commands/QXMemoSave.cpp
commands/QXMemoSmallCommands.cpp
commands/QXMemoSplitJoin.cpp
commands/QXMemoTextTools.cpp
commands/QXMemoWhiteSpace.cpp
commands/QXMemoWordCount.cpp
editor/CharClasses.cpp
editor/QXMemoAutoClose.cpp
editor/QXMemoBackgroundJobs.cpp
editor/QXMemoBookmarks.cpp
editor/QXMemoBraces.cpp
editor/QXMemoCaret.cpp
editor/QXMemoCaretJobs.cpp
editor/QXMemoClipboard.cpp
editor/QXMemoClips.cpp
editor/QXMemoCodeQueries.cpp
editor/QXMemoColorHint.cpp
editor/QXMemoColorValues.cpp
editor/QXMemoColumnBlock.cpp
editor/QXMemoComment.cpp
editor/QXMemoCompletion.cpp
editor/QXMemoCreate.cpp
editor/QXMemoDelete.cpp
editor/QXMemoDocument.cpp
editor/QXMemoDrag.cpp
editor/QXMemoDrop.cpp
editor/QXMemoEditorConfig.cpp
editor/QXMemoEnter.cpp
editor/QXMemoEvents.cpp
editor/QXMemoFind.cpp
editor/QXMemoFoldScanMemory.cpp
editor/QXMemoFoldScanPass.cpp
editor/QXMemoFunctionList.cpp
editor/QXMemoGutterHost.cpp
editor/QXMemoHelpInsight.cpp
editor/QXMemoHexView.cpp
editor/QXMemoHighlightPaint.cpp
editor/QXMemoHighlightWords.cpp
editor/QXMemoHtmlQueries.cpp
editor/QXMemoIndentGuides.cpp
editor/QXMemoInsert.cpp
editor/QXMemoKeys.cpp
editor/QXMemoLSPHover.cpp
editor/QXMemoLineCommands.cpp
editor/QXMemoLineStyles.cpp
editor/QXMemoLinks.cpp
editor/QXMemoLSP.cpp
editor/QXMemoMessages.cpp
editor/QXMemoMouse.cpp
editor/QXMemoMove.cpp
editor/QXMemoMultiCaret.cpp
editor/QXMemoNavigation.cpp
editor/QXMemoOffsets.cpp
editor/QXMemoParameterHint.cpp
editor/QXMemoRowScan.cpp
editor/QXMemoScroll.cpp
editor/QXMemoSelection.cpp
editor/QXMemoSpelling.cpp
editor/QXMemoSyncEdit.cpp
editor/QXMemoSyntaxSets.cpp
editor/QXMemoTagTree.cpp
editor/QXMemoTags.cpp
editor/QXMemoThread.cpp
editor/QXMemoTodoList.cpp
editor/QXMemoTyping.cpp
editor/QXMemoUndoRedo.cpp
editor/QXMemoUpdateRegion.cpp
editor/QXMemoWordQueries.cpp
view/QXMemoAnnotationBar.cpp
view/QXMemoCaretView.cpp
view/QXMemoDocumentMap.cpp
view/QXMemoExport.cpp
view/QXMemoFoldCommands.cpp
view/QXMemoFoldData.cpp
view/QXMemoFolds.cpp
view/QXMemoFonts.cpp
view/QXMemoLayout.cpp
view/QXMemoLinePaint.cpp
view/QXMemoMetrics.cpp
view/QXMemoPaint.cpp
view/QXMemoPrint.cpp
view/QXMemoRowDecorations.cpp
view/QXMemoRuler.cpp
view/QXMemoSegmentColors.cpp
view/QXMemoSegments.cpp
view/QXMemoTokenizer.cpp
view/QXMemoWrap.cpp
view/QXMemoWrapBreak.cpp
"
# The friends: the background thread and the view of the control the undo records replay on.
control_friends="
editor/BackgroundThread.cpp
editor/QXMemoUndoLineView.cpp
editor/QXMemoUndoView.cpp
"
# The helpers the member files share (free functions and edit guards declared with the
# control), the macro player, which drives the control through its public commands, and the
# access to the control's roles, which hands a reader the role it asks for.
control_helpers="
editor/MacroPlayer.cpp
editor/QXMemoCompletionRequest.h
editor/QXMemoHelpers.cpp
editor/QXMemoRoles.cpp
"
control_files=$(find editor view commands -path '*/forms' -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | grep -vx editor/QXMemo.h | sort)
judge 'editor/QXMemo\.h"' "$control_files" "$control_members $control_friends $control_helpers" \
  "includes editor/QXMemo.h but is no member of the control (give it a host interface the control implements)" \
  "no longer includes editor/QXMemo.h: drop it from the lists in scripts/check-includes.sh"

# --- 3. the window's controllers ----------------------------------------------------------------
# A controller of the main window reaches a document through a narrow interface of its own
# (search/SearchDocument.h, ui/SyntaxDocument.h) or the control's roles (editor/Memo*Role.h),
# not through the whole control. No exceptions are left.
controllers_with_control=""
controller_files=$(find . -path '*/forms/*' -name '*Controller*' \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)
judge 'editor/QXMemo\.h"' "$controller_files" "$controllers_with_control" \
  "includes editor/QXMemo.h (reach the document through the controller's document interface)" \
  "no longer includes editor/QXMemo.h: drop it from controllers_with_control in scripts/check-includes.sh"

# --- 4. editor/QXMemo.h outside the control --------------------------------------------------------
# Outside the control's folders a file reaches an editor through the role it needs (the small
# windows through editor/MemoPopupWindows.h, the window's controllers through the document
# interfaces of rule 3, the search through editor/MemoSearchRole.h, the settings, themes and
# syntaxes through editor/MemoSettingsRole.h ...) or passes it on under a
# forward declaration: a touch of the control's header then rebuilds only what drives it.
# Listed: the files that still include the whole control (the controllers are rule 3's).
# What drives a whole control: its Qt host, which forwards every event, message and paint to
# it, and the text tool, which loads and saves files through a control of its own.
outside_hosts="
platform/qt/QtMemoHost.cpp
platform/qt/QtMemoHostDrag.cpp
tools/TextIoTool.cpp
"
# The main window, which makes the controls, applies the settings to them and connects
# them to its parts; its parts' hosts (MainFormHosts.h, included by MainForm.cpp alone) hand
# the controls on and clone one into another.
outside_window="
app/forms/MainForm.cpp
app/forms/MainFormHosts.h
"
outside_files=$(find . \( -path ./editor -o -path ./view -o -path ./commands \) -prune -o \( -name '*.h' -o -name '*.cpp' \) -print |
  sed 's|^\./||' | grep -v '/forms/[A-Za-z]*Controller[A-Za-z]*\.\(h\|cpp\)$' | sort)
judge 'editor/QXMemo\.h"' "$outside_files" "$outside_hosts $outside_window" \
  "includes editor/QXMemo.h (include the role it needs, or declare the control and pass it on)" \
  "no longer includes editor/QXMemo.h: drop it from its list in scripts/check-includes.sh"

# --- 5. the control's friends -------------------------------------------------------------------
friends=$(grep -hoE '^\s*friend\s+class\s+[A-Za-z_:]+' editor/QXMemo.h | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$friends" != "TBackgroundThread zelvo::MemoUndoView " ]; then
  fail "the control's friends are $friends(only TBackgroundThread and zelvo::MemoUndoView may be)"
fi

# --- 6. the control's file map ------------------------------------------------------------------
# The comment at the top of editor/QXMemo.h names the files that define the control's members,
# one a line under its folder ("// editor/", then "//   QXMemoCaret.cpp  what it holds"). A
# file that defines a member of TQXCustomMemo or TQXMemo and is not named there fails, and so
# does a name there that is no such file.
mapped=$(awk '
  /^#include/ { exit }
  /^\/\/ [a-z]+\/$/ { folder = $2; next }
  folder != "" && /^\/\/   [A-Za-z0-9_]+\.cpp/ { print folder $2 }
' editor/QXMemo.h | sort)
defining=$(grep -rlE '^[A-Za-z].*\bTQX(Custom)?Memo::~?[A-Za-z_][A-Za-z0-9_]*\s*\(' --include='*.cpp' . |
  sed 's|^\./||' | sort)
for f in $(comm -23 <(echo "$defining") <(echo "$mapped")); do
  fail "$f defines members of the control but is not in the file map at the top of editor/QXMemo.h"
done
for f in $(comm -13 <(echo "$defining") <(echo "$mapped")); do
  fail "$f is in the file map at the top of editor/QXMemo.h but defines no member of the control (or is gone)"
done

exit $status
