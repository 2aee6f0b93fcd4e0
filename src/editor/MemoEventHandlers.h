#pragma once
// The editor control's events: the handlers its host and the other units assign. Each is a
// std::function called with the sender first (see MemoEvents.h for the types); an unassigned
// one is skipped. The control inherits this part; callers assign handlers through
// TQXCustomMemo::Events().
#include "editor/MemoEvents.h"
#include "editor/MemoTypes.h"

#include <functional>
#include <string>

class TBackgroundThread;

struct MemoEventHandlers {
    TNotifyEvent OnChange, OnCursorChange, OnStatusChange;
    TMemoSelectionChangeEvent OnSelectionChange;
    TUndoChangeEvent OnUndoChange;
    TMemoColumnModeChange OnColumnModeChange;
    TAllowEvent OnOverwriteToggle;
    TMemoHexEditEvent OnHexEditChange;
    TMemoFocusedEvent OnFocused;
    TMemoMonitorLogFileEvent OnFollowTail;
    TGetMonitorLogFileOptionsEvent OnGetFollowTailOptions;
    TMemoBackupErrorEvent OnBackupError;
    TMemoScrollEvent OnVScrollChange, OnHScrollChange;
    TMemoMouseWheelDownEvent OnMouseWheelDown;
    TMemoMouseWheelUpEvent OnMouseWheelUp;
    TMemoClickEvent OnMemoClickEvent;
    TURLClick OnURLClick;
    TMemoDebugWrite OnDebugWrite;
    TMemoUpdateCodeExplorerTagsListEvent OnUpdateCodeExplorerTagsList;
    TMemoUpdateTodoListEvent OnUpdateTodoList;
    TMemoCodeExplorerUpdateEvent OnCodeExplorerUpdate;
    TMemoAnnotationPanelClickEvent OnAnnotationClickEvent;
    TReadLanguageSettingEvent OnMemoReadLanguageValue;
    TReadBooleanSettingEvent OnMemoReadBooleanSetting;
    TWriteBooleanSettingEvent OnMemoWriteBooleanSetting;
    TMemoClipEvent OnClipboard;
    TGetImageListEvent OnGetToolbarImages, OnGetAutoCompleteImages, OnGetNodeImages;
    TMemoGetAutoCompletionHeight OnGetAutoCompletionHeight;
    TMemoSaveAutoCompletionHeight OnSaveAutoCompletionHeight;
    TMemoGetHTMLColor OnGetHTMLColor;
    TShowColorDialogEvent OnShowColorDialog;
    TMemoSpellCheckEvent OnSpellCheck;
    TMemoAllowSpellCheckEvent OnAllowSpellCheck;
    TRegExSubjectEvent OnRegExSubject, OnRegExSubjectThread;
    TRegExMatchEvent OnRegExMatch, OnRegExMatchThread;
    TRegExMatchNextEvent OnRegExMatchNext, OnRegExMatchNextThread;
    TMemoHintEvent OnHintForWord, OnHintForToken;
    TOnHoverRequest OnHoverRequest;
    TMemoExpandAbbreviationEvent OnExpandAbbreviation;
    TExpandAbbreviationAtCursorEvent OnExpandAbbreviationAtCursor;
    TNotifyEvent OnStartAutoCompletion;
    TMemoBeforeCompleteEvent OnBeforeAutoCompletion;
    TMemoGetCompletionListEvent OnGetAutoCompletionList;
    TMemoClassCompletionEntryEvent OnClassCompletionEntry;
    TMemoInsertCompletionEntryEvent OnAutoCompletion, OnInsertAutoCompletionEntry;
    TMemoInsertCompletionEntryEvent OnInsertTagCompletionEntry, OnInsertTagKeyCompletionEntry,
        OnInsertStopTagCompletionEntry;
    TMemoGetTagCompletionListEvent OnGetTagCompletionList, OnGetTagKeyCompletionList,
        OnGetStopTagCompletionList;
    TNotifyEvent OnCanceltAutoCompletion;
    TMemoWordEvent OnWordComplete;
    TMemoShowParameterHintEvent OnShowParameterHint;
    TMemoGetParameterHintEvent OnGetParameterHint;
    TMemoAutoMacroEvent OnAutoMacroExecute;
    TMemoSortCompletionListEvent OnSortAutoCompletionList;
    TMemoChangeEvent OnMemoChange;
    TMemoCompletionLSPEvent OnMemoCompletionLSP;
    TMemoCompletionResolveLSPEvent OnMemoCompletionResolveLSP;
    TMemoSignatureHintLSPEvent OnLSPSignatureHint;
    TLSPHoverLinkActionEvent OnMemoLSPHoverLinkAction;
    TMemoDiffUpdateEvent OnTextDiffUpdate;
    TMemoGotoDeclarationLSPEvent OnGotoDeclarationLSP;
    TNotifyEvent OnFind, OnReplace;
    TMemoIncrementalChange OnIncrementalChange;
    TGutterClickEvent OnGutterClick, OnGutterRightClick;
    TMemoGetKeyboardCodePage OnGetKeyboardCodePage;
    TLogOutputEvent OnLogOutputEvent;
    TMemoProgressEvent OnMemoWorkProgress;
    // Platform input events, published unchanged.
    TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit;
    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDock, OnEndDrag;
    TStartDragEvent OnStartDock, OnStartDrag;

    // The host's main window state; without an answer it is taken as normal.
    std::function<TMainFormState()> OnGetMainFormState;
    // Extra analysis run after the built-in jobs of every pass, on the background thread; the
    // syntax subsystem's analysis plugs in here. It must return soon after Thread.ShouldYield().
    // Assign it, and the handlers the thread raises (OnSpellCheck, OnAllowSpellCheck), while
    // the thread is halted.
    std::function<void(TBackgroundThread& Thread)> BkThreadJob;
    // The plain message box the editor shows: a failed undo step, a character code that
    // names no character; nothing is shown without it.
    std::function<void(const std::u16string&)> ShowMessageStub;
};
