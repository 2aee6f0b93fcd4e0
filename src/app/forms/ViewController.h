#pragma once
// The main window's view commands: the View menu's switches kept in the settings and applied
// to every editor, the document map and annotation bars, zoom and the alternative font, and
// the editing commands whose work is on the window's side (deleting, the next occurrence that
// may start again from the top, inserting the date and time). It reaches the window only
// through its ViewWindowHost.
#include <QObject>
#include <QString>

class QDateTime;
class QWidget;

namespace zelvo {

class ViewWindowHost;

class ViewController final : public QObject {
    Q_OBJECT
public:
    explicit ViewController(ViewWindowHost& host);
    ~ViewController() override;

    void ConnectViewCommandHandlers();
    // The [EditorMisc] view keys onto every editor of this window and onto the check marks.
    void ApplyViewSettings();
    // [EditorMisc] EditorFontIncrease onto every editor; editors of the current document's
    // extension take its fonts as well (with bSetOld its previous heights too).
    void ZoomAllEditors(bool bSetOld);
    // One zoom step more (1) or less (-1) for all editors, or back to none (0).
    void ZoomStep(int step);
    // The annotation bar on or off on every tab, its width scaled from 96 dpi to dpi.
    void ShowAnnotationBars(bool on, int dpi);
    int AnnotationBarPixels(int dpi) const;
    QWidget* AnnotationBarOf(int tabIndex) const;
    // The inserted date: the locale's long (or short) date and its long time.
    static QString DateTimeText(const QDateTime& when, bool longDateTime);
    void DeleteActionExecute();
    // The next or previous occurrence of the selection or the word at the caret.
    void FindOccurrence(bool forward);

private:
    ViewWindowHost& FHost;
};

} // namespace zelvo
