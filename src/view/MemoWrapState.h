#pragma once
// The editor control's soft-wrap state beside its wrap settings (which the buffer reads through
// the text host): whether a wrap is running. The control inherits this part; callers read it
// through TQXCustomMemo::WrapState().

struct MemoWrapState {
    // A wrap is running: another one is refused and right-margin changes are ignored, so that
    // the rows are never laid out from two widths at once.
    bool FInvalidatingWrap = false;
    // The text area's columns the whole document was last wrapped to (-1: none), so that a
    // gutter or bar that takes columns away makes the rows follow.
    int FWrapColumns = -1;
    // A whole wrap was asked for while a sync-edit block kept its rows still: it runs when the
    // block is left.
    bool FWrapAfterSyncEdit = false;
};
