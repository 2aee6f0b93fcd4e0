/*
 * Gives the handler members of MemoEventHandlers their signatures, so a change to a parameter here
 * reaches the place that raises the event and every handler assigned to it. News travels to the
 * handler by value or const reference, and answers come back through non-const references or a
 * list the handler fills; the sort comparison alone answers with a return value. These are
 * aliases, not distinct types: TMemoScrollEvent and TGutterClickEvent are both void(TObject*,
 * int), so a handler put in the wrong member still compiles. Each std::function holds one target,
 * so a second assignment replaces the first, and calling an empty one throws
 * std::bad_function_call, which is why it is tested first.
 */
#pragma once
// The event types of the editor control: every event is a std::function called with the
// sender first (except the regular-expression services, which have none). A var parameter
// is a reference the handler may change; when no handler is assigned the control goes on
// with the value it put there before asking.
#include "editor/EditorMessages.h"
#include "textbuf/QXUnicodeStrings.h" // TObject, TNotifyEvent, TElWideStringList

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Only the pointer to this class is used here, so the incomplete type is enough.
// TGetImageListEvent takes a reference to that pointer: a handler answers by assigning Images
// itself, and the caller's variable then points at the handler's list. A handler declared with a
// plain TCustomImageList* still compiles but changes its own copy, so the answer is lost; the same
// holds for a bool& parameter taken as bool. The raw pointer carries no ownership, so the
// signature alone does not keep the list alive for as long as the control uses it.
class TCustomImageList;     // the host's image list; the control only passes it on
// Naming a reference to std::vector of this type does not instantiate the vector, so the
// declaration suffices here and this header stays independent of the document state. Code that
// touches the vector, be it a handler calling push_back or the caller clearing it, needs the full
// definition and must include the header named here. As the list arrives empty, a handler only
// appends: two push_back calls leave two rules, and a handler that adds nothing leaves none.
struct TMonitorLogFileRule; // editor/MemoDocumentState.h
// Passed by const reference to TMemoCompletionResolveLSPEvent, which has neither a return value
// nor a parameter to write to, so a handler cannot hand a result back through the call. The
// signature promises the entry only while the call runs: a handler that finishes its work later
// should keep a copy, and making one needs the full definition. The declaration has to stay at
// global scope, since the same line inside namespace zelvo would declare a different type, and
// handlers written for this one would no longer match.
struct TQXCompletionItem;   // a language-server completion entry

using TMemoSelectionChangeEvent = std::function<void(TObject* Sender, bool bMultiSelectionChange)>;
using TUndoChangeEvent = std::function<void(TObject* Sender, bool CanUndo, bool CanRedo)>;
using TMemoColumnModeChange = std::function<void(TObject* Sender, bool Value)>;
using TAllowEvent = std::function<void(TObject* Sender, bool& Allow)>;
using TMemoHexEditEvent = std::function<void(TObject* Sender, bool bBeginHexEdit)>;
using TMemoFocusedEvent = std::function<void(TObject* Sender, TObject* Memo, std::u16string& sSpellLanguage)>;
using TMemoMonitorLogFileEvent = std::function<void(TObject* Sender, bool bFollow)>;
// Fills the rules that colour a monitored log's rows (emptied before the call).
using TGetMonitorLogFileOptionsEvent =
    std::function<void(TObject* Sender, std::vector<TMonitorLogFileRule>& tailOpt)>;
using TMemoBackupErrorEvent = std::function<void(TObject* Sender, const std::u16string& sBackupPath)>;
using TMemoScrollEvent = std::function<void(TObject* Sender, int Value)>;
using TMemoMouseWheelDownEvent = std::function<void(TObject* Sender, TShiftState shift, int nLines)>;
using TMemoMouseWheelUpEvent = TMemoMouseWheelDownEvent;
using TMemoClickEvent =
    std::function<void(TObject* Sender, bool bSelection, bool bGutter, bool bFoldNode, bool bTextDiffButton)>;
using TURLClick = std::function<void(TObject* Sender, const std::u16string& URL)>;
using TGutterClickEvent = std::function<void(TObject* Sender, int LineNo)>;
using TMemoAnnotationPanelClickEvent = std::function<void(TObject* Sender, int line)>;
using TReadBooleanSettingEvent = std::function<void(TObject* Sender, const std::u16string& section,
                                                    const std::u16string& key, bool& value, bool bDefault)>;
using TWriteBooleanSettingEvent = std::function<void(TObject* Sender, const std::u16string& section,
                                                     const std::u16string& key, bool value)>;
using TReadLanguageSettingEvent = std::function<void(TObject* Sender, const std::u16string& section,
                                                     const std::u16string& key, std::u16string& value)>;
using TMemoClipEvent = std::function<void(TObject* Sender, std::u16string& ws, bool& bUserClipboard)>;
using TGetImageListEvent = std::function<void(TObject* Sender, TCustomImageList*& Images)>;
using TMemoGetAutoCompletionHeight = std::function<void(TObject* Sender, int& Value)>;
using TMemoSaveAutoCompletionHeight = std::function<void(TObject* Sender, int Value)>;
using TMemoGetHTMLColor =
    std::function<void(TObject* Sender, const std::u16string& colorName, std::u16string& Value)>;
using TShowColorDialogEvent = std::function<void(TObject* Sender)>;
using TMemoSpellCheckEvent = std::function<void(TObject* Sender, const std::u16string& aWord,
                                                TElWideStringList* aList, bool& bMissSpelled)>;
using TMemoAllowSpellCheckEvent = std::function<void(TObject* Sender, bool& bAllow)>;
using TRegExSubjectEvent = std::function<void(const char16_t* sBuf, int len)>;
using TRegExMatchEvent =
    std::function<void(const std::u16string& sFind, int index, std::u16string& sFindExpr, int& nFindPos)>;
using TRegExMatchNextEvent = std::function<void(std::u16string& sFindExpr, int& nFindPos)>;
using TMemoHintEvent = std::function<void(TObject* Sender, int x, int Y, const std::u16string& AValue,
                                          std::u16string& AHint, bool& Show)>;
using TOnHoverRequest = std::function<void(TObject* Sender, bool& bValue)>;
using TMemoBeforeCompleteEvent =
    std::function<void(TObject* Sender, const std::u16string& AToken, bool& Show)>;
using TMemoGetCompletionListEvent = std::function<void(TObject* Sender, const std::u16string& AToken,
                                                       TElWideStringList* aList, bool bUserMenu)>;
using TMemoInsertCompletionEntryEvent = std::function<void(TObject* Sender, std::u16string& AEntry)>;
using TMemoGetTagCompletionListEvent =
    std::function<void(TObject* Sender, const std::u16string& AToken, TElWideStringList* aList)>;
using TMemoClassCompletionEntryEvent =
    std::function<void(TObject* Sender, const std::u16string& AEntry, const std::u16string& sClass,
                       int nStart, int nStop, bool& bDone)>;
using TMemoSortCompletionListEvent =
    std::function<int(TObject* Sender, TElWideStringList* list, int Index1, int Index2)>;
using TMemoGetParameterHintEvent = std::function<void(TObject* Sender, const std::u16string& AToken,
                                                      std::u16string& AParameterHint, bool& Handled)>;
using TMemoShowParameterHintEvent =
    std::function<void(TObject* Sender, std::u16string& sObject, std::u16string& sMethod,
                       std::u16string& sParams, const std::u16string& sClass, int nStart, int nStop)>;
using TMemoExpandAbbreviationEvent =
    std::function<void(TObject* Sender, const std::u16string& Abbrev, std::u16string& Value,
                       std::u16string& Title, bool bEmmetSnippet, bool& bMultiCursorTabs)>;
using TExpandAbbreviationAtCursorEvent = std::function<void(TObject* Sender, bool& bExpanded)>;
using TMemoWordEvent =
    std::function<void(TObject* Sender, const std::u16string& CurrentWord, std::u16string& NewWord)>;
using TMemoAutoMacroEvent =
    std::function<void(TObject* Sender, const std::u16string& sMacro, std::u16string& sResult, bool bOutput)>;
using TMemoUpdateCodeExplorerTagsListEvent =
    std::function<void(TObject* Sender, const TElWideStringList* ls, bool bNew, bool& bReturn)>;
using TMemoUpdateTodoListEvent = std::function<void(TObject* Sender, const TElWideStringList* ls)>;
using TMemoCodeExplorerUpdateEvent = std::function<void(TObject* Sender, bool bFullScan)>;
using TMemoDebugWrite = std::function<void(TObject* Sender, const std::u16string& ws, bool bHeading)>;
using TMemoChangeEvent = TNotifyEvent;
using TMemoCompletionLSPEvent = TNotifyEvent;
using TMemoGotoDeclarationLSPEvent = TNotifyEvent;
using TMemoDiffUpdateEvent = TNotifyEvent;
using TMemoSignatureHintLSPEvent = std::function<void(TObject* Sender, bool& bSent)>;
using TMemoCompletionResolveLSPEvent = std::function<void(TObject* Sender, const TQXCompletionItem& item)>;
using TLSPHoverLinkActionEvent = std::function<void(TObject* Sender, const std::u16string& HRef)>;
using TMemoProgressEvent = std::function<void(TObject* Sender, std::ptrdiff_t index, std::ptrdiff_t len)>;
using TLogOutputEvent = std::function<void(TObject* Sender, const std::u16string& s)>;
using TMemoIncrementalChange =
    std::function<void(TObject* Sender, const std::u16string& SearchString, bool Active)>;
using TMemoGetKeyboardCodePage = std::function<void(TObject* Sender, int& Value)>;

// The platform input events the control publishes unchanged.
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TObject*& DragObject)>;
