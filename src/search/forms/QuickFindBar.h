#pragma once
// The quick find bar an editor shows in its top right corner: the text is searched while it
// is typed, Enter and the arrow keys step to the next and previous hit, and every hit may be
// highlighted. The editor makes it, wires its events and does the searching; the bar keeps
// the text and the options (stored through the editor's setting events), reads hex digits in
// hex view and manages the highlights.
#include "search/QFind.h"

#include <QFrame>

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;

namespace zelvo {

class QuickFindBar final : public QFrame, public TQFindForm {
    Q_OBJECT
public:
    // A child of the editor's window; it hides until the editor shows it.
    explicit QuickFindBar(QWidget* editorWindow);

    void Show() override;
    void Close() override;
    void FocusFindEdit() override;
    void SetFindEditText(const std::u16string& Value) override;
    void SetFindEditColor(TColor Value) override;
    void SetWordDown(bool Value) override;
    void SetCaseDown(bool Value) override;
    void SetSkipTagsChecked(bool Value) override;
    void SetStartFromCursorChecked(bool Value) override;

    QLineEdit* txtFind() const { return FEdit; }
    // The tool buttons (btnUp, btnDown, mCase, mWord, mHex, btnOptions, btnClose) and the
    // options menu's items (mSkipTags, mStartFromCursor, mHighlight) by name.
    QToolButton* Button(const QString& name) const;
    QAction* MenuItem(const QString& name) const;
    // Typed digits are read as hex: in hex view, while the hex button is down.
    bool HexMode() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void PlaceInEditor();
    void SetCaptions();
    void txtFindChange();
    void UpdateHighlight();
    // The highlights removed, and made again for the box's text while highlighting is on.
    void RebuildHighlights();
    bool ReadOption(std::u16string_view key, bool def);
    void WriteOption(std::u16string_view key, bool value);
    void RaiseFindEvent();
    void Repaint();
    bool Highlighting() const;

    QWidget* FEditorWindow;
    QLineEdit* FEdit = nullptr;
    QMenu* FMenu = nullptr;
    bool FHexDown = true;
};

} // namespace zelvo
