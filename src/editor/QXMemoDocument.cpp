// The editor's side of its document: attribute access, the whole text, the modified state
// and save point, the reaction to buffer changes, and the document-wide operations
// (emptying, reloading, binary mode, code-page conversion, cloning).
#include "editor/QXMemo.h"
#include "textbuf/RowAttributeRef.h"

#include "editor/Macro.h"
#include "editor/QXMemoEditScope.h"
#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/FileEncoding.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoConvert.h"

#include <unistd.h>

#include <utility>
#include <vector>

namespace {

// Code pages up to this one are the OEM pages a document is shown through byte by byte.
constexpr int kLastOemCodePage = 869;
// The save index that keeps a document modified until its next save point.
constexpr int kForcedModified = 100;

// The attribute handed out where no row's attribute can be: closing, no buffer, a bad
// index. Reset at every hand-out, so nothing a caller writes to it survives.
TAttribute* DetachedAttribute()
{
    thread_local TAttribute detached;
    detached = TAttribute{};
    return &detached;
}

} // namespace

// --- attribute access ----------------------------------------------------------------------

TAttribute* TQXCustomMemo::GetLineAttributes(int Index)
{
    if (FClosing || !FLines || Index < 0 || Index >= FLines->Count())
        return DetachedAttribute();
    try {
        return FLines->GetLineAttribute(Index);
    } catch (...) {
        return DetachedAttribute();
    }
}

TAttribute* TQXCustomMemo::GetLineAttributesFromThread(int Index)
{
    if (FClosing || FHaltBkThread || !FLines)
        return DetachedAttribute();
    const auto guard = FLines->Guard();
    if (Index < 0 || Index >= FLines->Count())
        return DetachedAttribute();
    return FLines->GetLineAttributeFromThread(Index);
}

zelvo::RowAttributeRef TQXCustomMemo::ScanAttribute(int Row, bool bThread)
{
    const TAttribute& current = FLines->ReadLineAttribute(Row);
    if (FLines->HasOwnAttribute(Row)) {
        if (bThread)
            return {current,
                    zelvo::RowAttributeRef::Owner([this, Row] { return GetLineAttributesFromThread(Row); })};
        // A scan writes no row's Wrapped or Hidden flag: the row's own attribute is taken
        // without cutting back the indexes of row starts, which a paint clearing the marks of
        // the rows in view near the top would cut back there, and the next char offset near
        // the end (the status bar's, after Ctrl+End) walked every row below them again.
        return {current,
                zelvo::RowAttributeRef::Owner([this, Row] { return FLines->OwnLineAttribute(Row); })};
    }
    zelvo::RowAttributeRef::Store store([this, Row, bThread](const TAttribute& Value) {
        if (!bThread || (!FClosing && !FHaltBkThread && FLines))
            FLines->StoreLineAttribute(Row, Value);
    });
    if (FLines->HasFoldIdsBeside(Row)) {
        auto whole = std::make_unique<TAttribute>();
        FLines->ReadLineAttribute(Row, *whole);
        return {std::unique_ptr<const TAttribute>(std::move(whole)), std::move(store)};
    }
    return {current, std::move(store)};
}

void TQXCustomMemo::SetLineAttributes(int Index, const TAttribute* Value)
{
    if (FLines && Index >= 0 && Index < FLines->Count())
        FLines->SetLineAttribute(Index, Value);
}

// --- the whole text ------------------------------------------------------------------------

namespace {

std::u16string WholeText(const TQXMemoStrings& lines, bool binary, bool lf)
{
    if (lines.Count() == 0)
        return {};
    const int last = lines.Count() - 1;
    return lines.GetText(0, last, 1, lines.GetLineLength(last), binary, !lf, false, lf);
}

} // namespace

std::u16string TQXCustomMemo::MemoText() const
{
    return WholeText(*FLines, FBinaryMode, false);
}

std::u16string TQXCustomMemo::MemoTextLF() const
{
    return WholeText(*FLines, FBinaryMode, true);
}

void TQXCustomMemo::SetMemoText(std::u16string_view Value)
{
    const zelvo::HaltThreadScope halt(*this);
    FLines->SetTextStr(Value);
    EnsureRow();
}

void TQXCustomMemo::EnsureRow()
{
    if (FLines->Count() == 0)
        FLines->DoAdd(u"");
}

void TQXCustomMemo::SetMemoTextLF(std::u16string_view Value)
{
    SetMemoText(Value);
}

std::u16string TQXCustomMemo::StringToVisual(const std::u16string& S) const
{
    const int tab = std::max(FTabSize, 1);
    std::u16string out;
    std::size_t i = 0;
    for (; i < S.size(); ++i) {
        const char16_t c = S[i];
        if (c == u'\t')
            out.append(static_cast<std::size_t>(tab - static_cast<int>(out.size()) % tab), u' ');
        else if (c == u' ' || c == u'\u00A0')
            out += c;
        else
            break;
    }
    out.append(S, i, std::u16string::npos);
    return out;
}

// --- modified state and save point ------------------------------------------------------------

bool TQXCustomMemo::Modified()
{
    FModified = FUndoList && FUndoList->SavePosIndex() != 0;
    return FModified;
}

void TQXCustomMemo::SetModified(bool Value)
{
    if (Value) {
        // The save point stays: a later read derives the state from the undo list again.
        FModified = true;
    } else {
        if (FResetUndoBuffer)
            FUndoList->Clear();
        FModified = false;
        FUndoList->SetSavePosIndex(0);
    }
    if (FModified)
        FNewAtStartup = false;
}

void TQXCustomMemo::ClearAndSetModified(bool bClear, bool bOnlyIfModified)
{
    // The state as the save point gives it: the cached flag may lag behind edits that
    // nobody has asked about yet, and emptying the list would then lose the change.
    const bool wasModified = Modified();
    if (bClear)
        FUndoList->Clear();
    if (bOnlyIfModified) {
        FModified = wasModified;
        if (!wasModified)
            return;
    } else {
        FModified = true;
    }
    FUndoList->SetSavePosIndex(kForcedModified);
}

void TQXCustomMemo::Saved(bool bSilent)
{
    try {
        // Only changed rows are written, and those that share their marks keep sharing:
        // fetching every row's attribute for writing gave each row of a large file an
        // attribute of its own at every save.
        for (int i = 0; i < FLines->Count(); ++i) {
            if (!FLines->ReadLineAttribute(i).Changed())
                continue;
            FLines->EditLineAttribute(i, [](TAttribute& a) {
                a.SetChangeSaved(true);
                a.ChangeLastSavedAt = a.ChangeHistory;
            });
        }
    } catch (...) {
        // The save itself succeeded: the save point below is still set.
    }
    FNewDocument = false;
    FModifiedAndSaved = true;
    FUndoList->SetSavePosIndex(0);
    FUndoList->SetSavePos(FUndoList->Pos());
    FModified = false;
    if (!bSilent)
        Invalidate();
}

void TQXCustomMemo::ClearUndoList()
{
    FUndoList->Clear();
}

void TQXCustomMemo::SetUndoSize(int Value)
{
    FUndoList->SetLimit(Value);
}

void TQXMemo::ClearUndoRedoAndLineHistory()
{
    ClearAndSetModified(true, false);
    for (int i = 0; i < FLines->Count(); ++i) {
        const TAttribute& read = FLines->ReadLineAttribute(i);
        if (!read.Changed() && !read.ChangeSaved() && read.ChangeHistory == 0)
            continue;
        FLines->EditLineAttribute(i, [](TAttribute& a) {
            a.SetChanged(false);
            a.SetChangeSaved(false);
            a.ChangeHistory = 0;
        });
    }
    Invalidate();
}

// --- simple setters ---------------------------------------------------------------------------

void TQXCustomMemo::SetDefaultEncoding(int Value)
{
    FDefaultEncoding = (Value == 0 || Value == 50001) ? LocaleAnsiCodePage() : Value;
}

void TQXCustomMemo::SetFilePath(const std::u16string& Value)
{
    FFilePath = Value;
    FLines->SetFileName(zelvo::FileNameToNative(Value));
}

void TQXCustomMemo::SetBookmarkListValue(int n, bool used)
{
    if (n >= 0 && n < static_cast<int>(FBookmarkList.size()))
        FBookmarkList[static_cast<std::size_t>(n)] = used;
}

void TQXCustomMemo::SetUseBOM(bool Value)
{
    FUseBOM = Value;
    FLines->SetUseBOM(Value);
}

void TQXCustomMemo::SetFileEncoding(const zelvo::FileEncoding& Value)
{
    FLines->SetCodePage(static_cast<std::uint32_t>(Value.codePage));
    FCodePageXML = Value.codePageXML;
    SetUseBOM(Value.useBOM);
    FIsASCII = Value.asciiText;
}

void TQXCustomMemo::SetCaseSensitive(bool Value)
{
    if (FCaseSensitive != Value)
        FCaseSensitive = Value;
}

double TQXMemo::FileTimeStamp() const
{
    return FLines->FileDateTime();
}

void TQXMemo::SetFileTimeStamp(double Value)
{
    FLines->SetFileDateTime(Value);
}

std::int64_t TQXMemo::FileSize() const
{
    return FLines->FileSize();
}

void TQXMemo::SetFileSize(std::int64_t Value)
{
    FLines->SetFileSize(Value);
}

double TQXMemo::TempFileTimeStamp() const
{
    return FLines->TempFileDateTime();
}

void TQXMemo::SetTempFileTimeStamp(double Value)
{
    FLines->SetTempFileDateTime(Value);
}

// --- reaction to buffer changes -----------------------------------------------------------------

void TQXCustomMemo::OnLinesChanged(TObject*)
{
    ThreadWorkCame();
    if (FSuspendPainting)
        return;
    LinesChanged(false, false, true);
}

void TQXCustomMemo::LinesChanged(bool bRedraw, bool bNew, bool SetCaret)
{
    if (!FLetRefresh || FClosing)
        return;
    ThreadWorkCame();
    DrawAnnotationLine(-1);
    // Rows changed since the last paint: the painted image no longer shows them, so the next
    // paint must not shift it as a scroll would.
    FOffsetScrollMode = osmNotAllow;
    if (FShowDocumentMap)
        InvalidateDocumentMapRows();
    if (OnChange)
        OnChange(this);
    FUpdate = true;
    {
        const zelvo::HaltThreadScope halt(*this);
        if (FLines->Count() == 0)
            FLines->DoAdd(u"");
        // Rows an edit grew past the forced width with no wrap on are cut as its change is told:
        // pastes, joins, line commands, drags all end here.
        CutWrittenRowsPastForcedWidth();
        // Forced wrap of very long lines. FMaxLength counts chars (the loader and the edit
        // paths keep it so), and so does the forced-wrap length it is compared with.
        const bool wasLetRefresh = FLetRefresh;
        if (FForcewrapLength < FMaxLength && !FForceWrap && !FWordWrap) {
            FForceWrap = true;
            FMaxLength = FForcewrapLength + 100;
            DoWrap(false);
        } else if (FMaxLength < FForcewrapLength && FForceWrap && !FWordWrap) {
            FForceWrap = false;
            UnWrap(false);
        }
        FLetRefresh = wasLetRefresh;
        ResizeScrollBars(false, 0);
        if (bRedraw)
            Invalidate();
        if (bNew) {
            FUpdate = true;
            FDoThreadInvalidate = true;
            CheckForNodes(0);
            SetUpdateCodeExplorerTags(true);
            DoInvalidate();
        } else {
            if (SetCaret && !FHexView) {
                SetCurY(FCurY);
                SetCurX(FCurX);
            }
            FUpdate = false;
        }
    }
    // Rows added or taken out move every row below them on screen, while an edit repaints
    // only the rows it wrote (in wrapped text the line it cut anew, whose row count may not
    // change at all): the rows below are painted again. The control's own change handler
    // repaints everything, but a window puts its own handler in its place.
    if (FLines->Count() != FRowsAtLastChange) {
        FRowsAtLastChange = FLines->Count();
        Invalidate();
    }
}

// --- document-wide operations -------------------------------------------------------------------

void TQXCustomMemo::Clear(bool, bool bInvalidate)
{
    auto caretHome = [this, bInvalidate] {
        if (bInvalidate) {
            SetCurY(0);
            SetCurX(0);
        } else {
            FCurX = FCurY = 0;
        }
    };
    caretHome();
    FLeftCol = 0;
    FTopLine = FRealTopLine = 0;
    FLetRefresh = false;
    FWordWrap = false;
    // The rows go below, with their states and bookmark marks; the list of set bookmarks stays.
    ClearLineStylesFrom(0);
    FBookmarkList.fill(false);
    caretHome();
    FSelStartX = FSelEndX = FCurX;
    FSelStartY = FSelEndY = FCurY;
    FLines->ClearQuick();
    // An empty text is one empty row: the caret and every key need a row to stand on.
    EnsureRow();
    if (bInvalidate) {
        FLetRefresh = true;
        LinesChanged(false, false, true);
    }
}

void TQXCustomMemo::ReloadFile(bool bTempFile)
{
    const std::u16string path = bTempFile ? FTempFilePath : FFilePath;
    if (path.empty() || !zelvo::FileExists(path))
        return;
    // Bookmarks as (row, number) pairs and the rows with a line mark.
    std::vector<std::pair<int, int>> bookmarks;
    std::vector<int> linemarks;
    struct Cleanup {
        TQXCustomMemo& memo;
        ~Cleanup() { memo.FTempFilePath.clear(); }
    };
    const Cleanup cleanup{*this};
    const zelvo::HaltThreadScope halt(*this);
    OpenAllNodes(true, true);
    for (int i = 0; i < FLines->Count(); ++i) {
        const TAttribute* attribute = &FLines->ReadLineAttribute(i);
        if (attribute->Bookmark >= 0)
            bookmarks.emplace_back(i, attribute->Bookmark);
        if (attribute->Linemark())
            linemarks.push_back(i);
    }
    const bool wasWordWrap = FWordWrap;
    const int oldX = FCurX, oldY = FCurY, oldTop = FTopLine;

    FUndoList->Clear();
    FLines->LoadFromFile(zelvo::FileNameToNative(path), true, nullptr);

    const int rows = FLines->Count();
    SetTopLine(oldTop < rows ? oldTop : 0);
    if (oldY < rows) {
        SetCurY(oldY);
        SetCurX(oldX);
    } else {
        SetCurY(0);
        SetCurX(0);
    }
    if (bTempFile) {
        FModified = true;
        FUndoList->SetSavePosIndex(kForcedModified);
    } else {
        SetModified(false);
        FModifiedAndSaved = false;
    }
    if (wasWordWrap && !FBinaryMode)
        SetWordWrap(true);
    SetReadOnly(::access(zelvo::FileNameToNative(path).c_str(), W_OK) != 0);
    FBookmarkList.fill(false);
    for (const auto& [row, number] : bookmarks) {
        if (row >= FLines->Count())
            continue;
        FLines->GetLineAttribute(row)->Bookmark = static_cast<std::int8_t>(number);
        if (number >= 0 && number < static_cast<int>(FBookmarkList.size()))
            FBookmarkList[static_cast<std::size_t>(number)] = true;
    }
    for (int row : linemarks)
        if (row < FLines->Count())
            FLines->GetLineAttribute(row)->SetLinemark(true);
    FLetRefresh = true;
    RefreshNodes();
    Invalidate();
}

void TQXCustomMemo::SetBinaryMode(bool Value)
{
    FBinaryMode = Value;
    if (!Value)
        return;
    if (FBkThread) {
        FHaltBkThread = true;
        FBkThread->Stop(); // it ends and frees itself; binary mode never starts another
    }
    FOverwrite = false;
    FIndentWrappedLines = false;
    FRightMargin = 80;
    FWrapAtRightMargin = true;
    FHardWrapAtRightMargin = false;
    SetWordWrap(true);
    // One char per byte: the legacy page of the user's language, which stays a page of one
    // byte per char under a UTF-8 locale.
    FLines->SetCodePage(static_cast<std::uint32_t>(zelvo::LegacySingleByteCodePage()));
}

void TQXCustomMemo::ConvertAsciiLinesToString()
{
    FLines->ConvertAsciiLinesToString();
    Invalidate();
}

void TQXMemo::UpdateForCodePage(int cp)
{
    FLetRefresh = false;
    FLines->OnChange = nullptr;
    struct Finish {
        TQXMemo& memo;
        int cp;
        ~Finish()
        {
            memo.FLines->SetCodePage(static_cast<std::uint32_t>(cp));
            memo.AttachLinesChanged();
            memo.FLetRefresh = true;
            memo.LinesChanged(false, true, true);
            memo.Refresh();
        }
    };
    const Finish finish{*this, cp};

    zelvo::UndoHost* owner = FUndoList->MasterMemo();
    auto record = TUndo::Create<TConvertCodepageUndo>(owner, FCurX, FCurY, FCurX, FCurY, u"", false);
    record->FcpFrom = static_cast<int>(FLines->SaveFormat().FCodePage);
    record->FcpTo = cp;
    record->FbomFrom = record->FbomTo = FUseBOM;
    record->FasciiFrom = FIsASCII;
    record->wList = std::make_unique<TElWideStringList>();
    for (int i = 0; i < FLines->Count(); ++i)
        record->wList->Add(FLines->Get(i));

    const bool oemNow = FIsASCII;
    const bool oemTarget = cp <= kLastOemCodePage;
    if (!oemNow && !oemTarget) {
        if (!FBinaryMode)
            FLines->ConvertAnsiLinesToAnsi(static_cast<std::uint32_t>(cp));
        SetDocumentIsASCII(false);
    } else if (!oemNow && oemTarget) {
        FLines->ConvertStringLinesToAscii(static_cast<std::uint32_t>(cp));
        SetDocumentIsASCII(true);
    } else if (oemNow && !oemTarget) {
        FLines->ConvertAsciiLinesToString();
        FLines->ConvertStringLinesToAnsi(static_cast<std::uint32_t>(cp));
        SetDocumentIsASCII(false);
    }
    record->FasciiTo = FIsASCII;
    FUndoList->Add(std::move(record));
}

int TQXMemo::DocumentCodePage() const
{
    return static_cast<int>(FLines->SaveFormat().FCodePage);
}

void TQXMemo::SetDocumentCodePage(int cp)
{
    FLines->SetCodePage(static_cast<std::uint32_t>(cp));
}

bool TQXMemo::DocumentUseBOM() const
{
    return FUseBOM;
}

void TQXMemo::SetDocumentUseBOM(bool Value)
{
    SetUseBOM(Value);
}

void TQXMemo::SetDocumentIsASCII(bool Value)
{
    FIsASCII = Value;
    if (Value && FSyntaxType == u"Text")
        FSyntaxType = u"Terminal";
    else if (!Value && FSyntaxType == u"Terminal")
        FSyntaxType = u"Text";
}

void TQXMemo::MarkDocumentModified()
{
    SetModified(true);
    ClearAndSetModified(false, false);
}

void TQXCustomMemo::CloneFromMemo(TQXCustomMemo& AMemo)
{
    {
        // Assign empties the buffer first; the change handler would refill it with an empty
        // line before the copied rows arrive. Assign refreshes the control itself.
        auto onChange = std::move(FLines->OnChange);
        FLines->OnChange = nullptr;
        FLines->Assign(AMemo.FLines.get());
        FLines->OnChange = std::move(onChange);
    }
    // The copy's records replay on this editor; CloneFrom takes the source's limit first,
    // so the copied history survives whatever limit this editor had.
    FUndoList->CloneFrom(*AMemo.FUndoList, FUndoList->MasterMemo());
    FBookmarkList = AMemo.FBookmarkList;
    FHasAnnotationPanel = AMemo.FHasAnnotationPanel;
    FWordWrap = AMemo.FWordWrap;
    FUseBOM = AMemo.FUseBOM;
    FLines->SetCodePage(AMemo.FLines->SaveFormat().FCodePage);
    FLines->SetUseBOM(AMemo.FLines->SaveFormat().FUseBOM);
    if (AMemo.Modified()) {
        FUndoList->SetSavePosIndex(kForcedModified);
        FModified = true;
    } else {
        ClearAndSetModified(false, false);
    }
}

void TQXMemo::InvalidateSearchDone(int x, int y, int sx, int sy, int ex, int ey)
{
    SetCurY(y);
    SetCurX(x);
    FSelStartX = sx;
    FSelStartY = sy;
    FSelEndX = ex;
    FSelEndY = ey;
    FLetRefresh = true;
    ClearLineStylesFrom(sy);
    LinesChanged(true, false, true);
}
